#pragma once

#include "spline/knot_insertion.h"

namespace velm::detail {

/// A well-formed spline as a chain of Bezier segments, in time linear in its entries: `bezierForm(splineOf(def))`.
///
/// The result has the breaks of the domain and no others, whatever the form of the input. Segment i runs from break i
/// to break i + 1 and has the degree + 1 entries from `firstEntry(i)` on. That is `i * degree`, unless the input has
/// an inner multiplicity above the degree.
template <class List>
Spline<List> bezierForm(const Spline<List>& spline) {
  const int first = spline.knots.begin(), last = spline.knots.end();
  KnotPlan plan(spline.knots);
  for (int i = first; i <= last; ++i) plan.raise(i, spline.degree());
  return pieceOf(refined(spline, plan), first, last);
}

}  // namespace velm::detail
