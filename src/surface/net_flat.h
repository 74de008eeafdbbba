#pragma once

#include <velm/base/gk_error.h>

#include "spline/net_kernel.h"
#include "surface/flat_filling.h"

namespace velm::detail {

/// Whether a net's homogeneous point can be divided out: a weight of 0 is a point at infinity, with no Cartesian
/// derivatives. Reported as a record's own division of homogeneous derivatives reports it.
inline bool hasCartesianDerivatives(double weight) {
  return VELM_CHECK(weight != 0, "gk_surfdir", 150,
                    "a rational net has a weight of 0 here, where its point and derivatives have no value");
}

// The derivatives of total order below `size` for nets of those degrees (see NetPatch). `size` is the record's, as an
// int or as a constant that unrolls the loops. Each pair of degrees is a function of its own, so that the inner loop
// of a caller that evaluates one net stays small. Returns false, with `flat` as it was, where the weight is 0.
template <int kUDegree, int kVDegree, class Size>
[[gnu::flatten, gnu::noinline]] bool fillFlat(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat,
                                              Size size) {
  const NetDerivatives<kUDegree, kVDegree> homogeneous(net, uv, size - 1);
  if (!hasCartesianDerivatives(homogeneous(0, 0).GetWeight())) return false;
  flat.forgetNormal();
  divideByWeight(flat, size, size, size - 1, [&](int k, int l) { return homogeneous(k, l); });
  return true;
}

// The usual record of size 3 for nets of those degrees: the homogeneous sums of one pass over the patch's points, and
// the quotient rule worked on bare coordinates in divideByWeight()'s order.
template <int kUDegree, int kVDegree>
[[gnu::flatten, gnu::noinline]] void fillSecondOrder(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv,
                                                     Gk_Flat3& flat) {
  // Half of a homogeneous point: x and y, or z and the weight.
  using Pair = double __attribute__((vector_size(2 * sizeof(double))));
  // The second derivatives of the basis of degree 1, which has none of its own.
  static constexpr double kNone[2] = {};
  const NetPatch<kUDegree, kVDegree> patch(net, uv, 2);
  const auto& u = patch.u();
  const auto& v = patch.v();
  const double *u0 = u.row(0), *u1 = u.row(1), *u2 = u.order() > 1 ? u.row(2) : kNone;
  const double *v0 = v.row(0), *v1 = v.row(1), *v2 = v.order() > 1 ? v.row(2) : kNone;
  // sKL[h] is half h of the homogeneous derivative of order K in u and L in v.
  Pair s00[2]{}, s10[2]{}, s01[2]{}, s20[2]{}, s11[2]{}, s02[2]{};
  for (int r = 0; r <= u.degree(); ++r) {
    const VELMWeightPoint3D* points = patch.row(r);
    Pair a0[2]{}, a1[2]{}, a2[2]{};
    for (int c = 0; c <= v.degree(); ++c) {
      for (int h = 0; h < 2; ++h) {
        const Pair half = {points[c][2 * h], points[c][2 * h + 1]};
        a0[h] += half * v0[c];
        a1[h] += half * v1[c];
        a2[h] += half * v2[c];
      }
    }
    for (int h = 0; h < 2; ++h) {
      s00[h] += a0[h] * u0[r];
      s01[h] += a1[h] * u0[r];
      s02[h] += a2[h] * u0[r];
      s10[h] += a0[h] * u1[r];
      s11[h] += a1[h] * u1[r];
      s20[h] += a0[h] * u2[r];
    }
  }
  const auto at = [](const Pair* sum, int i) { return sum[i / 2][i % 2]; };
  const double weight = at(s00, 3);
  if (!hasCartesianDerivatives(weight)) return;
  const double inverse = 1 / weight, w10 = at(s10, 3), w01 = at(s01, 3);
  VELMPoint3D point, su, sv, suu, suv, svv;
  for (int i = 0; i < 3; ++i) {
    point[i] = at(s00, i) / weight;
    su[i] = (at(s10, i) - point[i] * (1 * w10)) * inverse;
    sv[i] = (at(s01, i) - point[i] * (1 * w01)) * inverse;
    suv[i] = (at(s11, i) - su[i] * (1 * w01) - sv[i] * (1 * w10) - point[i] * (1 * at(s11, 3))) * inverse;
    suu[i] = (at(s20, i) - su[i] * (2 * w10) - point[i] * (1 * at(s20, 3))) * inverse;
    svv[i] = (at(s02, i) - sv[i] * (2 * w01) - point[i] * (1 * at(s02, 3))) * inverse;
  }
  flat.forgetNormal();
  flat.setDerivative(0, 0, point);
  flat.setDerivative(1, 0, su);
  flat.setDerivative(0, 1, sv);
  flat.setDerivative(1, 1, suv);
  flat.setDerivative(2, 0, suu);
  flat.setDerivative(0, 2, svv);
  for (const auto& [k, l] : {std::pair{1, 2}, {2, 1}, {2, 2}}) flat.setDerivative(k, l, {});
}

template <class Size>
void evalNetInto(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat, Size size) {
  const bool filled = withNetDegrees(net, [&](auto uDegree, auto vDegree) {
    return fillFlat<decltype(uDegree)::value, decltype(vDegree)::value>(net, uv, flat, size);
  });
  if (!filled) return;
  for (int k = 1; k < size; ++k)
    for (int l = size - k; l < size; ++l) flat.setDerivative(k, l, {});
}

/// Fills a record of size n with the net's Cartesian derivatives of total order below n, and zeros beyond. Where the
/// weight is 0, reports it and leaves the record as it was, as Gk_Flat3::extractDeriv() does.
inline void evalNetInto(const VELMBSplineNetDef3D& net, const VELMPoint2D& uv, Gk_Flat3& flat) {
  if (flat.size() == 3)
    return withNetDegrees(net, [&](auto uDegree, auto vDegree) {
      fillSecondOrder<decltype(uDegree)::value, decltype(vDegree)::value>(net, uv, flat);
    });
  evalNetInto(net, uv, flat, flat.size());
}

}  // namespace velm::detail
