// What the source files of the polynomial patch and the polynomial surface share. Each routine takes a direction, so
// that u and v are written once.
#pragma once

#include <velm/base/gk_domain.h>
#include <velm/poly/glib_pp_patch.h>

#include <memory>

#include "poly/power_basis.h"
#include "spline/net_line.h"

namespace velm::detail {

/// The name under which patches and surfaces report.
inline constexpr const char* kSurfaceSource = "glib_pp_surf";
inline constexpr int kSpaceDim = 3;

inline NetDirection across(NetDirection direction) {
  return direction == NetDirection::U ? NetDirection::V : NetDirection::U;
}

/// The parameter pair that has `param` in that direction and `other` across it.
inline VELMPoint2D pairOf(NetDirection direction, double param, double other) {
  return direction == NetDirection::U ? VELMPoint2D(param, other) : VELMPoint2D(other, param);
}

/// A view of the coefficients or Bezier points of a patch. The strides count numbers.
template <class Number>
struct PatchView {
  Number* data;
  int uDegree;
  int vDegree;
  int dim;
  std::ptrdiff_t uStride;
  std::ptrdiff_t vStride;

  int degree(NetDirection direction) const { return direction == NetDirection::U ? uDegree : vDegree; }
  /// The polynomial in that direction whose entries have index k across it.
  PolynomialView<Number> line(NetDirection along, int k) const {
    if (along == NetDirection::U) return {data + k * vStride, uDegree, dim, uStride};
    return {data + k * uStride, vDegree, dim, vStride};
  }
};

/// A block in the order of a patch's coefficients.
template <class Number>
PatchView<Number> uFastest(Number* data, int uDegree, int vDegree, int dim) {
  return {data, uDegree, vDegree, dim, dim, (uDegree + std::ptrdiff_t{1}) * dim};
}

inline PatchView<const double> coefficientsOf(const GLIB_PP_Patch& patch) {
  return uFastest(patch.GetCoeff(), patch.GetUDegree(), patch.GetVDegree(), patch.GetDim());
}

inline int degreeOf(const GLIB_PP_Patch& patch, NetDirection direction) {
  return coefficientsOf(patch).degree(direction);
}

inline Gk_Domain rangeOf(const GLIB_PP_Patch& patch, NetDirection direction) {
  if (direction == NetDirection::U) return {patch.GetUStartParam(), patch.GetUEndParam()};
  return {patch.GetVStartParam(), patch.GetVEndParam()};
}

inline GLIB_Point pointAt(const GLIB_PP_Arc& arc, double param) {
  return std::move(*std::unique_ptr<GLIB_Point>(arc.Eval(param)));
}

/// The arc of the patch at that value of the `fixed` direction.
GLIB_PP_Arc isoArc(const GLIB_PP_Patch& patch, NetDirection fixed, double param);

inline GLIB_PP_Arc startBoundary(const GLIB_PP_Patch& patch, NetDirection direction) {
  return isoArc(patch, direction, rangeOf(patch, direction).low());
}

inline GLIB_PP_Arc endBoundary(const GLIB_PP_Patch& patch, NetDirection direction) {
  return isoArc(patch, direction, rangeOf(patch, direction).high());
}

/// The first derivative in space, per unit of the local parameter. It is that of the projected point on a rational
/// patch, and a coordinate that the patch lacks is 0.
VELMPoint3D tangentOf(const GLIB_PP_Patch& patch, NetDirection along, const VELMPoint2D& uv);

/// Fills `bezier`, which has the patch's dimension and at least its degrees, with the Bezier points of the piece
/// between those values of the local parameters.
void writeBezierPoints(const GLIB_PP_Patch& patch, const GLIB_Interval& s, const GLIB_Interval& t,
                       PatchView<double> bezier);

}  // namespace velm::detail
