// The knots of the flat B-spline records, and their removal. One routine serves a curve, whose control entries are
// points, and a surface, whose entries are whole rows.
#pragma once

#include <velm/spline/gk_partition.h>

#include <span>
#include <vector>

#include "numerics/budget.h"

namespace velm::detail {

/// Distinct knots with their multiplicities. The records hold either the usual full vector, where a clamped end has
/// multiplicity `degree + 1`, or one without its outermost knots as Gk_Partition does; the number of control entries
/// tells which.
struct FlatKnots {
  int degree;
  std::span<const double> values;
  std::span<const int> mults;

  /// Every copy of every knot; `clamp` adds one at each end whose multiplicity is not `degree + 1`. The caller
  /// releases the array with delete[]. Null, and a report, for more than Gk_Partition::kMaxListedKnots.
  double* newKnotVector(bool clamp) const;
  /// The partition of a definition with that many control entries.
  Gk_Partition partition(int entryCount) const;
};

/// What knot removal must know beside the knots and the numbers of the control entries.
struct RemovalRule {
  int degree;
  int dim;        ///< the coordinates of a point, the weight included
  int points;     ///< the points of an entry, which stand together
  double tol;     ///< how far the shape may move, this distance included; a strict test takes the next lower number
  bool rational;  ///< the last coordinate of a point is its weight, which is multiplied in
  int fixedEntries = 1;  ///< how many entries at either end must stay as they are
};

class MoveBounds;

/// A spline as it stood before some removals, which they are measured against.
struct RemovalReference {
  std::vector<double> knots;  ///< the full vector
  std::vector<double> entries;
  int count = 0;
  /// If given, the work that the removals' samples of the shape may still take; a copy whose measure could take more
  /// stays.
  Budget* work = nullptr;
  /// If given, the bounds of the removals so far, each over its own stretch, which a removal elsewhere need not count.
  MoveBounds* bounds = nullptr;
};

/// Removes up to `wanted` of the s copies of the knot u, the last of which is `knots[r]`, and tells how many went.
/// `knots` is the full vector of `count` entries; both arrays are closed up towards their fronts.
///
/// A copy goes only while the shape in Cartesian space stays within `budget` of `reference`, or of the spline as it
/// was given when that is null: a curve as it is, and the surface of rows of a net by a bound that holds for every
/// second direction. `worst` grows to the greatest distance that a removal that went brought about.
///
/// The copies are solved for by algorithm A5.8 of Piegl and Tiller's The NURBS Book. Knots that are not inside the
/// domain stay.
int RemoveCurveKnot(const RemovalRule& rule, int count, double* knots, double* entries, double u, int r, int wanted,
                    int s, const RemovalReference* reference, double budget, double& worst);

/// Where a record reports a removal that cannot be meant.
struct RemovalReports {
  const char* source;
  int pastTheInnerKnots;
  int tooManyCopies;
  int beforeTheInnerKnots;
};

/// The arrays of a record, for removals that keep them consistent. Knots that are not well formed all stay, and so do
/// those whose removal would disturb the repeated entries of an unclamped periodic spline.
struct FlatSpline {
  RemovalRule rule;
  bool periodic;
  std::vector<double>& values;
  std::vector<int>& mults;
  std::vector<double>& entries;
  int& count;  ///< of the entries
  /// How far earlier removals may have moved the shape; the tolerance bounds this and each further removal together.
  double& moved;

  /// Removes up to `wanted` copies of distinct knot i, and with the last copy the knot itself.
  void removeCopies(int i, int wanted, const RemovalReports& reports) const;
  /// Removes every copy of every inner knot, from the first to the last, while the tolerance allows. Its work grows
  /// with the counts of entries, of their points and with the degree, never with their values: the work of the
  /// samples of the shape that it may take is bounded by limits::kKnotSweepWork, and once that is spent the copies
  /// that would need more stay, so the shape stays within the tolerance in any case.
  void removeExtraCopies() const;
};

}  // namespace velm::detail
