// Knot insertion and the cutting of pieces, for control entries of any kind.
//
// With the outermost knots left out, entry i is the blossom of the spline at the `degree` knots from knot i on. All
// functions take well-formed splines, leave them alone, and return storage that they share with nothing.
#pragma once

#include <vector>

#include "spline/basis_kernel.h"
#include "spline/control_entry.h"
#include "spline/knot_plan.h"

namespace velm::detail {

/// Knots with their control entries; `List` is a polygon or a net.
template <class List>
struct Spline {
  using Entry = typename List::Entry;

  int degree() const { return knots.degree(); }
  bool isWellFormed() const {
    if constexpr (RowEntry<Entry>)
      if (!entries.isRectangular()) return false;
    return knots.isWellFormed(entries.size());
  }
  /// The first of the degree + 1 entries of the interval that starts at break i.
  int firstEntry(int i) const { return knots.knotIndex(i) - degree() + 1; }
  const Entry& front() const { return entries[0]; }
  const Entry& back() const { return entries[entries.size() - 1]; }
  /// In place, so also for all that share the storage.
  void reverse() {
    knots.reverse();
    entries.reverse();
  }

  Gk_Partition knots = Gk_Partition();
  List entries;
};

/// Shares the storage of a definition.
template <class Def>
auto splineOf(const Def& def) {
  return Spline<std::remove_cvref_t<decltype(def.controlPoints())>>{def.knots(), def.controlPoints()};
}

template <class List>
List listOf(std::vector<typename List::Entry> entries) {
  return List(VELMDynamicArray<typename List::Entry>(std::move(entries)));
}

/// The entries that go with the wanted knots of `plan`: Boehm's insertion in one sweep, which always works at the end
/// of its output. The plan may put knots outside the domain, and must then be followed by pieceOf(): as many entries
/// at that end have no meaning.
template <class List>
std::vector<typename List::Entry> refinedEntries(const List& old, const KnotPlan& plan) {
  const int p = plan.degree;
  std::vector<double> oldKnots, passedKnots;
  for (const PlannedBreak& point : plan.breaks) oldKnots.insert(oldKnots.end(), point.present, point.value);

  std::vector<typename List::Entry> entries;
  int nextEntry = 0, nextKnot = 0;
  for (const auto& [t, present, wanted] : plan.breaks) {
    const int place = static_cast<int>(passedKnots.size());
    nextKnot += present;
    while (std::ssize(entries) <= place && nextEntry < old.size()) entries.push_back(independentCopy(old[nextEntry++]));
    for (int m = present; m < wanted; ++m) {
      const int top = std::min(place, static_cast<int>(entries.size()) - 1);
      entries.insert(entries.begin() + top + 1, independentCopy(entries[top]));
      const int bottom = place + m - p + 1;
      for (int i = top; i >= std::max(bottom, 1); --i) {
        const double left = passedKnots[i - 1], right = oldKnots[nextKnot + i - bottom];
        moveTowards(entries[i], entries[i - 1], (right - t) / (right - left));
      }
    }
    passedKnots.insert(passedKnots.end(), wanted, t);
  }
  while (nextEntry < old.size()) entries.push_back(independentCopy(old[nextEntry++]));
  return entries;
}

template <class List>
Spline<List> refined(const Spline<List>& spline, const KnotPlan& plan) {
  return {plan.partition(), listOf<List>(refinedEntries(spline.entries, plan))};
}

/// The part between two breaks, with just the knots and entries that it needs. Its ends are as clamped as they were.
template <class List>
Spline<List> pieceOf(const Spline<List>& spline, int first, int last) {
  const Gk_Partition& knots = spline.knots;
  const int firstKnot = spline.firstEntry(first), lastEntry = knots.knotIndex(last - 1) + 1;
  const int lastKnot = lastEntry + spline.degree() - 1;
  KnotPlan plan{Gk_Partition(spline.degree(), knots.knotTol())};
  for (int i = knots.breakIndex(firstKnot), stop = knots.breakIndex(lastKnot); i <= stop; ++i) {
    const int count = std::min(knots.knotIndex(i), lastKnot) - std::max(knots.knotIndex(i - 1), firstKnot - 1);
    plan.breaks.push_back({knots.brk(i), count, count});
  }
  Spline<List> piece{plan.partition(), {}};
  for (int i = firstKnot; i <= lastEntry; ++i) piece.entries.add(spline.entries[i]);
  return piece;
}

/// The same shape over the same domain, with the chosen ends clamped and no knots beyond those.
template <class List>
Spline<List> clamped(const Spline<List>& spline, bool atStart = true, bool atEnd = true) {
  const int first = spline.knots.begin(), last = spline.knots.end();
  KnotPlan plan(spline.knots);
  if (atStart) plan.raise(first, spline.degree());
  if (atEnd) plan.raise(last, spline.degree());
  return pieceOf(refined(spline, plan), first, last);
}

/// Whether the spline ends where it starts, to within Gk_Def::FuzzPos; a row ends where it starts when every point
/// of it does. The spline must be well formed.
template <class List>
bool closesOnItself(const Spline<List>& spline) {
  const Gk_Domain domain = spline.knots.domain();
  const auto pointAt = [&spline](double t) {
    const Basis basis(spline.knots, t);
    auto point = scaled(basis.row(0)[0], spline.entries[basis.firstEntry()]);
    for (int j = 1; j <= spline.degree(); ++j)
      addScaled(point, basis.row(0)[j], spline.entries[basis.firstEntry() + j]);
    return point;
  };
  return coincide(pointAt(domain.low()), pointAt(domain.high()), Gk_Def::FuzzPos);
}

/// The one rule that decides whether an insertion planned for the knots of `spline` is carried out; see Insertion.
template <class List>
bool isCarriedOut(const Insertion& insertion, const Spline<List>& spline, bool periodic) {
  return insertion.addsKnots() && (periodic || !insertion.periodic || closesOnItself(spline));
}

/// Carries out an insertion that was planned for the knots of `spline`.
template <class List>
Spline<List> inserted(const Spline<List>& spline, const Insertion& insertion) {
  if (insertion.plan.breaks.empty()) return {spline.knots.Copy(), spline.entries.Copy()};
  const Spline<List> result = refined(spline, insertion.plan);
  return insertion.periodic ? pieceOf(result, insertion.first, insertion.last) : result;
}

}  // namespace velm::detail
