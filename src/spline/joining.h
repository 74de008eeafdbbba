// Putting splines end to end, for control entries of any kind; and with that, cutting a closed one open.
#pragma once

#include <cmath>
#include <optional>

#include "spline/knot_insertion.h"

namespace velm::detail {

/// The knots shifted so that the break at `from` lands exactly on `to`.
inline Gk_Partition shifted(const Gk_Partition& knots, double from, double to) {
  KnotPlan plan(knots);
  for (PlannedBreak& point : plan.breaks) point.value = point.value == from ? to : point.value + (to - from);
  return plan.partition();
}

/// The weight of a point, or of the first point of a row.
template <class Entry>
double weightOf(const Entry& entry) {
  if constexpr (RowEntry<Entry>)
    return entry.size() > 0 ? entry[0].GetWeight() : 0;
  else
    return entry.GetWeight();
}

/// Scales all entries alike, which moves no point, so that `own`, one of them, gets the weight of `partner`.
template <class List>
void matchWeight(List& entries, const typename List::Entry& own, const typename List::Entry& partner) {
  const double ratio = weightOf(partner) / weightOf(own);
  if (!std::isnormal(ratio) || Gk_Func::equal(ratio, 1, Gk_Def::FuzzReal)) return;
  for (auto& entry : entries) scaleEntry(entry, ratio);
}

/// How many entries a spline has in common with one that carries on smoothly from its end: 1 at a clamped end.
template <class List>
int overlapAtEnd(const Spline<List>& spline) {
  return spline.degree() + 1 - spline.knots.mltp(spline.knots.end());
}

/// Whether the last knots and entries of `lower` are the first ones of `upper`. Both come from pieceOf().
template <class List>
bool carriesOn(const Spline<List>& lower, const Spline<List>& upper) {
  const int overlap = overlapAtEnd(lower), start = lower.entries.size() - overlap;
  if (upper.knots.mltp(upper.knots.begin()) != lower.knots.mltp(lower.knots.end())) return false;
  for (int k = 0; k < overlap + lower.degree() - 1; ++k)
    if (!Gk_Func::equal(lower.knots.knot(start + k), upper.knots.knot(k), lower.knots.knotTol())) return false;
  for (int i = 0; i < overlap; ++i)
    if (!agreeToRounding(lower.entries[start + i], upper.entries[i])) return false;
  return true;
}

/// One spline from two of one degree whose domains meet. Either both are clamped() at the joint, or `upper`
/// carriesOn(). The entries that they have in common are averaged.
template <class List>
Spline<List> joined(const Spline<List>& lower, const Spline<List>& upper) {
  KnotPlan plan(lower.knots);
  plan.breaks.resize(lower.knots.end() + 1);
  const KnotPlan rest(upper.knots);
  plan.breaks.insert(plan.breaks.end(), rest.breaks.begin() + upper.knots.begin() + 1, rest.breaks.end());

  Spline<List> whole{plan.partition(), lower.entries.Copy()};
  const int overlap = overlapAtEnd(lower), start = lower.entries.size() - overlap;
  for (int i = 0; i < overlap; ++i) moveTowards(whole.entries[start + i], upper.entries[i], 0.5);
  for (int i = overlap; i < upper.entries.size(); ++i) whole.entries.add(upper.entries[i]);
  return whole;
}

/// A closed spline, run once around from its inner break `cut`, which has full multiplicity and moves to t. The seam
/// keeps its multiplicity where the data truly repeat, and becomes a full knot where the ends merely meet.
template <class List>
Spline<List> rotated(const Spline<List>& closed, int cut, double t) {
  const Gk_Partition& knots = closed.knots;
  Spline<List> lower = pieceOf(closed, cut, knots.end()), upper = pieceOf(closed, knots.begin(), cut);
  upper.knots = shifted(upper.knots, knots.domain().low(), knots.domain().high());
  if (!upper.isWellFormed()) return {};
  if (!carriesOn(lower, upper)) {
    lower = clamped(lower);
    upper = clamped(upper);
    matchWeight(upper.entries, upper.front(), lower.back());
  }
  Spline<List> open = joined(lower, upper);
  open.knots = shifted(open.knots, knots.brk(cut), t);
  return open;
}

/// Gives a closed spline a full knot at t, which may lie in any period, and returns the open spline that runs once
/// around from there. Nothing, and no change, for a t that is not finite or so large that the knots would merge.
template <class List>
std::optional<Spline<List>> cutOpen(Spline<List>& closed, double t) {
  if (!std::isfinite(t)) return {};
  const Gk_Domain domain = closed.knots.domain();
  const double principal =
      domain.stick(onBreakButForRounding(closed.knots, domain.principalParam(t), periodRounding(closed.knots, t)));
  const Spline<List> cut = inserted(closed, planInsertKnot(closed.knots, true, principal, closed.degree()));
  const int first = cut.knots.begin(), last = cut.knots.end(), place = firstBreakFrom(cut.knots, principal);
  Spline<List> open;
  if (domain.isBoundary(principal) || place <= first || place >= last) {
    open = clamped(cut);
    open.knots = shifted(open.knots, open.knots.brk(0), t);
  } else {
    open = rotated(cut, place, t);
  }
  if (!open.isWellFormed()) return {};
  closed = cut;
  return open;
}

}  // namespace velm::detail
