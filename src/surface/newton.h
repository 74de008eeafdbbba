// Newton's method on the squared distance from a point to a surface.
#pragma once

#include <velm/base/gk_def.h>
#include <velm/surface/gk_basesurf.h>

#include <optional>

namespace velm::detail {

/// The size of a record that holds second derivatives.
inline constexpr int kNewtonFlatSize = 3;
inline constexpr int kMaxNewtonSteps = 50;

/// The step towards a stationary distance from `target`; none where the system is singular. That test is relative to
/// the tangents' lengths, so it means the same in any unit and for any scale of the parameters.
inline std::optional<VELMPoint2D> newtonStep(const Gk_Flat3& flat, const VELMPoint3D& target) {
  const VELMPoint3D gap = flat.location() - target, su = flat.uDeriv(), sv = flat.vDeriv();
  const double a11 = su * su + gap * flat.derivative(2, 0), a22 = sv * sv + gap * flat.derivative(0, 2);
  const double a12 = su * sv + gap * flat.derivative(1, 1);
  const double b1 = -(gap * su), b2 = -(gap * sv);
  const double det = a11 * a22 - a12 * a12;
  if (!(std::abs(det) > Gk_Def::FuzzReal * (su * su) * (sv * sv))) return std::nullopt;
  return VELMPoint2D((b1 * a22 - b2 * a12) / det, (b2 * a11 - b1 * a12) / det);
}

/// Iterates from `uv`. `eval(uv, flat)` fills the record, which is made of size 3 first, and `confine(uv)` gives the
/// pair to go on from after a step.
template <class Eval, class Confine>
VELMPoint2D iterateNewton(const VELMPoint3D& target, VELMPoint2D uv, Gk_Flat3& flat, Eval eval, Confine confine) {
  if (flat.size() != kNewtonFlatSize) flat = Gk_Flat3(kNewtonFlatSize);
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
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
