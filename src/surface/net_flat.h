#pragma once

#include "spline/net_kernel.h"
#include "surface/flat_filling.h"

namespace velm::detail {

// `size` is the record's, as an int or as a constant that unrolls the loops.
template <class Size>
[[gnu::flatten]] void evalNetInto(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat, Size size) {
  withNetDegrees(net, [&](auto uDegree, auto vDegree) {
    const NetDerivatives<decltype(uDegree)::value, decltype(vDegree)::value> homogeneous(net, uv, size - 1);
    flat.forgetNormal();
    divideByWeight(flat, size, size, size - 1, [&](int k, int l) { return homogeneous(k, l); });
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
