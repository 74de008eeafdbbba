#pragma once

#include <velm/base/VELMHashMap.h>
#include <velm/curve/VELMHandle.h>
#include <velm/exporter/VELMGeometryExporter.h>
#include <velm/spline/VELMBSplineNetDef.h>

#include <cstdint>

class Gk_Cone3Def;
class Gk_Ellipsoid3Def;
class Gk_Plane3Def;
class Gk_Surface3;
class Gk_SweptSurface3Def;
class Gk_Torus3Def;
class VELMBSplineDef2D;
class VELMBSplineDef3D;
class VELMCurve2D;
class VELMCurve3D;
class VELMEllipseDef3D;
class VELMGkSurfCallBack;
class VELMLineDef3D;
class VELMSPCurveDef3D;

/// The exporter of this library's curves and surfaces, in the model's own unit. It serves one thread at a time.
///
/// An identifier's key is looked up in the registry that the query implies, so its entity must be kept alive by a
/// handle. Defining numbers and domains are those of the BASE curve or surface, and the parameterisation queries tell
/// how its wrapper maps them; evaluation is in the wrapper's parameters. A query fails, with nothing written or
/// allocated, for an identifier that does not resolve and for an entity of another kind. An identifier output stays as
/// it is where the definition holds no such entity.
///
/// A data query also fails for an entity whose numbers would describe nothing or something else: a line without a
/// direction, a flat ellipse (also one whose minor radius is lost in the rounding of its major one), a plane with
/// parallel axes, a sphere that is not round, a cone or torus that is not circular, a cone whose sine and cosine are
/// not those of one angle, an extrusion without a direction, a surface of revolution without an axis, a B-spline
/// curve, parameter curve or net that is not well formed (see Gk_Partition::isWellFormed()), and numbers that are not
/// finite.
///
/// Translators rely on a few answers that may surprise, so they stay as they are: the type and curve
/// parameterisation queries succeed for an identifier that does not resolve, with the type Unknown and the identity
/// map; GetNurbsSurfaceData() fails for every surface that is not a B-spline surface and has no whole B-spline form;
/// and a cone comes as its radius, its half angle in radians and the sine of that angle.
class VELM_GEOMETRY_API VELMGkGeometryExporter : public VELMGeometryExporter {
 public:
  /// The document may be null; otherwise it must outlive the exporter.
  explicit VELMGkGeometryExporter(VELMDocument* document) : VELMGeometryExporter(document) {}

  /// The registered wrapper of a key, or null. The flag is not read.
  VELMCurve3D* GetCurve(std::uint64_t key, bool = false) const;
  VELMCurve2D* GetPCurve(std::uint64_t key, bool = false) const;
  Gk_Surface3* GetSurface(std::uint64_t key, bool = false) const;

  /// Always succeeds: an unknown identifier is of type Unknown. A circle is Elliptical.
  VELMResult GetCurveType(const VELMIdentifier& id, VELM3DCurveType& type) override;
  /// Always fails, as the one for surfaces does.
  VELMResult GetCurveParameterizationStatus(const VELMIdentifier& id, bool& status) override;
  /// The wrapper's map, from its own parameter to its base curve's, and on through any wrappers and periodic views that
  /// the base curve is in turn, to the curve whose numbers the data queries give. For an ellipse it leads on to the
  /// angle of the data, which is that of its principal axes: the ellipse's own angle less their phase (see
  /// GetEllipticalCurveData()). Always succeeds: an unknown identifier has the identity.
  VELMResult GetCurveParameterization(const VELMIdentifier& id, double& scale, double& shift, bool& forward) override;
  VELMResult GetCurveDomain(const VELMIdentifier& id, double range[2]) override;
  VELMResult GetLinearCurveData(const VELMIdentifier& id, double point[3], double direction[3]) override;
  /// Takes any ellipse for the circle of its major radius, with the axes of GetEllipticalCurveData().
  VELMResult GetCircularCurveData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                  double zAxis[3]) override;
  /// The ellipse on its principal axes, whatever the angle between those of its definition (an affine morph skews
  /// them), as P = origin + majorRadius cos s x + minorRadius sin s y, with y = zAxis x xAxis and majorRadius >=
  /// minorRadius. zAxis is the normal of the definition's axes, majorAxis x minorAxis. The definition's centre +
  /// majorAxis cos t + minorAxis sin t is the same curve with s = t - phase, where the phase in (-pi/2, pi/2] is the
  /// angle t of the point farthest from the centre; GetCurveParameterization() includes it. It is 0 for axes at right
  /// angles of which the first is the longer, and for a circle to within rounding; a circle whose axes are skewed
  /// beyond rounding is an ellipse like any other.
  VELMResult GetEllipticalCurveData(const VELMIdentifier& id, double& majorRadius, double& minorRadius,
                                    double origin[3], double xAxis[3], double zAxis[3]) override;
  /// A curve of another kind is converted, in the parameter of the curve under the wrappers, as the other data
  /// queries' numbers are, so that GetCurveParameterization() applies to the form: over that curve's principal range,
  /// and a line over the part where the wrapper's parameter runs from 0 to 1. An ellipse's form is its exact rational
  /// one, in a parameter of its own that no change of parameter turns into the angle: it runs the same way as the
  /// angle over the principal range, and its knots of full multiplicity mark, in order, the points at the ends of
  /// arcs that split that range into equal angles of at most a quarter turn. That range and those angles are the
  /// ellipse's own, ahead of the angle of its data by the phase of its principal axes. A periodic
  /// view gives one period, with the periodic closure code, and fails when the curve does not close over it; that of an
  /// ellipse fails unless its period is the whole turn.
  VELMResult GetNurbsCurveData(const VELMIdentifier& id, int& degree, int& count, double*& points, int& knotCount,
                               double*& knots, int*& multiplicities, double*& weights,
                               VELMParamClosureType& closure) override;
  VELMResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities, double*& weights) override;
  /// Fails without points, and for a limit of type 'T' that has no point.
  VELMResult GetIntersectionCurveData(const VELMIdentifier& id, VELMIdentifier& left, VELMIdentifier& right, int& count,
                                      double*& points, double**& parameters, double**& tangents, bool& startIsT,
                                      bool& endIsT, double& startTolerance, double& endTolerance) override;
  VELMResult GetIntersectionCurveChartData(const VELMIdentifier& id, double& scale, double& shift) override;
  VELMResult DeleteIntersectionCurveData(int count, double*& points, double**& parameters, double**& tangents) override;
  VELMResult GetSPCurveData(const VELMIdentifier& id, VELMIdentifier& surface, VELMIdentifier& pcurve) override;
  VELMResult GetCurveEvalAtParam(const VELMIdentifier& id, double t, double point[3], double unitTangent[3]) override;
  VELMResult GetCurveLimits(const VELMIdentifier& id, double start[3], double end[3]) override;

  VELMResult GetPCurveType(const VELMIdentifier& id, VELM2DCurveType& type) override;
  /// The map from the base curve's parameter to the wrapper's. Always succeeds, as the one for curves does.
  VELMResult GetPCurveParameterization(const VELMIdentifier& id, double& scale, double& shift, bool& forward) override;
  VELMResult GetPCurveDomain(const VELMIdentifier& id, double range[2]) override;
  /// Fails for a line: parameter curves are not converted.
  VELMResult GetNurbsPCurveData(const VELMIdentifier& id, int& degree, int& count, double*& points, int& knotCount,
                                double*& knots, int*& multiplicities, double*& weights,
                                VELMParamClosureType& closure) override;
  VELMResult DeleteNurbsPCurveData(double*& points, double*& knots, int*& multiplicities, double*& weights) override;

  /// Always succeeds: an unknown identifier is of type Unknown.
  VELMResult GetSurfaceType(const VELMIdentifier& id, VELMSurfaceType& type) override;
  VELMResult GetSurfaceParameterizationStatus(const VELMIdentifier& id, bool& status) override;
  /// The six numbers take the wrapper's parameters (u, v), those of GetSurfaceEvalAtParam(), to the parameters (s, t)
  /// at which the data queries' numbers give the same point P:
  ///
  ///     s = a1 u + b1 v + c1        t = a2 u + b2 v + c2
  ///
  /// With the data's frame x, z and y = z x x, in the exporter's unit:
  ///
  ///     plane     P = origin + s x + t y
  ///     cylinder  P = origin + r (cos t x + sin t y) - s z
  ///     cone      P = origin + (r + s sin a) (cos t x + sin t y) - s cos a z      (a the half angle)
  ///     sphere    P = origin + r (cos t (cos s x + sin s y) + sin t z)
  ///     torus     P = origin + (R + r cos t) (cos s x + sin s y) + r sin t z
  ///     NURBS     P = the net of GetNurbsSurfaceData() at (s, t)
  ///     extruded  P = C(s) + t d        (C the profile at its wrapper's parameter, d the data's direction)
  ///
  /// The frame of a cylinder, a cone and a torus is that of the principal axes of its circle, as
  /// GetEllipticalCurveData() gives them: where rounding leaves the two axes of the definition of nearly one length,
  /// the phase of the principal ones may be anything, and the numbers take it in. t of an extrusion runs |D| times as
  /// fast as its parameter along its direction D. A surface of any other kind has for (s, t) the parameters of the
  /// surface under all the wrappers. s of a plane, a cylinder and a cone, and t of a plane, are lengths, so the
  /// numbers that give them are scaled as lengths are. `sense` is true when the wrapper's normal is that of
  /// dP/ds x dP/dt, false when it is the opposite: it takes in every wrapper's face sense and the orientation of its
  /// map, and for an offset, which has the normal of its reference's wrapper, the face senses of the wrappers under it
  /// too. Fails without a document, and for a wrapper whose map cannot be inverted.
  VELMResult GetSurfaceParameterization(const VELMIdentifier& id, double& a1, double& b1, double& c1, double& a2,
                                        double& b2, double& c2, bool& sense) override;
  VELMResult GetSurfaceEvalAtParam(const VELMIdentifier& id, const double uv[2], double point[3],
                                   double normal[3]) override;
  /// For a surface of revolution only.
  VELMResult GetSurfaceSpan(const VELMIdentifier& id, double uRange[2], double vRange[2]) override;
  VELMResult GetPlanarSurfaceData(const VELMIdentifier& id, double origin[3], double xAxis[3],
                                  double zAxis[3]) override;
  VELMResult GetSphericalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                     double zAxis[3]) override;
  /// This query and the next both accept cylinders and cones.
  VELMResult GetCylindricalSurfaceData(const VELMIdentifier& id, double& radius, double origin[3], double xAxis[3],
                                       double zAxis[3]) override;
  /// The radius of the base circle, the half angle in radians, and its sine. The angle has the sign of the sine of the
  /// definition, which is negative for a cone that narrows as s grows.
  VELMResult GetConicalSurfaceData(const VELMIdentifier& id, double& radius, double& halfAngle, double& halfSine,
                                   double origin[3], double xAxis[3], double zAxis[3]) override;
  VELMResult GetToroidalSurfaceData(const VELMIdentifier& id, double& majorRadius, double& minorRadius,
                                    VELMToroidalSurfaceType& type, double origin[3], double xAxis[3],
                                    double zAxis[3]) override;
  /// A surface of another kind is asked for its whole B-spline form, once for each exporter; the surface under the
  /// wrappers is asked, so the net is in its parameters, as every data query's numbers are. The kinds of this library
  /// have none: they report an assertion, and the query FAILS.
  VELMResult GetNurbsSurfaceData(const VELMIdentifier& id, int& uDegree, int& vDegree, int& uCount, int& vCount,
                                 double*& points, double*& weights, int& uKnotCount, double*& uKnots,
                                 int*& uMultiplicities, int& vKnotCount, double*& vKnots, int*& vMultiplicities,
                                 VELMParamClosureType& uClosure, VELMParamClosureType& vClosure) override;
  VELMResult DeleteNurbsSurfaceData(double*& points, double*& weights, double*& uKnots, int*& uMultiplicities,
                                    double*& vKnots, int*& vMultiplicities) override;
  /// The direction of the axis is a unit vector.
  VELMResult GetRevolvedSurfaceData(const VELMIdentifier& id, double axisPoint[3], double axisDirection[3],
                                    double xDirection[3], VELMIdentifier& profile) override;
  VELMResult GetExtrudedSurfaceData(const VELMIdentifier& id, double direction[3], VELMIdentifier& profile) override;
  VELMResult GetOffsetSurfaceData(const VELMIdentifier& id, double& distance, VELMIdentifier& base) override;
  VELMResult GetConstantRadiusRollingBallBlendSurfaceData(const VELMIdentifier& id, VELMIdentifier& first,
                                                          VELMIdentifier& second, VELMIdentifier& spine,
                                                          double radii[2], VELMBlendConvexity& convexity) override;
  VELMResult GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(const VELMIdentifier& id, double start[3],
                                                                      double end[3]) override;

  /// Reads only an identifier tagged as a point, and fails for a null point, a point that is not finite, and every
  /// other tag.
  VELMResult GetCartesianPointData(const VELMIdentifier& id, double point[3]) override;

  /// Forgets a surface's B-spline form. Call it when the surface changes. A cached form keeps its surface alive until
  /// it is forgotten or the exporter dies, and is never given for another surface, even one that takes its key. Fails
  /// only for an identifier that is not valid.
  VELMResult RemoveSurfaceFromApproxCache(const VELMIdentifier& id);

 protected:
  // Each data query is two steps, between which a subclass can step in: from the identifier to a definition...
  VELMResult GetLinearCurveDef(const VELMIdentifier& id, VELMLineDef3D& def);
  VELMResult GetEllipticalCurveDef(const VELMIdentifier& id, VELMEllipseDef3D& def);
  VELMResult GetNurbsCurveDef(const VELMIdentifier& id, VELMBSplineDef3D& def);
  VELMResult GetSPCurveDef(const VELMIdentifier& id, VELMSPCurveDef3D& def);
  VELMResult GetNurbsPCurveDef(const VELMIdentifier& id, VELMBSplineDef2D& def);
  VELMResult GetPlanarSurfaceDef(const VELMIdentifier& id, Gk_Plane3Def& def);
  VELMResult GetSphericalSurfaceDef(const VELMIdentifier& id, Gk_Ellipsoid3Def& def);
  VELMResult GetConicalSurfaceDef(const VELMIdentifier& id, Gk_Cone3Def& def);
  VELMResult GetToroidalSurfaceDef(const VELMIdentifier& id, Gk_Torus3Def& def);
  VELMResult GetExtrudedSurfaceDef(const VELMIdentifier& id, Gk_SweptSurface3Def& def);
  VELMResult GetNurbsSurfaceDef(const VELMIdentifier& id, VELMBSplineNetDef3D& def);

  /// GetSurfaceParameterization() with the lengths among the numbers in `unit` per model unit.
  VELMResult GetSurfaceParameterization(const VELMIdentifier& id, double unit, double& a1, double& b1, double& c1,
                                        double& a2, double& b2, double& c2, bool& sense);

  // ...and from the definition to the numbers.
  static VELMResult GetEllipticalCurveData(const VELMEllipseDef3D& def, double& majorRadius, double& minorRadius,
                                           double origin[3], double xAxis[3], double zAxis[3]);
  static VELMResult GetNurbsCurveData(const VELMBSplineDef3D& def, int& degree, int& count, double*& points,
                                      int& knotCount, double*& knots, int*& multiplicities, double*& weights,
                                      VELMParamClosureType& closure);
  static VELMResult GetPlanarSurfaceData(const Gk_Plane3Def& def, double origin[3], double xAxis[3], double zAxis[3]);
  static VELMResult GetSphericalSurfaceData(const Gk_Ellipsoid3Def& def, double& radius, double origin[3],
                                            double xAxis[3], double zAxis[3]);
  static VELMResult GetCylindricalSurfaceData(const Gk_Cone3Def& def, double& radius, double origin[3], double xAxis[3],
                                              double zAxis[3]);
  static VELMResult GetConicalSurfaceData(const Gk_Cone3Def& def, double& radius, double& halfAngle, double& halfSine,
                                          double origin[3], double xAxis[3], double zAxis[3]);
  static VELMResult GetToroidalSurfaceData(const Gk_Torus3Def& def, double& majorRadius, double& minorRadius,
                                           VELMToroidalSurfaceType& type, double origin[3], double xAxis[3],
                                           double zAxis[3]);
  VELMResult GetExtrudedSurfaceData(const Gk_SweptSurface3Def& def, double direction[3], VELMIdentifier& profile);
  static VELMResult GetNurbsSurfaceData(const VELMBSplineNetDef3D& def, int& uDegree, int& vDegree, int& uCount,
                                        int& vCount, double*& points, double*& weights, int& uKnotCount,
                                        double*& uKnots, int*& uMultiplicities, int& vKnotCount, double*& vKnots,
                                        int*& vMultiplicities, VELMParamClosureType& uClosure,
                                        VELMParamClosureType& vClosure);

 private:
  VELMResult GetSurfaceCallback(const VELMIdentifier& id, VELMGkSurfCallBack* keeper) const;
  bool GetCachedApproximation(const VELMIdentifier& id, const Gk_BaseSurface3& surface, VELMBSplineNetDef3D& net) const;
  void UpdateCache(const VELMIdentifier& id, const Gk_BaseSurface3Handle& surface, const VELMBSplineNetDef3D& net);
  VELMBSplineNetDef3D approximation(const VELMIdentifier& id, const Gk_Surface3& surface);
  VELMSurfaceType surfaceType(const VELMIdentifier& id, VELMSurfaceType fallback);

  /// A B-spline form, and the surface that it was made from, which the entry keeps alive.
  struct Approximation {
    VELMBSplineNetDef3D net;
    Gk_BaseSurface3Handle surface;
  };
  VELMHashMap<std::uint64_t, Approximation> m_approximations;
};
