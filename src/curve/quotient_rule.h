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

/// Sets the first three entries of `record` to the point and two derivatives of the rational curve whose weighted
/// control points `points` the `basis`, of order 2, weighs: the very numbers that combine() and divideOutWeight()
/// give, worked on bare coordinates.
template <int Dim, class Basis>
void fillPointAndTwoDerivatives(CurveDerivatives<Dim>& record, const Basis& basis, const WeightPointOf<Dim>* points) {
  constexpr int kSize = Dim + 1;
  double sums[3][kSize];
  for (int k = 0; k < 3; ++k) {
    const double* factors = basis.row(k);
    for (int c = 0; c < kSize; ++c) sums[k][c] = points[0][c] * factors[0];
    for (int j = 1; j <= basis.degree(); ++j)
      for (int c = 0; c < kSize; ++c) sums[k][c] += points[j][c] * factors[j];
  }
  const double *w = &sums[0][Dim], *w1 = &sums[1][Dim], *w2 = &sums[2][Dim];
  const double weight = *w == 0 ? 1 : *w, inverse = 1 / weight;
  PointOf<Dim> point, first, second;
  for (int c = 0; c < Dim; ++c) {
    point[c] = sums[0][c] / weight;
    first[c] = (sums[1][c] - point[c] * (1 * *w1)) * inverse;
    second[c] = (sums[2][c] - first[c] * (2 * *w1) - point[c] * (1 * *w2)) * inverse;
  }
  record.setDerivative(0, point);
  record.setDerivative(1, first);
  record.setDerivative(2, second);
}

}  // namespace velm::detail
