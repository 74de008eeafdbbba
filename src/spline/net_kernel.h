// The evaluation of a net definition, inline and without allocation. All results are homogeneous, and data that
// cannot be evaluated throws Gk_Exception "Bad data".
#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

#include "spline/basis_kernel.h"

namespace velm::detail {

/// The kernel for one direction of a net: the copy for its degree, or for a degree that has no copy of the net's
/// loops, the rows of the copy for the partition's own degree.
template <int kDegree>
using NetBasis = std::conditional_t<kDegree == kAnyDegree, BasisRows, BasisOf<kDegree>>;

/// The control points that count at one parameter pair, with the basis functions that weigh them. The degrees, when
/// they are not kAnyDegree, are those of the net, known at compile time (see BasisOf).
template <int kUDegree = kAnyDegree, int kVDegree = kAnyDegree>
class NetPatch {
 public:
  NetPatch(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv)
      : m_columns(def.vSize()),
        m_u(carrying(def.uKnots(), def.uSize()), uv[0]),
        m_v(carrying(def.vKnots(), m_columns), uv[1]),
        m_rows(&def.controlNet()[m_u.firstEntry()]) {}
  /// With the derivatives of the basis up to `order`.
  NetPatch(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv, int order)
      : m_columns(def.vSize()),
        m_u(carrying(def.uKnots(), def.uSize()), uv[0], order),
        m_v(carrying(def.vKnots(), m_columns), uv[1], order),
        m_rows(&def.controlNet()[m_u.firstEntry()]) {}

  const NetBasis<kUDegree>& u() const { return m_u; }
  const NetBasis<kVDegree>& v() const { return m_v; }
  /// The v().degree() + 1 points that u function r weighs.
  const VELMWeightPoint3D* row(int r) const {
    if (m_rows[r].size() != m_columns) throwBadData();
    return m_rows[r].begin() + m_v.firstEntry();
  }

 private:
  int m_columns;
  NetBasis<kUDegree> m_u;
  NetBasis<kVDegree> m_v;
  const VELMPolygonWeight3D* m_rows;
};

/// The highest degree in either direction of a net with a kernel of its own.
inline constexpr int kHighestUnrolledNetDegree = 3;

/// Calls `work` with two std::integral_constant<int, D>, for u and v, each as withBasisDegree() gives it, and returns
/// what it returns.
template <class Work>
[[gnu::always_inline]] inline decltype(auto) withNetDegrees(const VELMBSplineNetDef3D& def, Work&& work) {
  return withBasisDegree<kHighestUnrolledNetDegree>(def.uKnots().degree(), [&](auto u) {
    return withBasisDegree<kHighestUnrolledNetDegree>(def.vKnots().degree(), [&](auto v) { return work(u, v); });
  });
}

/// The homogeneous point of a net of those degrees (see NetPatch), or with `kCartesian` its Cartesian one, divided as
/// GetCoords() divides. Each pair of degrees is a function of its own, whose work the compiler sees whole.
template <bool kCartesian, int kUDegree, int kVDegree>
[[gnu::flatten, gnu::noinline]] auto patchPoint(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv) {
  // Half of a homogeneous point: x and y, or z and the weight.
  using Pair = double __attribute__((vector_size(2 * sizeof(double))));
  const NetPatch<kUDegree, kVDegree> patch(def, uv);
  const double *uFactors = patch.u().row(0), *vFactors = patch.v().row(0);
  Pair sum[2]{};
  for (int r = 0; r <= patch.u().degree(); ++r) {
    const VELMWeightPoint3D* points = patch.row(r);
    Pair alongV[2]{};
    for (int c = 0; c <= patch.v().degree(); ++c)
      for (int h = 0; h < 2; ++h) alongV[h] += Pair{points[c][2 * h], points[c][2 * h + 1]} * vFactors[c];
    for (int h = 0; h < 2; ++h) sum[h] += alongV[h] * uFactors[r];
  }
  if constexpr (kCartesian) {
    const double weight = sum[1][1] == 0 ? 1 : sum[1][1];
    const Pair xy = sum[0] / weight;
    return VELMPoint3D(xy[0], xy[1], sum[1][0] / weight);
  } else {
    return VELMWeightPoint3D({sum[0][0], sum[0][1], sum[1][0]}, sum[1][1], false);
  }
}

/// The homogeneous point at uv.
inline VELMWeightPoint3D netPoint(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv) {
  return withNetDegrees(def, [&](auto uDegree, auto vDegree) {
    return patchPoint<false, decltype(uDegree)::value, decltype(vDegree)::value>(def, uv);
  });
}

/// The Cartesian point at uv: netPoint(def, uv).GetCoords().
inline VELMPoint3D netCartesianPoint(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv) {
  return withNetDegrees(def, [&](auto uDegree, auto vDegree) {
    return patchPoint<true, decltype(uDegree)::value, decltype(vDegree)::value>(def, uv);
  });
}

/// The point and the partial derivatives up to a total order, for degrees as in NetPatch.
template <int kUDegree = kAnyDegree, int kVDegree = kAnyDegree>
class NetDerivatives {
 public:
  NetDerivatives(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv, int order)
      : NetDerivatives(NetPatch<kUDegree, kVDegree>(def, uv, order), std::max(order, 0)) {}

  /// The derivative of order k in u and l in v; zero when k + l is beyond the order that was asked for.
  VELMWeightPoint3D operator()(int k, int l) const {
    if (k > m_uOrder || l > m_vOrder) return {};
    const Sum& sum = m_sums[index(k, l)];
    return {{sum[0], sum[1], sum[2]}, sum[3], false};
  }

 private:
  using Sum = std::array<double, 4>;
  static constexpr std::size_t kInlineSize = 64;

  NetDerivatives(const NetPatch<kUDegree, kVDegree>& patch, int order)
      : m_uOrder(patch.u().order()), m_vOrder(patch.v().order()), m_sums(index(m_uOrder + 1, 0)) {
    std::fill_n(m_sums.data(), index(m_uOrder + 1, 0), Sum{});
    for (int r = 0; r <= patch.u().degree(); ++r) {
      const VELMWeightPoint3D* row = patch.row(r);
      for (int l = 0; l <= m_vOrder; ++l) {
        const VELMWeightPoint3D alongV = patch.v().combine(l, row);
        for (int k = 0; k <= std::min(m_uOrder, order - l); ++k)
          addTo(m_sums[index(k, l)], alongV * patch.u().row(k)[r]);
      }
    }
  }

  static void addTo(Sum& sum, const VELMWeightPoint3D& term) {
    sum = {sum[0] + term[0], sum[1] + term[1], sum[2] + term[2], sum[3] + term[3]};
  }
  std::ptrdiff_t index(int k, int l) const { return static_cast<std::ptrdiff_t>(k) * (m_vOrder + 1) + l; }

  int m_uOrder;
  int m_vOrder;
  SmallBuffer<Sum, kInlineSize> m_sums;
};

}  // namespace velm::detail
