#pragma once

#include <velm/export.h>
#include <velm/framework/VELMGeometryTypes.h>
#include <velm/framework/VELMRepresentation.h>

/// The queries through which a translator reads geometry, one entity at a time, by identifier.
///
/// A query that answers anything but VELMResult::Ok has given no data. Those that are not pure answer NotSupported
/// here, or NotImplemented for the helices and the extended span. Arrays that a query allocates belong to the caller,
/// who hands them to the matching Delete query; that also sets the pointers to null.
///
/// The identifier of a curve or surface comes from its wrapper's GetIdentifier() and holds its registry key. That of a
/// point holds the address of a VELMPoint3D, with the tag VELMGeometryTypePoint.
///
/// The model is in millimetres. VELMGkGeometryExporter answers in them; VELMGkScaledGeometryExporter answers in its
/// document's unit, but in some queries only: its header lists which, and the README has the table.
///
/// A kind that a query does not give, such as the NURBS form of a torus, a translator converts itself, through the
/// object behind the key: `Gk_Surface3Handle surface = Gk_Surface3::Get(id.GetKey())`, then `surface->bspline(span)`
/// (VELMCurve3D::Get and VELMCurve2D::Get for curves). What the objects give is in millimetres and in the wrapper's
/// parameters, not the data queries'.
class VELM_GEOMETRY_API VELMGeometryExporter : public VELMExportRepresentation {
 public:
  static const char* const VELMGeometryTypeSurface;
  static const char* const VELMGeometryTypeCurve;
  static const char* const VELMGeometryTypePCurve;
  static const char* const VELMGeometryTypePoint;

  const VELMRepType& GetType() const override;

  // Curves

  virtual VELMResult GetCurveType(const VELMIdentifier& id, VELM3DCurveType& type) = 0;
  virtual VELMResult GetCurveParameterizationStatus(const VELMIdentifier& id, bool& status) = 0;
  virtual VELMResult GetCurveParameterization(const VELMIdentifier& id, double& scale, double& shift, bool& forward);
  virtual VELMResult GetCurveDomain(const VELMIdentifier& id, double range[2]);
  virtual VELMResult GetLinearCurveData(const VELMIdentifier& id, double point[3], double direction[3]) = 0;
  virtual VELMResult GetCircularCurveData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                          double zAxis[3]) = 0;
  virtual VELMResult GetEllipticalCurveData(const VELMIdentifier& id, double& majorRadius, double& minorRadius,
                                            double origin[3], double xAxis[3], double zAxis[3]) = 0;
  /// `points` holds x, y, z of each control point, Cartesian; `weights` is null when the curve is not rational. The
  /// knots are distinct values with multiplicities, less the two outermost knots: a clamped end has multiplicity
  /// `degree`.
  virtual VELMResult GetNurbsCurveData(const VELMIdentifier& id, int& degree, int& count, double*& points,
                                       int& knotCount, double*& knots, int*& multiplicities, double*& weights,
                                       VELMParamClosureType& closure) = 0;
  virtual VELMResult GetNurbsCurvHelixData(const VELMIdentifier& id, double*, double*, double*, double*, int&, double&,
                                           double&);
  virtual VELMResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities, double*& weights) = 0;
  /// The points include the limits of type 'T'. `parameters` has one entry for each point and `tangents` three; an
  /// entry points to one number, or is null where the point carries none.
  virtual VELMResult GetIntersectionCurveData(const VELMIdentifier& id, VELMIdentifier& left, VELMIdentifier& right,
                                              int& count, double*& points, double**& parameters, double**& tangents,
                                              bool& startIsT, bool& endIsT, double& startTolerance,
                                              double& endTolerance);
  virtual VELMResult GetIntersectionCurveChartData(const VELMIdentifier& id, double& scale, double& shift);
  virtual VELMResult DeleteIntersectionCurveData(int count, double*& points, double**& parameters, double**& tangents);
  virtual VELMResult GetSPCurveData(const VELMIdentifier& id, VELMIdentifier& surface, VELMIdentifier& pcurve);
  virtual VELMResult GetCurveEvalAtParam(const VELMIdentifier& id, double t, double point[3], double unitTangent[3]);
  virtual VELMResult GetCurveLimits(const VELMIdentifier& id, double start[3], double end[3]);

  // Parameter curves

  virtual VELMResult GetPCurveType(const VELMIdentifier& id, VELM2DCurveType& type) = 0;
  virtual VELMResult GetPCurveParameterization(const VELMIdentifier& id, double& scale, double& shift, bool& forward);
  virtual VELMResult GetPCurveDomain(const VELMIdentifier& id, double range[2]);
  /// As GetNurbsCurveData(), with u, v for each control point.
  virtual VELMResult GetNurbsPCurveData(const VELMIdentifier& id, int& degree, int& count, double*& points,
                                        int& knotCount, double*& knots, int*& multiplicities, double*& weights,
                                        VELMParamClosureType& closure) = 0;
  virtual VELMResult DeleteNurbsPCurveData(double*& points, double*& knots, int*& multiplicities, double*& weights) = 0;

  // Surfaces

  virtual VELMResult GetSurfaceType(const VELMIdentifier& id, VELMSurfaceType& type) = 0;
  virtual VELMResult GetSurfaceParameterizationStatus(const VELMIdentifier& id, bool& status) = 0;
  /// The map (u, v) -> (a1 u + b1 v + c1, a2 u + b2 v + c2); each exporter says between which parameters it runs.
  virtual VELMResult GetSurfaceParameterization(const VELMIdentifier& id, double& a1, double& b1, double& c1,
                                                double& a2, double& b2, double& c2, bool& sense);
  virtual VELMResult GetSurfaceEvalAtParam(const VELMIdentifier& id, const double uv[2], double point[3],
                                           double normal[3]);
  virtual VELMResult GetSurfaceSpan(const VELMIdentifier& id, double uRange[2], double vRange[2]) = 0;
  virtual VELMResult GetSurfaceExtendedSpan(const VELMIdentifier& id, double*, double*);
  virtual VELMResult GetPlanarSurfaceData(const VELMIdentifier& id, double origin[3], double xAxis[3],
                                          double zAxis[3]) = 0;
  virtual VELMResult GetSphericalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3],
                                             double xAxis[3], double zAxis[3]) = 0;
  virtual VELMResult GetCylindricalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3],
                                               double xAxis[3], double zAxis[3]) = 0;
  virtual VELMResult GetConicalSurfaceData(const VELMIdentifier& id, double& radius, double& halfAngle,
                                           double& halfSine, double origin[3], double xAxis[3], double zAxis[3]) = 0;
  virtual VELMResult GetToroidalSurfaceData(const VELMIdentifier& id, double& majorRadius, double& minorRadius,
                                            VELMToroidalSurfaceType& type, double origin[3], double xAxis[3],
                                            double zAxis[3]) = 0;
  /// As GetNurbsCurveData(), with control point (i, j) at place i * vCount + j.
  virtual VELMResult GetNurbsSurfaceData(const VELMIdentifier& id, int& uDegree, int& vDegree, int& uCount, int& vCount,
                                         double*& points, double*& weights, int& uKnotCount, double*& uKnots,
                                         int*& uMultiplicities, int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                         VELMParamClosureType& uClosure, VELMParamClosureType& vClosure) = 0;
  virtual VELMResult GetNurbsSurfaceHelixData(const VELMIdentifier& id, double*, double*, double*, int&, double&,
                                              double&);
  virtual VELMResult DeleteNurbsSurfaceData(double*& points, double*& weights, double*& uKnots, int*& uMultiplicities,
                                            double*& vKnots, int*& vMultiplicities) = 0;
  virtual VELMResult GetRevolvedSurfaceData(const VELMIdentifier& id, double axisPoint[3], double axisDirection[3],
                                            double xDirection[3], VELMIdentifier& profile) = 0;
  virtual VELMResult GetRevolvedSurfaceProfileLimitsData(const VELMIdentifier& id, bool&, double*, double&, bool&,
                                                         double*, double&);
  virtual VELMResult GetExtrudedSurfaceData(const VELMIdentifier& id, double direction[3], VELMIdentifier& profile) = 0;
  virtual VELMResult GetOffsetSurfaceData(const VELMIdentifier& id, double& distance, VELMIdentifier& base) = 0;
  virtual VELMResult GetConstantRadiusRollingBallBlendSurfaceData(const VELMIdentifier& id, VELMIdentifier& first,
                                                                  VELMIdentifier& second, VELMIdentifier& spine,
                                                                  double radii[2], VELMBlendConvexity& convexity);
  virtual VELMResult GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(const VELMIdentifier& id, double start[3],
                                                                              double end[3]);

  // Points

  virtual VELMResult GetCartesianPointData(const VELMIdentifier& id, double point[3]) = 0;

 protected:
  explicit VELMGeometryExporter(VELMDocument* document) : VELMExportRepresentation(document) {}
};
