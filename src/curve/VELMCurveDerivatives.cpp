/*
 * Holds a curve's point and its successive derivatives, and converts them between parameters or
 * from weighted to ordinary coordinates. Entry 0 is the point, and entry k the k-th derivative.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMCurveDerivatives.h>

#include "curve/quotient_rule.h"

namespace velm::detail {

template <int Dim>
CurveDerivatives<Dim>::CurveDerivatives(const VELMDynamicArray<Point>& entries) : CurveDerivatives(entries.size()) {
  for (int k = 0; k < size(); ++k) entry(k) = entries[k];
}

template <int Dim>
void CurveDerivatives<Dim>::apply(const Gk_LinMap& map) {
  const double rate = 1 / map.scale();
  double factor = 1;
  // The factor is updated before it is used, so entry k is divided by the scale to the power k:
  // scale 2 gives 1/2, 1/4, 1/8. The scale must not be 0.
  for (int k = 1; k < size(); ++k) entry(k) *= factor *= rate;
}

template <int Dim>
void CurveDerivatives<Dim>::extractDeriv(const VELMDynamicArray<WeightPointOf<Dim>>& homogeneous) {
  VELM_CHECK(homogeneous.size() <= size(), Dim == 2 ? "VELMCurveDerivatives2D" : "VELMCurveDerivatives3D",
             "the derivative record is too small for the derivatives given, and keeps the first ones only");
  // Cutting off the higher orders does not spoil the lower ones, since by the quotient rule a
  // derivative depends only on orders up to its own.
  const int count = std::min(homogeneous.size(), size());
  divideOutWeight(*this, count, count - 1, [&](int k) { return homogeneous[k]; });
}

template <int Dim>
void CurveDerivatives<Dim>::dump(VELMStreamFormatter& out) const {
  out << out.margin() << (Dim == 2 ? "VELMCurveDerivatives2D : " : "VELMCurveDerivatives3D : ") << size() << out.endl();
  for (int k = 0; k < size(); ++k) out << derivative(k) << out.endl();
}

template class CurveDerivatives<2>;
template class CurveDerivatives<3>;

}  // namespace velm::detail
