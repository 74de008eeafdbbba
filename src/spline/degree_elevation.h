#pragma once

#include "spline/knot_insertion.h"

namespace velm::detail {

/// Elevation stops here, far above any use, because its time grows with the cube of the degree.
constexpr int kMaxElevatedDegree = 256;

inline bool canElevate(int degree, int n) { return n >= 1 && degree >= 0 && n <= kMaxElevatedDegree - degree; }

/// The knots of `higher`, less those whose index is `skipped` modulo its degree, as a refinement of `knots`.
inline KnotPlan thinnedOut(const Gk_Partition& knots, const Gk_Partition& higher, int skipped) {
  const int q = higher.degree();
  const auto skippedUpTo = [=](int k) { return (k + q - skipped) / q; };
  KnotPlan plan(knots);
  for (int i = 0; i < knots.n_brk(); ++i)
    plan.raise(i, higher.mltp(i) - (skippedUpTo(higher.knotIndex(i)) - skippedUpTo(higher.knotIndex(i - 1))));
  return plan;
}

/// A clamped spline with its degree raised by one, to q.
///
/// A new entry is the mean of the q old blossoms that leave out one of its q knots. Leaving out every q-th knot of the
/// new vector gives a refinement of the old one, whose entries supply one such blossom to each new entry. Every step
/// is a convex combination, so close knots and high degrees lose no accuracy.
template <class List>
Spline<List> elevatedOnce(const Spline<List>& spline) {
  Gk_Partition higher = spline.knots.Copy();
  higher.raiseDegree();
  const int q = higher.degree(), count = higher.n_knots() - q + 1;
  std::vector<typename List::Entry> means;
  for (int skipped = 0; skipped < q; ++skipped) {
    const KnotPlan plan = thinnedOut(spline.knots, higher, skipped);
    const auto blossoms = refinedEntries(spline.entries, plan);
    for (int j = 0, i = 0, knotsSoFar = plan.breaks[0].wanted; j < count; ++j) {
      // The knots of entry j start in break i; the blossom's start as many copies before the end of that break.
      if (j > higher.knotIndex(i)) knotsSoFar += plan.breaks[++i].wanted;
      const int copies = higher.knotIndex(i) + 1 - j, toSkipped = (skipped + q - j % q) % q;
      const auto& blossom = blossoms[knotsSoFar - copies + (toSkipped < copies ? 1 : 0)];
      if (skipped == 0)
        means.push_back(independentCopy(blossom));
      else
        moveTowards(means[j], blossom, 1.0 / (skipped + 1));
    }
  }
  return {higher, listOf<List>(std::move(means))};
}

/// The same shape over the same domain, clamped, and n degrees higher. A periodic one stays exactly closed.
///
/// The work is done on the knots as they are: every weight it takes is a ratio of differences of nearby knots, which
/// are exact wherever the knots lie, so the result is the curve itself to the rounding of its own knots. Moving the
/// knots first would round them to the size of the move, far more than their spacing when the domain lies far away.
template <class List>
Spline<List> elevated(const Spline<List>& spline, int n, bool periodic) {
  Spline<List> result = clamped(spline);
  for (int pass = 0; pass < n; ++pass) result = elevatedOnce(result);
  // A periodic spline meets itself at its seam to rounding; the last point is made the first one again, with its own
  // weight, so that it closes exactly.
  if (periodic && coincide(result.back(), result.front(), Gk_Def::FuzzPos)) {
    auto& last = result.entries[result.entries.size() - 1];
    editPoints(last, result.front(), [](auto& point, const auto& first) {
      if (first.GetWeight() != 0) point = first * (point.GetWeight() / first.GetWeight());
    });
  }
  return result;
}

}  // namespace velm::detail
