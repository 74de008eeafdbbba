#pragma once

#include "spline/net_kernel.h"
#include "surface/flat_filling.h"

namespace velm::detail {

// The derivatives of total order below `size` for nets of those degrees (see NetPatch). `size` is the record's, as an
// int or as a constant that unrolls the loops. Each pair of degrees is a function of its own, so that the inner loop
// of a caller that evaluates one net stays small.
template <int kUDegree, int kVDegree, class Size>
[[gnu::flatten, gnu::noinline]] void fillFlat(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat,
                                              Size size) {
  const NetDerivatives<kUDegree, kVDegree> homogeneous(net, uv, size - 1);
  flat.forgetNormal();
  divideByWeight(flat, size, size, size - 1, [&](int k, int l) { return homogeneous(k, l); });
}

template <class Size>
void evalNetInto(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat, Size size) {
  withNetDegrees(net, [&](auto uDegree, auto vDegree) {
    fillFlat<decltype(uDegree)::value, decltype(vDegree)::value>(net, uv, flat, size);
  });
  for (int k = 1; k < size; ++k)
    for (int l = size - k; l < size; ++l) flat.setDerivative(k, l, {});
}

/// Fills a record of size n with the net's Cartesian derivatives of total order below n, and zeros beyond.
inline void evalNetInto(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat) {
  if (flat.size() == 3) return evalNetInto(net, uv, flat, std::integral_constant<int, 3>());
  evalNetInto(net, uv, flat, flat.size());
}

}  // namespace velm::detail
