#pragma once

#include <velm/base/VELMMorph.h>
#include <velm/exporter/VELMGkGeometryExporter.h>

/// The exporter that gives lengths in the unit that the document has at construction. Without a document or a known
/// unit, nothing is scaled.
///
/// ONLY the queries below are scaled: GetCurveLimits(), GetSurfaceEvalAtParam(), and all parameters and domains stay in
/// the model's unit. Of a surface's parameterisation, the numbers that give a length (see the base class) are scaled.
/// The directions of a line and of an extrusion are scaled like lengths, so they are NOT unit vectors. The tolerances
/// of an intersection curve are scaled, but a negative one, which means that there is none, stays as it is. Translators
/// rely on exactly this choice of what is scaled, and how.
class VELM_GEOMETRY_API VELMGkScaledGeometryExporter : public VELMGkGeometryExporter {
 public:
  explicit VELMGkScaledGeometryExporter(VELMDocument* document);

  VELMResult GetLinearCurveData(const VELMIdentifier& id, double point[3], double direction[3]) override;
  VELMResult GetCircularCurveData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                  double zAxis[3]) override;
  VELMResult GetEllipticalCurveData(const VELMIdentifier& id, double& majorRadius, double& minorRadius,
                                    double origin[3], double xAxis[3], double zAxis[3]) override;
  VELMResult GetNurbsCurveData(const VELMIdentifier& id, int& degree, int& count, double*& points, int& knotCount,
                               double*& knots, int*& multiplicities, double*& weights,
                               VELMParamClosureType& closure) override;
  VELMResult GetIntersectionCurveData(const VELMIdentifier& id, VELMIdentifier& left, VELMIdentifier& right, int& count,
                                      double*& points, double**& parameters, double**& tangents, bool& startIsT,
                                      bool& endIsT, double& startTolerance, double& endTolerance) override;
  VELMResult GetCurveEvalAtParam(const VELMIdentifier& id, double t, double point[3], double unitTangent[3]) override;
  VELMResult GetSurfaceParameterization(const VELMIdentifier& id, double& a1, double& b1, double& c1, double& a2,
                                        double& b2, double& c2, bool& sense) override;
  VELMResult GetPlanarSurfaceData(const VELMIdentifier& id, double origin[3], double xAxis[3],
                                  double zAxis[3]) override;
  VELMResult GetSphericalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                     double zAxis[3]) override;
  VELMResult GetCylindricalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                       double zAxis[3]) override;
  VELMResult GetConicalSurfaceData(const VELMIdentifier& id, double& radius, double& halfAngle, double& halfSine,
                                   double origin[3], double xAxis[3], double zAxis[3]) override;
  VELMResult GetToroidalSurfaceData(const VELMIdentifier& id, double& majorRadius, double& minorRadius,
                                    VELMToroidalSurfaceType& type, double origin[3], double xAxis[3],
                                    double zAxis[3]) override;
  VELMResult GetNurbsSurfaceData(const VELMIdentifier& id, int& uDegree, int& vDegree, int& uCount, int& vCount,
                                 double*& points, double*& weights, int& uKnotCount, double*& uKnots,
                                 int*& uMultiplicities, int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                 VELMParamClosureType& uClosure, VELMParamClosureType& vClosure) override;
  VELMResult GetRevolvedSurfaceData(const VELMIdentifier& id, double axisPoint[3], double axisDirection[3],
                                    double xDirection[3], VELMIdentifier& profile) override;
  VELMResult GetExtrudedSurfaceData(const VELMIdentifier& id, double direction[3], VELMIdentifier& profile) override;
  VELMResult GetOffsetSurfaceData(const VELMIdentifier& id, double& distance, VELMIdentifier& base) override;
  VELMResult GetConstantRadiusRollingBallBlendSurfaceData(const VELMIdentifier& id, VELMIdentifier& first,
                                                          VELMIdentifier& second, VELMIdentifier& spine,
                                                          double radii[2], VELMBlendConvexity& convexity) override;
  VELMResult GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(const VELMIdentifier& id, double start[3],
                                                                      double end[3]) override;
  VELMResult GetCartesianPointData(const VELMIdentifier& id, double point[3]) override;

 private:
  /// Writes the frame of `def`, which is in model units, on its principal axes, with the origin in the exporter's
  /// unit, and leaves in `def` the same ellipse on those axes in the exporter's unit. The axes come from the model's
  /// numbers, as the phase that the parameterisation reports does, so that the two agree.
  VELMResult SetOriginXAxisAndZAxisDataForCircleAndEllipse(VELMEllipseDef3D& def, double origin[3], double xAxis[3],
                                                           double zAxis[3]) const;
  template <class Def>
  Def scaled(Def def) const;
  void scale(double* lengths, std::ptrdiff_t count) const;

  VELMMorph3D m_unitTransform;
};
