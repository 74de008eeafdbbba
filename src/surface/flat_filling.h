// How a surface fills a caller's derivative record: whatever its size, without allocating, and so that nothing of the
// record's earlier use remains.
#pragma once

#include <velm/surface/gk_flat.h>

#include <algorithm>

namespace velm::detail {

/// The body of an eval(): returns the point `derivative(0, 0)`, and sets every entry (i, j) of `flat`, which may be
/// null, to `derivative(i, j)`.
template <class Derivative>
VELMPoint3D evalInto(Gk_Flat3* flat, Derivative derivative) {
  const VELMPoint3D point = derivative(0, 0);
  if (!flat) return point;
  flat->forgetNormal();
  for (int i = 0; i < flat->size(); ++i)
    for (int j = 0; j < flat->size(); ++j) flat->setDerivative(i, j, i + j == 0 ? point : derivative(i, j));
  return point;
}

/// The common record of a point and its tangents, at once: when `flat` has size 2, sets its entries to the point,
/// Su, Sv and Suv, and returns true. A record of another size is left alone, for evalInto().
inline bool fillFirstOrder(Gk_Flat3& flat, const VELMPoint3D& point, const VELMPoint3D& su, const VELMPoint3D& sv,
                           const VELMPoint3D& suv) {
  return flat.setFirstOrder(point, su, sv, suv);
}

/// The quotient rule. Sets the entries (k, l) of `flat` with k below `rows`, l below `columns` and k + l up to `order`,
/// from the weighted points `homogeneous(k, l)`.
template <class Homogeneous>
void divideByWeight(Gk_Flat3& flat, int rows, int columns, int order, Homogeneous homogeneous) {
  const double weight = homogeneous(0, 0).GetWeight();
  // The point is divided as GetCoords() divides it; the derivatives take one reciprocal.
  const double inverse = weight == 0 ? 1 : 1 / weight;
#pragma GCC unroll 3
  for (int k = 0; k < rows; ++k) {
    const int count = std::min(columns, order - k + 1);
#pragma GCC unroll 3
    for (int l = 0; l < count; ++l) {
      VELMPoint3D sum = homogeneous(k, l).GetWeightedCoords();
      double kOverI = 1;
      for (int i = 0; i <= k; ++i) {
        double factor = kOverI;
        for (int j = 0; j <= l; ++j) {
          if (i + j > 0) sum -= flat.derivative(k - i, l - j) * (factor * homogeneous(i, j).GetWeight());
          if (j < l) factor = factor * (l - j) / (j + 1);
        }
        if (i < k) kOverI = kOverI * (k - i) / (i + 1);
      }
      flat.setDerivative(k, l, weight == 0 ? sum : k + l == 0 ? sum / weight : sum * inverse);
    }
  }
}

}  // namespace velm::detail
