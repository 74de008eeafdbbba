// One way of refining a sampled approximation until it follows what it stands for: sample, interpolate, measure the
// error over each step (a curve) or cell (a surface) of the approximation itself, cut where it is too large, and stop
// when it is met everywhere, when cutting no longer brings the error down, or when the work allowed is spent.
//
// The engine knows nothing of what is sampled or how it is interpolated: the caller's measure does that, step by step
// or cell by cell, and the engine decides where to cut and when to stop. A step or cell is checked at a share of the
// tolerance, and once all of them are, confirmed at more places against the tolerance itself, so that an answer of
// success is one that was measured on the output, densely, and found within the tolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "numerics/budget.h"
#include "numerics/limits.h"

namespace velm::detail {

/// Why a refinement stopped.
enum class RefinementOutcome {
  Met,        ///< every step or cell was confirmed within the tolerance
  Stalled,    ///< cutting no longer brings the error down, or nothing that misses can be cut any more
  OutOfWork,  ///< the budget, or the most samples allowed, ran out first
};

/// How a refinement ended, and the greatest error it measured on its output then (infinite where it could not
/// measure all of it).
struct Refinement {
  RefinementOutcome outcome = RefinementOutcome::OutOfWork;
  double error = std::numeric_limits<double>::infinity();

  bool met() const { return outcome == RefinementOutcome::Met; }
};

/// How densely a measure looks at a step or a cell.
enum class Density {
  Check,    ///< at the few places where the error of the interpolation peaks; held to a share of the tolerance
  Confirm,  ///< at more places, held to the tolerance itself
};

/// What a refinement asks for.
struct RefinementGoal {
  /// The distance within which the output must follow the exact thing.
  double tolerance = 0;
  /// How fast the error of the interpolation falls with the length of a step: as its power `order`.
  int order = 4;
  /// No step is cut into parts shorter than this. A step too short to be cut in two is a bridge.
  double shortest = 0;
  /// Whether a bridge is held to the tolerance. Where the exact thing jumps, as an offset does across a corner of its
  /// reference, no approximation follows it, and one that crosses the jump over a bridge may be let off there, if
  /// its user says so; otherwise a bridge that misses stalls the refinement.
  bool excusesBridges = false;
  /// Once some step misses, every step whose error exceeds this share of the target is cut too, each into parts that
  /// bring it within that share. An interpolation whose steps share their tangents (a spline through samples) moves
  /// the error of a step when its neighbour is cut, and cutting only where it misses would chase that step by step.
  double alongShare = 1;
  /// The most samples along one parameter, and for a surface in all.
  std::size_t mostAlong = std::numeric_limits<std::size_t>::max();
  std::size_t mostInAll = std::numeric_limits<std::size_t>::max();

  double target() const { return limits::kCheckShare * tolerance; }
};

/// The samples along one parameter, increasing, and which of them and of the steps between them are new since the
/// last cut.
class SampleSteps {
 public:
  explicit SampleSteps(std::vector<double> at)
      : m_at(std::move(at)), m_newSample(m_at.size(), true), m_newStep(m_at.empty() ? 0 : m_at.size() - 1, true) {}

  std::size_t size() const { return m_at.size(); }
  std::size_t steps() const { return m_at.empty() ? 0 : m_at.size() - 1; }
  double operator[](std::size_t i) const { return m_at[i]; }
  const std::vector<double>& values() const { return m_at; }
  double length(std::size_t i) const { return m_at[i + 1] - m_at[i]; }
  /// The place at `share` of step i.
  double between(std::size_t i, double share) const { return m_at[i] + length(i) * share; }
  bool isNew(std::size_t i) const { return m_newSample[i]; }
  bool isNewStep(std::size_t i) const { return m_newStep[i]; }
  /// For each sample, its index before the last cut, or none if it is new.
  const std::vector<std::size_t>& before() const { return m_before; }
  /// For each step, the step before the last cut that it was, or none if it is new.
  const std::vector<std::size_t>& stepBefore() const { return m_stepBefore; }
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  /// Cuts step i into `parts[i]` equal parts.
  void cut(const std::vector<int>& parts) {
    std::vector<double> at{m_at.front()};
    std::vector<bool> newSample{false}, newStep;
    std::vector<std::size_t> before{0}, stepBefore;
    for (std::size_t i = 0; i + 1 < m_at.size(); ++i) {
      const int count = std::max(parts[i], 1);
      for (int k = 1; k < count; ++k) {
        at.push_back(between(i, static_cast<double>(k) / count));
        newSample.push_back(true);
        before.push_back(kNone);
      }
      at.push_back(m_at[i + 1]);
      newSample.push_back(false);
      before.push_back(i + 1);
      for (int k = 0; k < count; ++k) {
        newStep.push_back(count > 1);
        stepBefore.push_back(count > 1 ? kNone : i);
      }
    }
    m_at = std::move(at);
    m_newSample = std::move(newSample);
    m_newStep = std::move(newStep);
    m_before = std::move(before);
    m_stepBefore = std::move(stepBefore);
  }

 private:
  std::vector<double> m_at;
  std::vector<bool> m_newSample, m_newStep;
  std::vector<std::size_t> m_before, m_stepBefore;
};

namespace refinement {

inline bool isKnown(double error) { return !std::isnan(error); }
inline constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

/// Into how many equal parts a step whose error is `error` is cut for each part to come within `target`, for an
/// interpolation whose error falls as the power `order` of the step: two at least.
inline int partsFor(double error, double target, int order) {
  const double ratio = std::pow(error / target, 1.0 / order);
  if (!std::isfinite(ratio)) return 2;
  return static_cast<int>(std::clamp(std::ceil(ratio), 2.0, static_cast<double>(limits::kMostParts)));
}

/// Whether step i is too short to be cut in two, and so not held to the tolerance.
inline bool isBridge(const SampleSteps& steps, std::size_t i, double shortest) {
  return !(steps.length(i) / 2 > shortest && steps.between(i, 0.5) > steps[i] && steps.between(i, 0.5) < steps[i + 1]);
}

/// Whether step i may be cut into `parts` parts without one coming below `shortest`.
inline bool cuttable(const SampleSteps& steps, std::size_t i, int parts, double shortest) {
  return steps.length(i) / parts > shortest && steps.between(i, 1.0 / parts) > steps[i] &&
         steps.between(i, 1.0 - 1.0 / parts) < steps[i + 1];
}

/// Raises the parts of steps that would be more than `kMostStepRatio` times as long as a neighbour once cut: an
/// interpolation through samples takes its tangents from its neighbours, and beside a far shorter step those lose the
/// digits that the longer one needs. A pass each way settles it, for a ratio of two or more, but for the most parts
/// that a round may cut a step into, which later rounds go on from. A bridge is no step to grade against.
inline void grade(const SampleSteps& steps, std::vector<int>& parts, double shortest) {
  const auto length = [&](std::size_t i) { return steps.length(i) / parts[i]; };
  const auto settle = [&](std::size_t longer, std::size_t shorter) {
    if (isBridge(steps, shorter, shortest)) return;
    const double most = limits::kMostStepRatio * length(shorter);
    if (length(longer) <= most) return;
    const double needed = std::min(std::ceil(steps.length(longer) / most), static_cast<double>(limits::kMostParts));
    const int count = std::max(parts[longer], static_cast<int>(needed));
    if (cuttable(steps, longer, count, shortest)) parts[longer] = count;
  };
  for (std::size_t i = 1; i < parts.size(); ++i) settle(i, i - 1);
  for (std::size_t i = parts.size() - 1; i-- > 0;) settle(i, i + 1);
}

/// Keeps count of how much a refinement grew since its greatest error last halved. Where the error falls as a power
/// of the step, a few rounds halve it; where it does not fall, as across a jump, cutting it further only costs.
class Progress {
 public:
  /// Whether the refinement has stalled, after a round whose greatest error was `error` with `samples` samples.
  bool stalls(double error, std::size_t samples) {
    if (!std::isfinite(m_best) || error < m_best / 2) {
      m_best = error;
      m_samples = samples;
      m_rounds = 0;
      return false;
    }
    return ++m_rounds >= limits::kMostStillRounds ||
           static_cast<double>(samples) >= limits::kMostStillGrowth * static_cast<double>(m_samples);
  }

 private:
  double m_best = std::numeric_limits<double>::infinity();
  std::size_t m_samples = 0;
  int m_rounds = 0;
};

/// The values kept over a cut: those of the steps that were not cut, the others unknown.
inline std::vector<double> keptOverSteps(const SampleSteps& steps, const std::vector<double>& old) {
  std::vector<double> kept(steps.steps(), kUnknown);
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (const std::size_t was = steps.stepBefore()[i]; was != SampleSteps::kNone) kept[i] = old[was];
  return kept;
}

/// The count of samples once each step is cut into its parts.
inline std::size_t countAfter(const std::vector<int>& parts) {
  std::size_t count = 1;
  for (const int part : parts) count += static_cast<std::size_t>(std::max(part, 1));
  return count;
}

/// Asks for halves at most.
inline void halveAtMost(std::vector<int>& parts) {
  for (int& part : parts) part = std::min(part, 2);
}

inline double greatest(const std::vector<double>& errors) {
  double most = 0;
  for (const double error : errors) most = std::max(most, isKnown(error) ? error : INFINITY);
  return most;
}

}  // namespace refinement

/// The errors that a measure of a curve's approximation fills in, one for each step between samples. Those that are
/// unknown (NaN) are to be measured; the others were measured before, over steps that no cut changed, and a measure
/// whose interpolation is not local measures them again.
struct StepErrors {
  std::vector<double> check, confirm;
};

/// Refines the samples `steps` of a curve. `measure(steps, density, errors)` interpolates the samples (it may keep
/// what it worked out for the steps that were not cut), fills in the unknown errors of that density, charges
/// `budget` for its work, and returns false where a sample cannot be interpolated (one that is not finite, say),
/// which ends the refinement out of work with an unknown error.
template <class Measure>
Refinement refineSteps(SampleSteps& steps, const RefinementGoal& goal, Budget& budget, Measure&& measure) {
  using namespace refinement;
  StepErrors errors{std::vector<double>(steps.steps(), kUnknown), std::vector<double>(steps.steps(), kUnknown)};
  Progress progress;
  for (;;) {
    for (std::size_t i = 0; goal.excusesBridges && i < steps.steps(); ++i)
      if (isBridge(steps, i, goal.shortest)) errors.check[i] = errors.confirm[i] = 0;
    if (!measure(steps, Density::Check, errors.check)) return {};
    double worst = greatest(errors.check);
    if (budget.spent()) return {RefinementOutcome::OutOfWork, worst};
    std::vector<int> parts(steps.steps(), 1);
    const bool misses = !std::ranges::all_of(errors.check, [&](double error) { return error <= goal.target(); });
    const double along = goal.alongShare * goal.target();
    for (std::size_t i = 0; misses && i < parts.size(); ++i)
      if (!(errors.check[i] <= along)) {
        const int wanted = partsFor(errors.check[i], along, goal.order);
        if (cuttable(steps, i, wanted, goal.shortest))
          parts[i] = wanted;
        else if (cuttable(steps, i, 2, goal.shortest))
          parts[i] = 2;
      }
    if (!misses) {
      if (!measure(steps, Density::Confirm, errors.confirm)) return {};
      worst = std::max(worst, greatest(errors.confirm));
      if (budget.spent()) return {RefinementOutcome::OutOfWork, worst};
      bool confirmed = true;
      for (std::size_t i = 0; i < parts.size(); ++i)
        if (!(errors.confirm[i] <= goal.tolerance)) {
          confirmed = false;
          if (cuttable(steps, i, 2, goal.shortest)) parts[i] = partsFor(errors.confirm[i], goal.target(), goal.order);
        }
      if (confirmed) return {RefinementOutcome::Met, worst};
    }
    if (std::ranges::all_of(parts, [](int count) { return count == 1; }) || progress.stalls(worst, steps.size()))
      return {RefinementOutcome::Stalled, worst};
    grade(steps, parts, goal.shortest);
    if (countAfter(parts) > goal.mostAlong) {
      halveAtMost(parts);
      grade(steps, parts, goal.shortest);
      if (countAfter(parts) > goal.mostAlong) return {RefinementOutcome::OutOfWork, worst};
    }
    steps.cut(parts);
    errors = {keptOverSteps(steps, errors.check), keptOverSteps(steps, errors.confirm)};
  }
}

/// The errors that a measure of a surface's approximation fills in, for each density: along each line of samples,
/// over each step of it, and inside each cell. Entries are as in `StepErrors`.
struct CellErrors {
  std::size_t uCount = 0, vCount = 0;
  /// Step i along u on the line of sample j of v, at i * vCount + j.
  std::vector<double> alongU;
  /// Step j along v on the line of sample i of u, at i * (vCount - 1) + j.
  std::vector<double> alongV;
  /// Cell (i, j), at i * (vCount - 1) + j.
  std::vector<double> inside;

  CellErrors() = default;
  CellErrors(std::size_t nu, std::size_t nv)
      : uCount(nu),
        vCount(nv),
        alongU((nu - 1) * nv, refinement::kUnknown),
        alongV(nu * (nv - 1), refinement::kUnknown),
        inside((nu - 1) * (nv - 1), refinement::kUnknown) {}

  double& u(std::size_t i, std::size_t j) { return alongU[i * vCount + j]; }
  double& v(std::size_t i, std::size_t j) { return alongV[i * (vCount - 1) + j]; }
  double& cell(std::size_t i, std::size_t j) { return inside[i * (vCount - 1) + j]; }
  double greatest() const {
    return std::max({refinement::greatest(alongU), refinement::greatest(alongV), refinement::greatest(inside)});
  }

  /// Those of `old` over what the last cuts of `u` and `v` left alone; the others unknown.
  static CellErrors keptOver(const SampleSteps& u, const SampleSteps& v, CellErrors& old) {
    CellErrors kept(u.size(), v.size());
    const auto wasSample = [](const SampleSteps& steps, std::size_t i) { return steps.before()[i]; };
    const auto wasStep = [](const SampleSteps& steps, std::size_t i) { return steps.stepBefore()[i]; };
    constexpr std::size_t kNone = SampleSteps::kNone;
    for (std::size_t i = 0; i < u.size(); ++i)
      for (std::size_t j = 0; j < v.size(); ++j) {
        const std::size_t ui = wasSample(u, i), vj = wasSample(v, j);
        const std::size_t us = i + 1 < u.size() ? wasStep(u, i) : kNone;
        const std::size_t vs = j + 1 < v.size() ? wasStep(v, j) : kNone;
        if (us != kNone && vj != kNone) kept.u(i, j) = old.u(us, vj);
        if (ui != kNone && vs != kNone) kept.v(i, j) = old.v(ui, vs);
        if (us != kNone && vs != kNone) kept.cell(i, j) = old.cell(us, vs);
      }
    return kept;
  }
};

/// Refines the samples `u` by `v` of a surface, as refineSteps() does a curve's. A step along u is cut where a line
/// of samples shows it missing, and so is a step along v; a cell that misses inside while the lines around it do not
/// is cut in the direction whose lines stray the more, or in both where it strays far more than they do. Cuts go
/// through the whole net, as its knots do.
template <class Measure>
Refinement refineCells(SampleSteps& u, SampleSteps& v, const RefinementGoal& goal, Budget& budget, Measure&& measure) {
  using namespace refinement;
  CellErrors check(u.size(), v.size()), confirm(u.size(), v.size());
  Progress progress;
  // How many times as far off as the lines around it a cell must be inside for a miss to count as its own.
  constexpr double kMixed = 2;
  for (;;) {
    for (CellErrors* errors : {&check, &confirm}) {
      if (!goal.excusesBridges) break;
      for (std::size_t i = 0; i < u.steps(); ++i)
        if (isBridge(u, i, goal.shortest)) {
          for (std::size_t j = 0; j < v.size(); ++j) errors->u(i, j) = 0;
          for (std::size_t j = 0; j < v.steps(); ++j) errors->cell(i, j) = 0;
        }
      for (std::size_t j = 0; j < v.steps(); ++j)
        if (isBridge(v, j, goal.shortest)) {
          for (std::size_t i = 0; i < u.size(); ++i) errors->v(i, j) = 0;
          for (std::size_t i = 0; i < u.steps(); ++i) errors->cell(i, j) = 0;
        }
    }
    if (!measure(u, v, Density::Check, check)) return {};
    double worst = check.greatest();
    if (budget.spent()) return {RefinementOutcome::OutOfWork, worst};
    std::vector<int> partsU(u.steps(), 1), partsV(v.steps(), 1);
    bool misses = false;
    const auto ask = [&](const SampleSteps& steps, std::vector<int>& parts, std::size_t i, double error) {
      misses = true;
      const int wanted = partsFor(error, goal.target(), goal.order);
      if (parts[i] >= wanted) return;
      if (cuttable(steps, i, wanted, goal.shortest))
        parts[i] = wanted;
      else if (cuttable(steps, i, 2, goal.shortest))
        parts[i] = std::max(parts[i], 2);
    };
    const auto cutMisses = [&](CellErrors& errors, double bound) {
      for (std::size_t i = 0; i + 1 < u.size(); ++i)
        for (std::size_t j = 0; j < v.size(); ++j)
          if (!(errors.u(i, j) <= bound)) ask(u, partsU, i, errors.u(i, j));
      for (std::size_t i = 0; i < u.size(); ++i)
        for (std::size_t j = 0; j + 1 < v.size(); ++j)
          if (!(errors.v(i, j) <= bound)) ask(v, partsV, j, errors.v(i, j));
      for (std::size_t i = 0; i + 1 < u.size(); ++i)
        for (std::size_t j = 0; j + 1 < v.size(); ++j) {
          const double error = errors.cell(i, j);
          if (error <= bound) continue;
          if (partsU[i] > 1 || partsV[j] > 1) {
            misses = true;
            continue;
          }
          // A miss that the lines around the cell account for is cut along the lines that stray the more; one that
          // stands out amid the cell, the mixed part of the error, in both directions.
          const double inU = std::max(check.u(i, j), check.u(i, j + 1));
          const double inV = std::max(check.v(i, j), check.v(i + 1, j));
          const bool mixed = !(error <= kMixed * std::max(inU, inV));
          if (mixed || !(inU < inV)) ask(u, partsU, i, error);
          if (mixed || !(inV < inU)) ask(v, partsV, j, error);
        }
    };
    cutMisses(check, goal.target());
    if (!misses) {
      if (!measure(u, v, Density::Confirm, confirm)) return {};
      worst = std::max(worst, confirm.greatest());
      if (budget.spent()) return {RefinementOutcome::OutOfWork, worst};
      cutMisses(confirm, goal.tolerance);
      if (!misses) return {RefinementOutcome::Met, worst};
    }
    const auto none = [](const std::vector<int>& parts) {
      return std::ranges::all_of(parts, [](int count) { return count == 1; });
    };
    if ((none(partsU) && none(partsV)) || progress.stalls(worst, u.size() * v.size()))
      return {RefinementOutcome::Stalled, worst};
    // Where the cuts that the errors ask for would take more samples than allowed, halving may not.
    const auto fits = [&] {
      grade(u, partsU, goal.shortest);
      grade(v, partsV, goal.shortest);
      const std::size_t nu = countAfter(partsU), nv = countAfter(partsV);
      return nu <= goal.mostAlong && nv <= goal.mostAlong && nu * nv <= goal.mostInAll;
    };
    if (!fits() && !(halveAtMost(partsU), halveAtMost(partsV), fits())) return {RefinementOutcome::OutOfWork, worst};
    u.cut(partsU);
    v.cut(partsV);
    check = CellErrors::keptOver(u, v, check);
    confirm = CellErrors::keptOver(u, v, confirm);
  }
}

}  // namespace velm::detail
