#include <velm/base/gk_error.h>
#include <velm/poly/glib_conic.h>
#include <velm/poly/glib_shared.h>
#include <velm/poly/glib_utilities.h>

#include <optional>

namespace {

/// The apex with its weight, if there is a conic.
std::optional<VELMWeightPoint3D> middleControlPoint(const VELMPoint3D& start, const VELMPoint3D& startTangent,
                                                    const VELMPoint3D& end, const VELMPoint3D& endTangent,
                                                    const VELMPoint3D& through) {
  double alongStart = 0, alongEnd = 0;
  if (!Intersect3DLines(start, startTangent, end, endTangent, &alongStart, &alongEnd, nullptr)) return {};
  const VELMPoint3D apex = start + startTangent * alongStart, toApex = apex - through;

  // Seen from the apex, the arc's point at t lies on the chord at the ratio t^2 / ((1 - t)^2 + t^2).
  double alongSight = 0, ratio = 0;
  if (!Intersect3DLines(apex, toApex, start, end - start, &alongSight, &ratio, nullptr)) return {};
  if (std::min(ratio, 1 - ratio) <= Gk_Def::FuzzReal) return {};
  const double odds = std::sqrt(ratio / (1 - ratio));  // t / (1 - t)

  const double weight = ((through - start) / odds + (through - end) * odds) * toApex / (2 * toApex.LengthSquared());
  if (!std::isfinite(weight) || std::abs(weight) <= GLIB_Shared::GetZero()) return {};
  return VELMWeightPoint3D(apex, weight, true);
}

/// Whether the segment with this middle weight runs from its ends towards the apex, and so between the tangents. A
/// negative weight makes it leave its ends away from the apex, as the other arc of the conic, and at -1 or less its
/// denominator (1 - t)^2 + 2 w t (1 - t) + t^2, least at t = 1/2 where it is (1 + w) / 2, vanishes on the way.
bool isBetweenTheTangents(double weight) { return weight > 0; }

VELMBSCurve3DHandle bezierCurve(const VELMPolygonWeight3D& points) {
  const int degree = points.size() - 1;
  const double breaks[] = {0, 1};
  const int mults[] = {degree, degree};
  const Gk_Partition knots(degree, breaks, 2, mults, 2, /*lowerEnds=*/false, Gk_Def::FuzzKnot);
  return new VELMBSCurve3D(VELMBSplineDef3D(knots, points, /*periodic=*/false));
}

}  // namespace

VELMBSCurve3DHandle Bola_2_Spline(const VELMPoint3D& start, const VELMPoint3D& startTangent, const VELMPoint3D& end,
                                  const VELMPoint3D& endTangent, const VELMPoint3D& through) {
  VELMPolygonWeight3D points{VELMWeightPoint3D(start, 1, true), VELMWeightPoint3D(end, 1, true)};
  if (const auto middle = middleControlPoint(start, startTangent, end, endTangent, through)) {
    if (!VELM_CHECK(isBetweenTheTangents(middle->GetWeight()), "glib_util_module",
                    "no arc between the tangents meets these ends and this point: the conic's weight is not positive"))
      return {};
    points.insert(1, *middle);
  }
  return bezierCurve(points);
}

VELMBSCurve3DHandle Bola_2_Spline(const GLIB_Point& start, const GLIB_Point& startTangent, const GLIB_Point& end,
                                  const GLIB_Point& endTangent, const GLIB_Point& through) {
  return Bola_2_Spline(start.getGkPt3(), startTangent.getGkPt3(), end.getGkPt3(), endTangent.getGkPt3(),
                       through.getGkPt3());
}
