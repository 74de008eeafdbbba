// A bicubic net through the points, tangents and twists of a surface at a grid of samples, refined until it follows
// the surface within a tolerance.
//
// Each cell of such a net is the bicubic Hermite patch of its four corners, so it depends on them alone: the cells that
// a cut leaves alone keep their measures, and the net is only built once it is known to follow the surface.
#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "numerics/budget.h"
#include "numerics/refinement.h"
#include "surface/spline_form.h"

namespace velm::detail {

/// A surface's point at a sample, its first derivatives and its twist.
struct HermiteSample {
  VELMPoint3D at, du, dv, duv;

  const VELMPoint3D& operator[](int k) const { return k == 0 ? at : k == 1 ? du : k == 2 ? dv : duv; }
  bool isFinite() const { return at.IsFinite() && du.IsFinite() && dv.IsFinite() && duv.IsFinite(); }
};

/// The cubic Hermite basis at a share `s` of a step of length `step`: factor (end, order) weighs the derivative of that
/// order at the step's start (end 0) or its end (end 1).
class HermiteBasis {
 public:
  HermiteBasis(double s, double step)
      : m_factors{
            {{(2 * s - 3) * s * s + 1, ((s - 2) * s + 1) * s * step}, {(3 - 2 * s) * s * s, (s - 1) * s * s * step}}} {}
  double operator()(std::size_t end, std::size_t order) const { return m_factors[end][order]; }

 private:
  std::array<std::array<double, 2>, 2> m_factors;
};

/// The samples of a surface over a grid, and the bicubic Hermite interpolation of them.
class HermiteGrid {
 public:
  const HermiteSample& at(std::size_t i, std::size_t j) const { return m_values[i * m_vCount + j]; }
  const std::vector<HermiteSample>& values() const { return m_values; }

  /// Samples the surface where `u` and `v` have new samples, and keeps the others. False if a sample is not finite.
  template <class Sampler>
  bool update(const SampleSteps& u, const SampleSteps& v, Sampler&& sample) {
    std::vector<HermiteSample> next(u.size() * v.size());
    const bool keeps = !m_values.empty();
    for (std::size_t i = 0; i < u.size(); ++i)
      for (std::size_t j = 0; j < v.size(); ++j) {
        HermiteSample& value = next[i * v.size() + j];
        if (keeps && !u.isNew(i) && !v.isNew(j)) {
          value = m_values[u.before()[i] * m_vCount + v.before()[j]];
          continue;
        }
        value = sample(u[i], v[j]);
        if (!value.isFinite()) return false;
      }
    m_values = std::move(next);
    m_vCount = v.size();
    return true;
  }

  /// The interpolation at shares `a` and `b` of cell (i, j).
  VELMPoint3D inCell(const SampleSteps& u, const SampleSteps& v, std::size_t i, std::size_t j, double a,
                     double b) const {
    const HermiteBasis inU(a, u.length(i)), inV(b, v.length(j));
    VELMPoint3D sum;
    for (const std::size_t endU : {0, 1})
      for (const std::size_t endV : {0, 1})
        for (const std::size_t k : {0, 1})
          for (const std::size_t l : {0, 1})
            sum += at(i + endU, j + endV)[static_cast<int>(k + 2 * l)] * (inU(endU, k) * inV(endV, l));
    return sum;
  }
  /// At share `a` of step i along the line of sample j of v.
  VELMPoint3D alongU(const SampleSteps& u, std::size_t i, std::size_t j, double a) const {
    const HermiteBasis inU(a, u.length(i));
    return at(i, j).at * inU(0, 0) + at(i, j).du * inU(0, 1) + at(i + 1, j).at * inU(1, 0) +
           at(i + 1, j).du * inU(1, 1);
  }
  /// At share `b` of step j along the line of sample i of u.
  VELMPoint3D alongV(const SampleSteps& v, std::size_t i, std::size_t j, double b) const {
    const HermiteBasis inV(b, v.length(j));
    return at(i, j).at * inV(0, 0) + at(i, j).dv * inV(0, 1) + at(i, j + 1).at * inV(1, 0) +
           at(i, j + 1).dv * inV(1, 1);
  }

 private:
  std::vector<HermiteSample> m_values;
  std::size_t m_vCount = 0;
};

/// What one evaluation of the surface costs the budget: its point alone, and a sample with its derivatives.
struct EvaluationCost {
  std::int64_t point = 1;
  std::int64_t sample = 4;
};

/// Refines the samples `u` by `v` of a surface until the Hermite net through them follows `exact` within the goal's
/// tolerance. A grid that holds as many samples as `u` by `v` counts as theirs. `sample(u, v)` gives a `HermiteSample`,
/// `exact(u, v)` the point. The error of a cubic Hermite step peaks at its middle, so the checks look there, along each
/// line of samples and amid each cell; the confirmation looks at the quarters of each step and at the nine places of
/// each cell that its quarters and middle make.
template <class Sampler, class Exact>
Refinement refineHermiteGrid(SampleSteps& u, SampleSteps& v, HermiteGrid& grid, const RefinementGoal& goal,
                             Budget& budget, const EvaluationCost& cost, Sampler&& sample, Exact&& exact) {
  constexpr double kCheck[] = {0.5};
  constexpr double kConfirm[] = {0.25, 0.5, 0.75};
  constexpr double kConfirmAlong[] = {0.25, 0.75};
  // Samples that the caller took before, to learn the surface's size say, are not taken again.
  bool primed = grid.values().size() == u.size() * v.size();
  const auto measure = [&](const SampleSteps& us, const SampleSteps& vs, Density density, CellErrors& errors) {
    std::int64_t fresh = 0;
    for (std::size_t i = 0; i < us.size(); ++i)
      for (std::size_t j = 0; j < vs.size(); ++j) fresh += us.isNew(i) || vs.isNew(j) ? 1 : 0;
    if (density == Density::Check && !primed) {
      if (!budget.affords(fresh * cost.sample)) {
        budget.charge(budget.left() + 1);
        return true;
      }
      budget.charge(fresh * cost.sample);
      if (!grid.update(us, vs, sample)) return false;
    }
    primed = false;
    const auto error = [&](const VELMPoint3D& onNet, double s, double t) {
      if (budget.spent()) return refinement::kUnknown;
      budget.charge(cost.point);
      const double distance = onNet.DistanceTo(exact(s, t));
      return std::isnan(distance) ? INFINITY : distance;
    };
    const bool checking = density == Density::Check;
    const std::span<const double> along = checking ? std::span<const double>(kCheck) : kConfirmAlong;
    const std::span<const double> inside = checking ? std::span<const double>(kCheck) : kConfirm;
    for (std::size_t i = 0; i + 1 < us.size(); ++i)
      for (std::size_t j = 0; j < vs.size(); ++j) {
        double& known = errors.u(i, j);
        if (refinement::isKnown(known)) continue;
        double worst = 0;
        for (const double a : along) worst = std::max(worst, error(grid.alongU(us, i, j, a), us.between(i, a), vs[j]));
        known = worst;
      }
    for (std::size_t i = 0; i < us.size(); ++i)
      for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
        double& known = errors.v(i, j);
        if (refinement::isKnown(known)) continue;
        double worst = 0;
        for (const double b : along) worst = std::max(worst, error(grid.alongV(vs, i, j, b), us[i], vs.between(j, b)));
        known = worst;
      }
    for (std::size_t i = 0; i + 1 < us.size(); ++i)
      for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
        double& known = errors.cell(i, j);
        if (refinement::isKnown(known)) continue;
        double worst = 0;
        for (const double a : inside)
          for (const double b : inside)
            if (checking || a != 0.5 || b != 0.5)
              worst = std::max(worst, error(grid.inCell(us, vs, i, j, a, b), us.between(i, a), vs.between(j, b)));
        known = worst;
      }
    return true;
  };
  return refineCells(u, v, goal, budget, measure);
}

/// The samples with each of `joints` that lies strictly inside them replaced by a pair `apart` to either side of it.
/// Where the derivatives of what is sampled jump, as at a knot of high multiplicity, each side then takes its own,
/// and the step between the two is a bridge that no cut divides.
inline std::vector<double> bothSidesOf(const std::vector<double>& samples, const std::vector<double>& joints,
                                       double apart) {
  std::vector<double> sides;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double at = samples[i], before = at - apart, after = at + apart;
    // A pair may not come nearer to the samples beside it than its sides are to each other.
    const bool inside = i > 0 && i + 1 < samples.size() && before - samples[i - 1] >= 2 * apart &&
                        samples[i + 1] - after >= 2 * apart && before < at && at < after;
    if (inside && std::ranges::binary_search(joints, at)) {
      sides.push_back(before);
      sides.push_back(after);
    } else {
      sides.push_back(at);
    }
  }
  return sides;
}

/// The inner breaks of `knots` of at least multiplicity `least`, increasing.
inline std::vector<double> jointsOf(const Gk_Partition& knots, int least) {
  std::vector<double> joints;
  for (int i = std::max(knots.begin(), 0) + 1; i < std::min(knots.end(), knots.n_brk() - 1); ++i)
    if (knots.mltp(i) >= least) joints.push_back(knots.brk(i));
  return joints;
}

/// Clamped cubic knots with one continuous derivative at each sample.
inline Gk_Partition hermiteKnots(const std::vector<double>& samples) {
  return clampedKnots(kCubic, samples, kCubic - 1);
}

/// The bicubic net that interpolates the grid: at each sample its point, tangents and twist. Periodic in neither
/// direction. Its control points are those of the Hermite cubics in Bezier form, two for each step: beside sample k,
/// its point moved a third of the step along its tangent, back before it and on after it. With a double knot at each
/// inner sample, those are the whole net, and its cells are the Hermite patches that were measured, to rounding.
inline VELMBSplineNetDef3D hermiteNet(const std::vector<double>& u, const std::vector<double>& v,
                                      const HermiteGrid& grid) {
  // Control point s along one direction is the sample's point plus `along` times its derivative.
  struct Slot {
    std::size_t sample;
    double along;
  };
  const auto slots = [](const std::vector<double>& at) {
    std::vector<Slot> slots{{0, 0}};
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
      const double third = (at[k + 1] - at[k]) / 3;
      slots.push_back({k, third});
      slots.push_back({k + 1, -third});
    }
    slots.push_back({at.size() - 1, 0});
    return slots;
  };
  const std::vector<Slot> inU = slots(u), inV = slots(v);
  VELMPolygonNetWeight3D net(static_cast<int>(inU.size()), static_cast<int>(inV.size()));
  for (std::size_t s = 0; s < inU.size(); ++s)
    for (std::size_t t = 0; t < inV.size(); ++t) {
      const HermiteSample& at = grid.at(inU[s].sample, inV[t].sample);
      const double a = inU[s].along, b = inV[t].along;
      net[static_cast<int>(s)][static_cast<int>(t)] = {at.at + at.du * a + at.dv * b + at.duv * (a * b), 1, true};
    }
  return openNet(hermiteKnots(u), hermiteKnots(v), net);
}

}  // namespace velm::detail
