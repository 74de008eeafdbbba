/*
 * Exports curve, surface and point data with lengths in the document's unit, where the base
 * exporter gives them in the model's unit. The factor between the two is worked out at
 * construction and shared by the methods through one transform. Most methods call the base and
 * then multiply the lengths in the caller's arrays; the plane and the sphere scale the definition
 * first and let the base read the result. Either way a length must be scaled exactly once. Unit
 * vectors, angles, knots and weights have no length in them and pass through, and a failure of the
 * base is returned before anything is scaled.
 */
#include <velm/exporter/VELMGkScaledGeometryExporter.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

#include "exporter/caller_arrays.h"

using velm::detail::write;

namespace {

using Base = VELMGkGeometryExporter;

// The inverse of the document unit's scale factor: a factor of 0.001 gives 1000, so a model length
// of 0.25 comes out as 250. Without a document, or when its unit or the factor cannot be had, the
// result is 1 and lengths pass unchanged.
double documentUnitsPerModelUnit(const VELMDocument* document) {
  VELMUnit unit = VELMUnit::Unknown;
  double factor = 1;
  // The order matters: the document is tested before it is used, and the factor is looked up for a
  // unit that was really read.
  const bool known =
      document && document->GetUnit(unit) == VELMResult::Ok && GetUnitScaleFactor(unit, factor) == VELMResult::Ok;
  return known ? 1 / factor : 1;
}

}  // namespace

// The unit is read once, here. The methods below use the stored transform and do not ask the
// document again.
VELMGkScaledGeometryExporter::VELMGkScaledGeometryExporter(VELMDocument* document)
    : Base(document), m_unitTransform(documentUnitsPerModelUnit(document)) {}

// Works on its own copy, so the caller's definition stays in the model's unit.
template <class Def>
Def VELMGkScaledGeometryExporter::scaled(Def def) const {
  def.apply(m_unitTransform);
  return def;
}

// Works in place, so a second call on the same array would apply the unit twice. A count of zero
// leaves the pointer untouched.
void VELMGkScaledGeometryExporter::scale(double* lengths, std::ptrdiff_t count) const {
  for (std::ptrdiff_t i = 0; i < count; ++i) lengths[i] *= m_unitTransform.scaleFactor();
}

VELMResult VELMGkScaledGeometryExporter::GetLinearCurveData(const VELMIdentifier& id, double point[3],
                                                            double direction[3]) {
  if (const VELMResult failure = Base::GetLinearCurveData(id, point, direction)) return failure;
  scale(point, 3);
  // The direction is scaled along with the point, so that a parameter t means the same place in
  // either unit. With point 1, direction 0.5 and a factor of 1000, t = 2 gives 2 in the model and
  // 1000 + 2 * 500 = 2000 here. The direction therefore need not have unit length.
  scale(direction, 3);
  return VELMResult::Ok;
}

// The principal axes, and so the phase that the curve parameterisation takes in, are those of the definition in the
// model's unit: the same in every unit.
VELMResult VELMGkScaledGeometryExporter::SetOriginXAxisAndZAxisDataForCircleAndEllipse(VELMEllipseDef3D& def,
                                                                                       double origin[3],
                                                                                       double xAxis[3],
                                                                                       double zAxis[3]) const {
  // Radii in the model's unit. They serve to rebuild the definition and are not handed out;
  // callers take theirs from `def` afterwards.
  double majorRadius = 0, minorRadius = 0;
  if (const VELMResult failure = Base::GetEllipticalCurveData(def, majorRadius, minorRadius, origin, xAxis, zAxis))
    return failure;
  const VELMPoint3D x(xAxis[0], xAxis[1], xAxis[2]), z(zAxis[0], zAxis[1], zAxis[2]);
  // Rebuilds the ellipse on the axes that the base chose, so that definition and frame agree. With
  // x = (1, 0, 0), z = (0, 0, 1) and radii 3 and 2, the product of z and x is (0, 1, 0), and the
  // axes become (3, 0, 0) and (0, 2, 0). The order of the product matters: x by z would turn the
  // second axis round.
  def = VELMEllipseDef3D(def.center(), x * majorRadius, z.VectorProduct(x) * minorRadius);
  // From here on `def` is in the document's unit, centre and radii alike, and its radii must not
  // be scaled again.
  def.apply(m_unitTransform);
  // The base wrote the origin from the unscaled definition, so it needs its own scaling. The x and
  // z axes are unit vectors and keep their values.
  scale(origin, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetCircularCurveData(const VELMIdentifier& id, double& radius,
                                                              double origin[3], double xAxis[3], double zAxis[3]) {
  VELMEllipseDef3D def;
  // A circle is read as an ellipse definition. The curve type is not tested here, so
  // GetEllipticalCurveDef decides what is accepted.
  if (const VELMResult failure = GetEllipticalCurveDef(id, def)) return failure;
  if (const VELMResult failure = SetOriginXAxisAndZAxisDataForCircleAndEllipse(def, origin, xAxis, zAxis))
    return failure;
  // Already scaled, because the helper above applied the transform to `def`.
  radius = def.majorRadius();
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetEllipticalCurveData(const VELMIdentifier& id, double& majorRadius,
                                                                double& minorRadius, double origin[3], double xAxis[3],
                                                                double zAxis[3]) {
  VELM3DCurveType type = VELM3DCurveType::Unknown;
  // The definition alone would not tell an ellipse from a circle, since GetCircularCurveData reads
  // the same kind. Another type and a failed type query both end as Failure, and the code of the
  // query is not passed on.
  if (GetCurveType(id, type) != VELMResult::Ok || type != VELM3DCurveType::Elliptical) return VELMResult::Failure;
  VELMEllipseDef3D def;
  if (const VELMResult failure = GetEllipticalCurveDef(id, def)) return failure;
  if (const VELMResult failure = SetOriginXAxisAndZAxisDataForCircleAndEllipse(def, origin, xAxis, zAxis))
    return failure;
  majorRadius = def.majorRadius();
  minorRadius = def.minorRadius();
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetNurbsCurveData(const VELMIdentifier& id, int& degree, int& count,
                                                           double*& points, int& knotCount, double*& knots,
                                                           int*& multiplicities, double*& weights,
                                                           VELMParamClosureType& closure) {
  if (const VELMResult failure =
          Base::GetNurbsCurveData(id, degree, count, points, knotCount, knots, multiplicities, weights, closure))
    return failure;
  // Three coordinates to a point. The constant is a ptrdiff_t so that the product is formed in
  // that type: 800 million points make 2.4 billion coordinates, which a 32-bit int cannot hold.
  // Knots and weights stay as they are, and with them the parameterisation.
  scale(points, std::ptrdiff_t{3} * count);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetIntersectionCurveData(const VELMIdentifier& id, VELMIdentifier& left,
                                                                  VELMIdentifier& right, int& count, double*& points,
                                                                  double**& parameters, double**& tangents,
                                                                  bool& startIsT, bool& endIsT, double& startTolerance,
                                                                  double& endTolerance) {
  // The parameters and tangents are handed on just as the base gives them; the points and the two
  // end tolerances are what changes below.
  if (const VELMResult failure = Base::GetIntersectionCurveData(id, left, right, count, points, parameters, tangents,
                                                                startIsT, endIsT, startTolerance, endTolerance))
    return failure;
  scale(points, std::ptrdiff_t{3} * count);
  // A negative tolerance says that there is none, in every unit.
  for (double* tolerance : {&startTolerance, &endTolerance})
    if (*tolerance >= 0) scale(tolerance, 1);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetCurveEvalAtParam(const VELMIdentifier& id, double t, double point[3],
                                                             double unitTangent[3]) {
  // The parameter goes to the base unscaled: t names the same place on the curve in either unit.
  // The tangent that comes back has unit length, so the point alone is scaled.
  if (const VELMResult failure = Base::GetCurveEvalAtParam(id, t, point, unitTangent)) return failure;
  scale(point, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetSurfaceParameterization(const VELMIdentifier& id, double& a1, double& b1,
                                                                    double& c1, double& a2, double& b2, double& c2,
                                                                    bool& sense) {
  // The factor goes into an overload of the base that takes it, instead of being multiplied into
  // the results. The coefficients are not all lengths, so a blanket scaling here would spoil the
  // others.
  return Base::GetSurfaceParameterization(id, m_unitTransform.scaleFactor(), a1, b1, c1, a2, b2, c2, sense);
}

VELMResult VELMGkScaledGeometryExporter::GetPlanarSurfaceData(const VELMIdentifier& id, double origin[3],
                                                              double xAxis[3], double zAxis[3]) {
  Gk_Plane3Def def;
  if (const VELMResult failure = GetPlanarSurfaceDef(id, def)) return failure;
  // The base reads the origin from a scaled definition, so it comes out in the document's unit and
  // must not be scaled afterwards.
  return Base::GetPlanarSurfaceData(scaled(def), origin, xAxis, zAxis);
}

VELMResult VELMGkScaledGeometryExporter::GetSphericalSurfaceData(const VELMIdentifier& id, double& radius,
                                                                 double origin[3], double xAxis[3], double zAxis[3]) {
  Gk_Ellipsoid3Def def;
  if (const VELMResult failure = GetSphericalSurfaceDef(id, def)) return failure;
  // As for the plane, the radius and the origin are read from the scaled copy and need no further
  // step.
  return Base::GetSphericalSurfaceData(scaled(def), radius, origin, xAxis, zAxis);
}

// The frame of a cone or a torus is that of the principal axes of its circle, and the parameterisation takes in their
// phase. Both come from the model's numbers, as for an ellipse, so that they agree in every unit: those of a circle
// are rounding alone, which a scaled copy would round otherwise.
VELMResult VELMGkScaledGeometryExporter::GetCylindricalSurfaceData(const VELMIdentifier& id, double& radius,
                                                                   double origin[3], double xAxis[3], double zAxis[3]) {
  // A cylinder is held in a cone definition, so this method and GetConicalSurfaceData start from
  // the same call and differ in the overload that reads it.
  Gk_Cone3Def def;
  if (const VELMResult failure = GetConicalSurfaceDef(id, def)) return failure;
  if (const VELMResult failure = Base::GetCylindricalSurfaceData(def, radius, origin, xAxis, zAxis)) return failure;
  // The definition was read unscaled, so the radius and the origin are converted here: with a
  // factor of 1000, a radius of 0.005 becomes 5.
  scale(&radius, 1);
  scale(origin, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetConicalSurfaceData(const VELMIdentifier& id, double& radius,
                                                               double& halfAngle, double& halfSine, double origin[3],
                                                               double xAxis[3], double zAxis[3]) {
  Gk_Cone3Def def;
  if (const VELMResult failure = GetConicalSurfaceDef(id, def)) return failure;
  if (const VELMResult failure = Base::GetConicalSurfaceData(def, radius, halfAngle, halfSine, origin, xAxis, zAxis))
    return failure;
  // The half angle and its sine are left out because a ratio of lengths has no unit: a radius that
  // grows by 3 over a slant of 5 has the sine 0.6, and so does 3000 over 5000.
  scale(&radius, 1);
  scale(origin, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetToroidalSurfaceData(const VELMIdentifier& id, double& majorRadius,
                                                                double& minorRadius, VELMToroidalSurfaceType& type,
                                                                double origin[3], double xAxis[3], double zAxis[3]) {
  Gk_Torus3Def def;
  if (const VELMResult failure = GetToroidalSurfaceDef(id, def)) return failure;
  if (const VELMResult failure =
          Base::GetToroidalSurfaceData(def, majorRadius, minorRadius, type, origin, xAxis, zAxis))
    return failure;
  // Both radii take the same factor, so their ratio, and with it the shape of the torus, is the
  // same as in the definition that the base took `type` from.
  scale(&majorRadius, 1);
  scale(&minorRadius, 1);
  scale(origin, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetNurbsSurfaceData(const VELMIdentifier& id, int& uDegree, int& vDegree,
                                                             int& uCount, int& vCount, double*& points,
                                                             double*& weights, int& uKnotCount, double*& uKnots,
                                                             int*& uMultiplicities, int& vKnotCount, double*& vKnots,
                                                             int*& vMultiplicities, VELMParamClosureType& uClosure,
                                                             VELMParamClosureType& vClosure) {
  if (const VELMResult failure =
          Base::GetNurbsSurfaceData(id, uDegree, vDegree, uCount, vCount, points, weights, uKnotCount, uKnots,
                                    uMultiplicities, vKnotCount, vKnots, vMultiplicities, uClosure, vClosure))
    return failure;
  // The product runs from left to right, so the ptrdiff_t carries through both counts. A net of 4
  // by 3 points has 36 coordinates.
  scale(points, std::ptrdiff_t{3} * uCount * vCount);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetRevolvedSurfaceData(const VELMIdentifier& id, double axisPoint[3],
                                                                double axisDirection[3], double xDirection[3],
                                                                VELMIdentifier& profile) {
  if (const VELMResult failure = Base::GetRevolvedSurfaceData(id, axisPoint, axisDirection, xDirection, profile))
    return failure;
  // The axis point is the one position here. The axis direction and the x direction tell a heading
  // and keep their length.
  scale(axisPoint, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetExtrudedSurfaceData(const VELMIdentifier& id, double direction[3],
                                                                VELMIdentifier& profile) {
  // The profile comes back as an identifier. Its own data is scaled when it is asked for through
  // this exporter.
  if (const VELMResult failure = Base::GetExtrudedSurfaceData(id, direction, profile)) return failure;
  // Scaled in its length, unlike the directions of a revolved surface: a direction of (0, 0, 2)
  // taken 3 times reaches a height of 6, and with a factor of 1000 it must reach 6000 for the same
  // 3.
  scale(direction, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetOffsetSurfaceData(const VELMIdentifier& id, double& distance,
                                                              VELMIdentifier& base) {
  if (const VELMResult failure = Base::GetOffsetSurfaceData(id, distance, base)) return failure;
  // The sign is kept: -0.5 becomes -500 with a factor of 1000. A negative distance is a real
  // length, where a negative tolerance of an intersection curve means that there is none.
  scale(&distance, 1);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetConstantRadiusRollingBallBlendSurfaceData(
    const VELMIdentifier& id, VELMIdentifier& first, VELMIdentifier& second, VELMIdentifier& spine, double radii[2],
    VELMBlendConvexity& convexity) {
  if (const VELMResult failure =
          Base::GetConstantRadiusRollingBallBlendSurfaceData(id, first, second, spine, radii, convexity))
    return failure;
  // Both entries are lengths and are scaled with their signs; the convexity is handed on as the
  // base gives it.
  scale(radii, 2);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(
    const VELMIdentifier& id, double start[3], double end[3]) {
  if (const VELMResult failure = Base::GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(id, start, end))
    return failure;
  // The extents are two positions and not a direction, so both ends are scaled and the distance
  // between them grows by the same factor.
  scale(start, 3);
  scale(end, 3);
  return VELMResult::Ok;
}

VELMResult VELMGkScaledGeometryExporter::GetCartesianPointData(const VELMIdentifier& id, double point[3]) {
  if (const VELMResult failure = Base::GetCartesianPointData(id, point)) return failure;
  scale(point, 3);
  return VELMResult::Ok;
}
