// The knots of the flat B-spline records, and their removal. One routine serves a curve, whose control entries are
// points, and a surface, whose entries are whole rows.
#pragma once

#include <velm/spline/gk_partition.h>

#include <span>
#include <vector>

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
  int dim;     ///< the coordinates of a point
  int points;  ///< the points of an entry, which stand together
  double tol;  ///< how far each point may miss, this distance included; a strict test takes the next lower number
  int fixedEntries = 1;  ///< how many entries at either end must stay as they are
};

/// Removes up to `wanted` of the s copies of the knot u, the last of which is `knots[r]`, and tells how many went.
/// `knots` is the full vector of `count` entries; both arrays are closed up towards their fronts.
///
/// This is algorithm A5.8 of Piegl and Tiller's The NURBS Book. Knots that are not inside the domain stay.
int RemoveCurveKnot(const RemovalRule& rule, int count, double* knots, double* entries, double u, int r, int wanted,
                    int s);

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

  /// Removes up to `wanted` copies of distinct knot i, and with the last copy the knot itself.
  void removeCopies(int i, int wanted, const RemovalReports& reports) const;
  /// Brings every knot, from the first to the last, as near to multiplicity 1 as the tolerance allows. Linear time.
  void removeExtraCopies() const;
};

}  // namespace velm::detail
