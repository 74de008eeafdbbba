// How a morph moves the parameter of a curve.
#pragma once

#include <velm/curve/VELMBaseCurve.h>

#include <algorithm>
#include <cmath>

namespace velm::detail {

/// Applies `morph` to `curve`, and gives the change that this makes to the curve's parameter about `u`: afterwards
/// the curve's point at change(u) is the image of its former point at u, and so on along the curve. The change is
/// the identity for a curve that keeps its points at their parameters (an ellipse, a B-spline, a wrapper, which keeps
/// its own), and a scaling for one whose parameter measures length: a line, or any view that shows a line's
/// parameter. It is found from the point and the tangent at u, before and after, so it holds for every kind.
inline Gk_LinMap applyFollowingParameter(VELMBaseCurve3D& curve, const VELMMorph3D& morph, double u) {
  VELMCurveDerivatives3D at(2);
  curve.eval(u, &at);
  const VELMPoint3D image = morph.mapPosition(at[0]), velocity = morph.mapDirection(at[1]);
  curve.apply(morph);

  curve.eval(u, &at);
  const double tol = Gk_Def::FuzzReal * std::max({1.0, image.Length(), velocity.Length()});
  if (at[0].IsWithinTolerance(image, tol) && at[1].IsWithinTolerance(velocity, tol)) return {};
  const double v = curve.invert(image, &at);
  const double scale = velocity * at[1] / at[1].LengthSquared();
  if (!(std::isfinite(scale) && std::isfinite(v) && scale != 0)) return {};
  return {scale, v - scale * u};
}

}  // namespace velm::detail
