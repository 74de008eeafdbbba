#pragma once

namespace velm::detail {

/// Turns the p + 1 control entries of one knot span, in place, into the Bezier entries of its piece from `low` to
/// `high`: de Boor's scheme, once for each end. `knots` are the p knots on either side of the span, and
/// `move(i, other, share)` takes entry i that share of the way to another.
template <class Move>
void cutToBezierPiece(int p, const double* knots, double low, double high, Move move) {
  const auto step = [&](int i, int other, double gap, double width) {
    if (gap != 0) move(i, other, gap / width);
  };
  for (int r = 1; r <= p; ++r)
    for (int i = 0; i <= p - r; ++i) step(i, i + 1, low - knots[i + r - 1], knots[i + p] - knots[i + r - 1]);
  for (int r = 1; r <= p; ++r)
    for (int i = p; i >= r; --i) step(i, i - 1, knots[p + i - r] - high, knots[p + i - r] - low);
}

}  // namespace velm::detail
