// The pieces of a curve, or the rows of a surface, that a parameter range covers.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace velm::detail {

/// How far a piece of this length reaches beyond its ends: by `tol`, but never so far that it loses its shape.
inline double reachOf(double length, double tol) { return std::min(tol, length / 1000); }

/// The part of piece `index` between two values of its local parameter.
struct PieceCut {
  int index;
  double t0;
  double t1;
};

struct PieceRun {
  std::vector<PieceCut> cuts;
  /// Increasing from one end of the range to the other; cut i lies between knots i and i + 1.
  std::vector<double> knots;

  /// The multiplicities that string Bezier segments of that degree into a clamped spline.
  std::vector<int> bezierMults(int degree) const;
};

/// The run from u0 to u1 over the pieces between consecutive `breaks`. An end of the range that passes a break by a
/// mere rounding makes no cut of its own.
///
/// A closed chain repeats in both directions; an open one continues its first and last pieces. There are no cuts for
/// a range that is empty, reversed or not finite, or that goes round more than a hundred times.
PieceRun piecesOver(std::span<const double> breaks, bool closed, double u0, double u1);

}  // namespace velm::detail
