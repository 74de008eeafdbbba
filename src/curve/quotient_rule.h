#pragma once

#include <velm/curve/VELMCurveDerivatives.h>

#include <algorithm>

#include "spline/small_buffer.h"

namespace velm::detail {

/// Sets the first `count` entries of `record` to the point and derivatives of a rational curve, by Leibniz's rule.
/// `homogeneous(k)` gives the k-th derivative of the weighted point for k up to `order`; the higher ones are zero.
/// `count` is an int, or a constant that unrolls the loops.
template <int Dim, class Count, class Homogeneous>
void divideOutWeight(CurveDerivatives<Dim>& record, Count count, int order, Homogeneous homogeneous) {
  SmallBuffer<double, 32> weights(order + 1);
  double inverse = 1;
  for (int k = 0; k < count; ++k) {
    const WeightPointOf<Dim> weighted = k <= order ? homogeneous(k) : WeightPointOf<Dim>();
    if (k <= order) weights[k] = weighted.GetWeight();
    PointOf<Dim> rest = weighted.GetWeightedCoords();
    double binomial = k;
    for (int i = 1; i <= std::min(k, order); ++i) {
      rest -= record[k - i] * (binomial * weights[i]);
      binomial = binomial * (k - i) / (i + 1);
    }
    // A weight of 0 divides nothing, as in GetCoords(). The point is divided as GetCoords() divides it, and the
    // derivatives take one reciprocal.
    const double weight = weights[0] == 0 ? 1 : weights[0];
    if (k == 0) inverse = 1 / weight;
    record.setDerivative(k, k == 0 ? rest / weight : rest * inverse);
  }
}

}  // namespace velm::detail
