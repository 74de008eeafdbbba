#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

#include "spline/basis_kernel.h"

namespace velm::detail {

/// For each of `count` control entries, the share of a shift by which it must move so that the point at t moves by
/// the whole shift, with the least movement in all. Entries that repeat across a periodic seam move as one.
inline std::vector<double> leastMovement(const Gk_Partition& knots, int count, bool periodic, double t) {
  const Basis basis(carrying(knots, count), t);
  const int degree = knots.degree();
  // One period holds as many entries as the domain holds knot steps.
  const int period =
      periodic ? std::clamp(knots.knotIndex(knots.end()) - knots.knotIndex(knots.begin()), 1, count) : count;
  std::vector<double> shares(count);
  for (int j = 0; j <= degree; ++j) shares[(basis.firstEntry() + j) % period] += basis.row(0)[j];
  const double sumOfSquares = std::inner_product(shares.begin(), shares.end(), shares.begin(), 0.0);
  for (int i = 0; i < count; ++i) shares[i] = i < period ? shares[i] / sumOfSquares : shares[i - period];
  return shares;
}

}  // namespace velm::detail
