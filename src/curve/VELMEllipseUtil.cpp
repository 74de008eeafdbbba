#include <velm/base/gk_error.h>
#include <velm/curve/VELMEllipse.h>

#include "curve/fitting.h"

namespace {

constexpr double kLongestPiece = 1.5 * Gk_Def::VELMPI;

/// A circle is poorly fixed by three points when the last is nearer to the first than this share of the middle one's
/// distance.
constexpr double kLeastChordRatio = 0.1;

VELMLineDef3D bisector(const VELMPoint3D& from, const VELMPoint3D& to, const VELMPoint3D& normal) {
  const VELMPoint3D chord = to - from;
  return {from + chord / 2, chord.VectorProduct(normal)};
}

}  // namespace

double VELMEllipseUtil::mapAngle(double angle, const Gk_Domain& range) {
  const double excess = range.length() / (kLongestPiece + Gk_Def::FuzzPos);
  if (!(excess > 1)) return std::tan((angle - range.locate(0.5)) / 2);

  const double pieces = std::exp2(std::ceil(std::log2(excess)));
  const double piece = range.length() / pieces;
  const double before = std::clamp(std::ceil((angle - Gk_Def::FuzzPos - range.low()) / piece) - 1, 0.0, pieces - 1);
  const double middle = range.low() + (before + 0.5) * piece;
  return before * 2 * std::tan(piece / 4) + std::tan((angle - middle) / 2);
}

VELMEllipse3DHandle VELMEllipseUtil::fitCircle(const VELMPoint3D& normal, const VELMPoint3D& first,
                                               const VELMPoint3D& second, const VELMPoint3D& third,
                                               const VELMSnapper3D* snapper) {
  VELMPoint3D axis = normal;
  if (snapper) snapper->snapUnitVector(&axis);
  const double bend = (second - first).Normalize().VectorProduct((third - second).Normalize()) * axis;
  if (!(std::abs(bend) > Gk_Def::FuzzReal)) return {};

  VELMPoint3D center =
      VELMLineDef3D::intersectPlanarLines(axis, bisector(first, second, axis), bisector(second, third, axis));
  if (snapper) snapper->snapPoint(&center);
  const VELMPoint3D radius = first - center;
  return new VELMEllipse3D(center, radius, axis.VectorProduct(radius));
}

VELMEllipse3DHandle VELMEllipseUtil::fitCircle(const VELMPolygon3D& points, const VELMSnapper3D* snapper) {
  if (points.size() < 3) return {};
  const double tol = velm::detail::fitTolerance<3>(snapper);
  const VELMPoint3D& first = points[0];

  // The three points come from the first `count`, which leave out an end that returns to the start.
  int count = points.size();
  const auto returnsToStart = [&] {
    const double gap = first.DistanceTo(points[count - 1]);
    return gap < tol || gap < kLeastChordRatio * first.DistanceTo(points[count / 2]);
  };
  while (returnsToStart())
    if (--count < 3) return {};
  const VELMPoint3D& middle = points[count / 2];
  const VELMPoint3D& last = points[count - 1];

  // The normal's length is the chord times the middle point's height over it. A short chord alone makes no line.
  const VELMPoint3D normal = (middle - first).VectorProduct(last - middle);
  const double inLine = Gk_Def::FuzzPos * std::min(first.DistanceTo(last), 1.0);
  if (!VELM_CHECK(normal.Length() >= inLine, "VELMEllipseUtil",
                  "the points lie on one line, so no circle passes through them"))
    return {};
  const VELMEllipse3DHandle circle = fitCircle(normal.Normalize(), first, middle, last, snapper);
  return circle.IsValid() && velm::detail::passesThrough(*circle, points, tol) ? circle : VELMEllipse3DHandle();
}

VELMEllipse3DHandle VELMEllipseUtil::fitEllipse(const VELMPoint3D& /*point*/, const VELMPolygon3D& /*points*/,
                                                const VELMSnapper3D* /*snapper*/) {
  VELM_CHECK(false, "VELMEllipseUtil", "fitting an ellipse is not provided");
  return {};
}
