// What the surfaces with an angle for a parameter have in common.
#pragma once

#include <velm/surface/gk_basesurf.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace velm::detail {

/// The coefficients of `offset` in the axes x, y and z, which need not be at right angles. Zero if they lie in a plane.
inline VELMPoint3D coordinatesOf(const VELMPoint3D& offset, const VELMPoint3D& x, const VELMPoint3D& y,
                                 const VELMPoint3D& z) {
  const VELMAffine3D frame = VELMAffine3D::FromColumns({x, y, z});
  return frame.determinant() == 0 ? VELMPoint3D() : frame.inverse() * offset;
}

/// The length of (x, y), by the square root of the sum of squares where that neither overflows nor underflows.
inline double planarLength(double x, double y) {
  const double square = x * x + y * y;
  return square >= std::numeric_limits<double>::min() && square < INFINITY ? std::sqrt(square) : std::hypot(x, y);
}

/// The candidate that evaluates nearest to `point`, with `flat` filled there. Rounding does not decide: a later
/// candidate must be nearer by more than `Gk_Def::FuzzReal`.
inline VELMPoint2D nearestCandidate(const Gk_BaseSurface3& surface, const VELMPoint3D& point, Gk_Flat3* flat,
                                    std::initializer_list<VELMPoint2D> candidates) {
  VELMPoint2D nearest = *candidates.begin();
  double least = INFINITY;
  for (const VELMPoint2D& uv : candidates) {
    const double distance = surface.eval(uv, nullptr).DistanceTo(point);
    if (distance < least - Gk_Def::FuzzReal) {
      nearest = uv;
      least = distance;
    }
    if (least <= Gk_Def::FuzzReal) break;
  }
  if (flat) surface.eval(nearest, flat);
  return nearest;
}

}  // namespace velm::detail
