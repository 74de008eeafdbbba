/*
 * Restricts a base surface to a span of its parameters. Evaluation first sticks the parameters to
 * the span. Inversion is left to the base, whose answer settle() then shifts by whole periods
 * towards the span, sticks to it and evaluates again.
 */
#include <velm/surface/gk_boundedsurface.h>

namespace {

/// The principal range of direction d if the surface closes over it at `uv`, which one with an open profile does not.
Gk_Domain periodAt(const Gk_BaseSurface3& surface, const VELMPoint2D& uv, int d) {
  const Gk_Domain range = d == 0 ? surface.uPrincipalRange() : surface.vPrincipalRange();
  VELMPoint2D start = uv, end = uv;
  start[d] = range.low();
  end[d] = range.high();
  // A bounded range alone does not prove that the surface closes, so the points at both ends are
  // compared, with the other coordinate kept as in `uv`.
  const bool closes = range.isBounded() && surface.eval(start).IsWithinTolerance(surface.eval(end), Gk_Def::FuzzPos);
  return closes ? range : Gk_Domain();
}

/// Coordinate d of `uv`, moved by whole periods as near to `bounds` as it gets.
double towardsBounds(const Gk_BaseSurface3& surface, const VELMPoint2D& uv, int d, const Gk_Domain& bounds) {
  const double period = bounds.isContained(uv[d]) ? 0 : periodAt(surface, uv, d).length();
  // Rounding picks the period nearest the middle of the bounds. With a period of 10 and bounds
  // from 12 to 16, a coordinate of 3 gives (3 - 14) / 10 = -1.1, rounds to -1 and moves to 13.
  return period > 0 ? uv[d] - period * std::round((uv[d] - bounds.locate(0.5)) / period) : uv[d];
}

Gk_Domain periodWithin(const Gk_Domain& bounds, const Gk_Domain& period) {
  // Both ends of the period must be ends of the bounds. For a period from 0 to 10, bounds from 5
  // to 15 do not count, although they are as long.
  const bool whole = period.isBounded() && bounds.isBoundary(period.low()) && bounds.isBoundary(period.high());
  return whole ? bounds : Gk_Domain();
}

}  // namespace

VELMPoint3D Gk_BoundedSurface3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  return m_base->eval(m_span.stick(uv), flat);
}

VELMPoint2D Gk_BoundedSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  return settle(m_base->invert(point, flat), flat);
}

VELMPoint2D Gk_BoundedSurface3::invertNewton(const VELMPoint3D& point, Gk_Flat3* flat, const VELMPoint2D& start) const {
  return settle(m_base->invertNewton(point, flat, start), flat);
}

VELMPoint2D Gk_BoundedSurface3::settle(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const VELMPoint2D inside =
      m_span.stick({towardsBounds(*m_base, uv, 0, uSpan()), towardsBounds(*m_base, uv, 1, vSpan())});
  // The base filled the record at its own foot, which may lie elsewhere, so it is filled again to
  // match the returned parameters.
  if (flat) eval(inside, flat);
  return inside;
}

Gk_Domain Gk_BoundedSurface3::uPrincipalRange() const { return periodWithin(uSpan(), m_base->uPrincipalRange()); }

Gk_Domain Gk_BoundedSurface3::vPrincipalRange() const { return periodWithin(vSpan(), m_base->vPrincipalRange()); }
