/*
 * Builds the boundary of a bounded surface from up to four arcs, one for each side of its
 * parameter rectangle. A Side describes the step from one corner to the next; sides at infinity
 * and sides that shrink to a pole are passed over. For the rest, arcAlong() cuts the curve with
 * Gk_IsoLineCallback3, trims it to the side and turns it so that the arcs follow one another in
 * corner order.
 */
#include <velm/base/gk_error.h>
#include <velm/surface/gk_isoparametricrect.h>

#include <optional>

#include "surface/iso_line_callback.h"

namespace {

/// The side of a rectangle from one corner to the next.
struct Side {
  // Sides 0 and 2 hold v and sides 1 and 3 hold u; 2 and 3 run downwards. A side exists if the
  // range of the held coordinate is finite. isIsoU() reads `constant`, which must therefore stay
  // the first member.
  Side(const Gk_Span& span, int corner)
      : constant(corner % 2 == 0 ? 1 : 0),
        descending(corner > 1),
        start(span.corner(corner)),
        along(isIsoU() ? span.vDomain() : span.uDomain()),
        exists((isIsoU() ? span.uDomain() : span.vDomain()).isFinite()) {}

  bool isIsoU() const { return constant == 0; }

  int constant;  ///< the index of the coordinate that does not vary
  bool descending;
  VELMPoint2D start;
  Gk_Domain along;
  bool exists;
};

// The second test finds a pole that is listed whole periods away from the side.
bool liesOn(const Gk_SurfacePole& pole, const Side& side, const Gk_BaseSurface3& surface) {
  if (pole.uOrVFlag() == side.isIsoU()) return false;
  if (Gk_Func::equal(side.start[side.constant], pole.getStartParam()[side.constant], Gk_Def::FuzzReal)) return true;
  // The end points alone would not do: a full circle also starts and ends at one point. The place
  // at 0.3 tells it from a side that stays at the pole.
  return std::ranges::all_of(std::array{0.0, 0.3, 1.0}, [&](double fraction) {
    VELMPoint2D uv = side.start;
    uv[1 - side.constant] = side.along.locate(fraction);
    return surface.eval(uv).IsWithinTolerance(pole.getPoint(), Gk_Def::FuzzPos);
  });
}

std::optional<Gk_Arc3> arcAlong(const Side& side, const Gk_BaseSurface3& surface) {
  velm::detail::Gk_IsoLineCallback3 visitor(side.start[side.constant], side.isIsoU());
  surface.traverse(&visitor);
  VELMCurve3DHandle curve = visitor.curve();
  if (!curve.IsValid()) return std::nullopt;

  const Gk_LinMap toCurve = visitor.toCurve();
  Gk_Domain range = side.along.isBounded() ? Gk_Domain(side.along).apply(toCurve) : curve->principalRange();
  if (!range.isFinite() || range.isDegenerate()) return std::nullopt;
  // A falling side under a reversing map already has the curve running the right way, so the curve
  // is turned when just one of the two holds. Turning replaces t by -t, and the range [2, 5]
  // becomes [-5, -2].
  if (side.descending != toCurve.isReversing()) {
    curve->negate();
    range.apply({-1, 0});
  }
  return Gk_Arc3(curve, {range.low(), range.high()});
}

}  // namespace

Gk_IsoParametricRect::Gk_IsoParametricRect(const Gk_BoundedSurface3Handle& surface) : m_surface(surface) {
  if (!VELM_CHECK(surface.IsValid(), "gk_isoparametricrect",
                  "an iso-parametric rectangle needs a surface, and the handle given is empty"))
    return;
  const Gk_Span span(surface->uSpan(), surface->vSpan());
  const VELMDynamicArray<Gk_SurfacePole> poles = surface->getPoles();
  for (int corner = 0; corner < 4; ++corner) {
    const Side side(span, corner);
    const auto isOnSide = [&](const Gk_SurfacePole& pole) { return liesOn(pole, side, *surface); };
    if (!side.exists || std::ranges::any_of(poles, isOnSide)) continue;
    if (const std::optional<Gk_Arc3> arc = arcAlong(side, *surface)) m_boundary.add(*arc);
  }
}
