// What an insertion does to the knots. It is settled before any control entry is looked at, and so is the same for
// curves and nets.
#pragma once

#include <velm/spline/gk_partition.h>

#include <algorithm>
#include <vector>

namespace velm::detail {

/// A break with the multiplicity that it has, 0 for a new one, and the one that it is to get.
struct PlannedBreak {
  double value;
  int present;
  int wanted;
};

/// The breaks of a spline as they are to be after an insertion.
struct KnotPlan {
  KnotPlan() = default;
  /// Keeps the breaks as they are.
  explicit KnotPlan(const Gk_Partition& knots) : degree(knots.degree()), knotTol(knots.knotTol()) {
    breaks.reserve(knots.n_brk());
    for (const Gk_BreakPt& point : knots.breaks())
      breaks.push_back({point.value(), point.multiplicity(), point.multiplicity()});
  }

  /// Raises break i to that multiplicity, but not above the degree.
  void raise(int i, int multiplicity) { breaks[i].wanted = std::max(breaks[i].wanted, std::min(multiplicity, degree)); }

  Gk_Partition partition() const {
    std::vector<double> values;
    std::vector<int> mults;
    for (const PlannedBreak& point : breaks) {
      values.push_back(point.value);
      mults.push_back(point.wanted);
    }
    const int n = static_cast<int>(breaks.size());
    return {degree, values.data(), n, mults.data(), n, false, knotTol};
  }

  int degree = 0;
  double knotTol = 0;
  std::vector<PlannedBreak> breaks;
};

/// One call of a knot insertion. The default one is refused.
///
/// The one rule of every insertion: it is carried out, and answers true, exactly when its plan adds a knot. One that
/// adds none is refused and touches nothing, not even a break within the tolerance or the periodic flag.
struct Insertion {
  /// Without breaks when there is nothing to do.
  KnotPlan plan;
  /// An empty refinement asks for nothing, and is answered true.
  bool nothingAsked = false;
  /// A periodic insertion flags the spline, and puts knots outside the domain too. Afterwards the spline is cut back
  /// to the domain, which then lies between these two breaks of the plan. On a spline not yet flagged periodic it
  /// asks for one that closes on itself.
  bool periodic = false;
  int first = 0;
  int last = 0;

  bool addsKnots() const {
    return std::ranges::any_of(plan.breaks, [](const PlannedBreak& point) { return point.wanted > point.present; });
  }
};

/// The operations of the same names of VELMBSplineDef. Knots that are not well formed are refused, and so is a
/// multiplicity below 1. No plan moves a break at either end of the domain: a target within the tolerance of one
/// takes its value.
Insertion planAddKnot(const Gk_Partition& knots, bool periodic, int i, int multiplicity);
Insertion planInsertKnot(const Gk_Partition& knots, bool periodic, double t, int multiplicity);
Insertion planInsertPeriodicKnots(const Gk_Partition& knots, double t, int multiplicity);
/// Compares the break values of `refinement`, whatever its degree.
Insertion planRefineKnotVector(const Gk_Partition& knots, bool periodic, const Gk_Partition& refinement);

/// How far rounding may put a parameter off that is taken from t by whole periods. It exceeds the usual knot tolerance
/// once the parameters reach about 1e5.
double periodRounding(const Gk_Partition& knots, double t);
/// t, or else the break that t misses by more than the knot tolerance and no more than `rounding`.
double onBreakButForRounding(const Gk_Partition& knots, double t, double rounding);

/// The first break that is not below t, with no tolerance. The knots must be well formed.
inline int firstBreakFrom(const Gk_Partition& knots, double t) {
  const auto breaks = knots.breaks();
  return static_cast<int>(std::ranges::lower_bound(breaks, t, {}, &Gk_BreakPt::value) - breaks.begin());
}

}  // namespace velm::detail
