#include "spline/knot_plan.h"

#include <cmath>
#include <limits>

#include "numerics/limits.h"

namespace velm::detail {
namespace {

using Targets = std::vector<Gk_BreakPt>;

bool areWellFormed(const Gk_Partition& knots) {
  return knots.degree() >= 1 && knots.isWellFormed(knots.n_knots() - knots.degree() + 1);
}

bool accepts(const Gk_Domain& domain, double t) { return domain.isContained(t, Gk_Def::FuzzReal); }

// Each target with its images in the neighbouring periods, as far as the knots reach. A period holds a knot at least,
// so the images beyond `degree` periods have no bearing on the domain. The seam stays where it is.
Targets withPeriodicImages(const Gk_Partition& knots, const Targets& targets) {
  const Gk_Domain domain = knots.domain();
  const auto settled = [&](double t) { return onBreakButForRounding(knots, t, periodRounding(knots, t)); };
  Targets all;
  for (const Gk_BreakPt& target : targets) {
    const double t = domain.stick(settled(target.value()));
    const bool atSeam = domain.isBoundary(t);
    const double low = atSeam ? domain.low() : t, high = atSeam ? domain.high() : t;
    all.emplace_back(low, target.multiplicity());
    if (atSeam) all.emplace_back(high, target.multiplicity());
    for (int k = 1; k < knots.degree(); ++k) {
      const double before = settled(low - k * domain.length()), after = settled(high + k * domain.length());
      // An image within the tolerance beyond the outermost break takes that break over, as the target takes over
      // the break of which it is the image: the knots keep repeating by the period.
      const double reach = std::max(0.0, knots.knotTol());
      if (knots.brk(0) - reach <= before && before < domain.low()) all.emplace_back(before, target.multiplicity());
      if (domain.high() < after && after <= knots.brk(knots.n_brk() - 1) + reach)
        all.emplace_back(after, target.multiplicity());
    }
  }
  return all;
}

// Each target takes over the nearest break within the tolerance, or else becomes a new one. A break that is taken over
// moves onto its target, unless it bounds the domain.
KnotPlan merged(const Gk_Partition& knots, Targets targets) {
  constexpr double kFar = std::numeric_limits<double>::infinity();
  if (!std::ranges::is_sorted(targets, {}, &Gk_BreakPt::value)) std::ranges::sort(targets, {}, &Gk_BreakPt::value);
  const Gk_Domain domain = knots.domain();
  KnotPlan plan(knots);
  std::vector<PlannedBreak> old;
  old.swap(plan.breaks);
  auto next = old.begin();
  for (const Gk_BreakPt& target : targets) {
    const double t = target.value();
    while (next != old.end() && next->value < t) plan.breaks.push_back(*next++);
    const double below = plan.breaks.empty() ? kFar : t - plan.breaks.back().value;
    const double above = next == old.end() ? kFar : next->value - t;
    if (std::min(below, above) > std::max(0.0, knots.knotTol()))
      plan.breaks.push_back({t, 0, 1});
    else if (above < below)
      plan.breaks.push_back(*next++);
    PlannedBreak& taken = plan.breaks.back();
    if (taken.present == 0 || !domain.isBoundary(taken.value, 0)) taken.value = t;
    plan.raise(static_cast<int>(plan.breaks.size()) - 1, target.multiplicity());
  }
  plan.breaks.insert(plan.breaks.end(), next, old.end());
  return plan;
}

// Where the partition's break i stands in the plan.
int placeOf(const KnotPlan& plan, int i) {
  int place = 0;
  while (plan.breaks[place].present == 0 || i-- > 0) ++place;
  return place;
}

bool changesAnything(const KnotPlan& plan, const Gk_Partition& knots) {
  return !std::ranges::equal(plan.breaks, knots.breaks(), [](const PlannedBreak& planned, const Gk_BreakPt& point) {
    return planned.value == point.value() && planned.wanted == point.multiplicity();
  });
}

// The targets lie in the domain, and there is one at least.
Insertion planTargets(const Gk_Partition& knots, bool periodic, const Targets& targets) {
  Insertion insertion;
  insertion.periodic = periodic;
  KnotPlan plan = merged(knots, periodic ? withPeriodicImages(knots, targets) : targets);
  if (!changesAnything(plan, knots)) return insertion;
  insertion.first = placeOf(plan, knots.begin());
  insertion.last = placeOf(plan, knots.end());
  insertion.plan = std::move(plan);
  return insertion;
}

}  // namespace

double periodRounding(const Gk_Partition& knots, double t) {
  const double magnitude = std::abs(t) + std::abs(knots.brk(0)) + std::abs(knots.brk(knots.n_brk() - 1));
  return limits::kArithmeticRounding * magnitude;
}

double onBreakButForRounding(const Gk_Partition& knots, double t, double rounding) {
  Gk_Partition coarse = knots;
  coarse.setKnotTol(rounding);
  int i = 0;
  return !knots.find(t, nullptr) && coarse.find(t, &i) ? knots.brk(i) : t;
}

Insertion planAddKnot(const Gk_Partition& knots, bool periodic, int i, int multiplicity) {
  if (Gk_Func::notInRange(knots.begin(), i, knots.end())) return {};
  return planInsertKnot(knots, periodic, knots.brk(i), multiplicity);
}

Insertion planInsertKnot(const Gk_Partition& knots, bool periodic, double t, int multiplicity) {
  if (!areWellFormed(knots) || !accepts(knots.domain(), t) || multiplicity < 1) return {};
  return planTargets(knots, periodic, {{knots.domain().stick(t), multiplicity}});
}

Insertion planInsertPeriodicKnots(const Gk_Partition& knots, double t, int multiplicity) {
  if (!knots.domain().isContained(t)) return {};
  return planInsertKnot(knots, true, knots.domain().stick(t), multiplicity);
}

Insertion planRefineKnotVector(const Gk_Partition& knots, bool periodic, const Gk_Partition& refinement) {
  if (!areWellFormed(knots)) return {};
  Insertion insertion;
  if (refinement.n_brk() == 0) {
    insertion.nothingAsked = true;
    return insertion;
  }
  const Gk_Domain domain = knots.domain();
  const double first = refinement.brk(0), last = refinement.brk(refinement.n_brk() - 1);
  if (domain.isBelow(first, Gk_Def::FuzzReal) && !domain.isAbove(last, Gk_Def::FuzzReal)) return insertion;

  Targets targets;
  for (const Gk_BreakPt& point : refinement.breaks())
    if (accepts(domain, point.value()) && point.multiplicity() >= 1)
      targets.emplace_back(domain.stick(point.value()), point.multiplicity());
  return targets.empty() ? insertion : planTargets(knots, periodic, targets);
}

}  // namespace velm::detail
