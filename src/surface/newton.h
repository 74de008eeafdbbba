// Newton's method on the squared distance from a point to a surface.
#pragma once

#include <velm/base/gk_def.h>
#include <velm/surface/gk_basesurf.h>

#include <optional>

#include "numerics/limits.h"

namespace velm::detail {

/// The size of a record that holds second derivatives.
inline constexpr int kNewtonFlatSize = 3;

/// Half the squared distance from `target` around the pair of `flat`, to second order in the step: its slope, and its
/// curvature, which is that of the tangents (Gauss and Newton's part) plus that of the surface along the gap.
struct DistanceSystem {
  VELMPoint2D slope;
  VELMPoint2D tangentSquares;
  double tangentProduct;
  VELMPoint2D bending;
  double mixedBending;

  VELMPoint2D pure() const { return tangentSquares + bending; }
  double mixed() const { return tangentProduct + mixedBending; }
};

inline DistanceSystem distanceSystem(const Gk_Flat3& flat, const VELMPoint3D& target) {
  const VELMPoint3D gap = flat.location() - target, su = flat.uDeriv(), sv = flat.vDeriv();
  return {{gap * su, gap * sv},
          {su * su, sv * sv},
          su * sv,
          {gap * flat.derivative(2, 0), gap * flat.derivative(0, 2)},
          gap * flat.derivative(1, 1)};
}

/// Where the quadratic with this slope and these curvatures is stationary, given its determinant, which is not 0.
inline VELMPoint2D stationaryStep(const VELMPoint2D& slope, const VELMPoint2D& pure, double mixed, double det) {
  return VELMPoint2D(mixed * slope[1] - pure[1] * slope[0], mixed * slope[0] - pure[0] * slope[1]) / det;
}

/// The step towards a stationary distance from `target`; none where the system is singular. That test is relative to
/// the tangents' lengths, so it means the same in any unit and for any scale of the parameters.
inline std::optional<VELMPoint2D> newtonStep(const Gk_Flat3& flat, const VELMPoint3D& target) {
  const DistanceSystem system = distanceSystem(flat, target);
  const VELMPoint2D pure = system.pure(), slope = system.slope;
  const double mixed = system.mixed();
  const double det = pure[0] * pure[1] - mixed * mixed;
  if (!(std::abs(det) > Gk_Def::FuzzReal * system.tangentSquares[0] * system.tangentSquares[1])) return std::nullopt;
  return stationaryStep(slope, pure, mixed, det);
}

/// Iterates from `uv`. `eval(uv, flat)` fills the record, which is made of size 3 first, and `confine(uv)` gives the
/// pair to go on from after a step.
template <class Eval, class Confine>
VELMPoint2D iterateNewton(const VELMPoint3D& target, VELMPoint2D uv, Gk_Flat3& flat, Eval eval, Confine confine) {
  if (flat.size() != kNewtonFlatSize) flat = Gk_Flat3(kNewtonFlatSize);
  for (int i = 0; i < limits::kNewtonSteps; ++i) {
    eval(uv, flat);
    if (flat.location().IsWithinTolerance(target, Gk_Def::FuzzReal)) break;
    const std::optional<VELMPoint2D> step = newtonStep(flat, target);
    if (!step) break;
    const VELMPoint2D next = confine(uv + *step);
    if (!next.IsFinite() || std::abs(next[0] - uv[0]) + std::abs(next[1] - uv[1]) <= Gk_Def::FuzzReal) break;
    uv = next;
  }
  return uv;
}

/// Ends an inversion that iterates. As after Newton's method, `flat` becomes of size 3, and is filled at `uv`.
inline VELMPoint2D finishInversion(const Gk_BaseSurface3& surface, const VELMPoint2D& uv, Gk_Flat3* flat) {
  if (!flat) return uv;
  *flat = Gk_Flat3(kNewtonFlatSize);
  surface.eval(uv, flat);
  return uv;
}

}  // namespace velm::detail
