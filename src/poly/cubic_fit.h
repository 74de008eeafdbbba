// A clamped cubic through samples of a curve, with more samples where it strays from the curve by more than a
// distance.
#pragma once

#include <velm/spline/VELMBInterp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "numerics/budget.h"
#include "numerics/limits.h"
#include "numerics/refinement.h"
#include "surface/spline_form.h"

namespace velm::detail {

/// What a fit follows, and how closely.
template <int Dim>
struct FitRequest {
  using Point = PointOf<Dim>;

  /// The curve to follow, at its own parameter; it must be defined over the whole span of `params`.
  std::function<Point(double)> trace;
  /// Its unit tangent, from which the fit takes its end tangents; without it they are estimated from the samples.
  std::function<Point(double)> direction;
  /// Where to sample first, increasing. Samples are added between these, never beyond them.
  std::vector<double> params;
  /// Those of them where the trace may turn a corner, increasing: there the fit has a triple knot.
  std::vector<double> corners;
  /// The breaks of the fit run over this range, by chord length.
  Gk_Domain range;
  /// How far the fit may stray from the trace, as a distance. Not positive: no refinement.
  double tol = 0;
  /// A sample that is nearer than this to the last one kept is left out, but for the final sample, which replaces the
  /// one before it. Samples that coincide are always left out.
  double repeat = 0;
  /// The most samples that refinement may take.
  std::size_t maxSamples = 0;
  /// The work that the fit may spend, charged one unit for each distinct parameter at which it looks at the trace and
  /// one for every eight looks at its own points; a trace whose looks cost more charges the rest itself. Past it the
  /// fit stops and counts what it has not measured as missed. Without one, the fit does not refine.
  Budget* budget = nullptr;
};

/// The result of a fit. The definition is empty when fewer than two distinct samples remain.
template <int Dim>
struct CubicFit {
  BSplineDefOf<Dim> def;
  /// The greatest distance found between the fit and the trace.
  double error = std::numeric_limits<double>::infinity();
  bool met = false;
};

/// The least distance from `target` to `at(x)` for x in [a, b], by golden section with parabolic steps where they
/// fit (Brent's search, on the squared distance, which is smooth where the distance has a kink): a local minimum, so
/// it may be more than the true least distance, and less only by the bulge of the curve over the last small bracket.
/// It looks at the curve at most 46 times, and about a dozen times where the curve is smooth.
template <class Point, class At>
double distanceOver(const Point& target, double a, double b, At at) {
  constexpr int kMostSteps = 40;
  constexpr double kBracket = 1e-5;  // of the whole, where the search stops
  constexpr double kGolden = 0.3819660112501051;
  const auto squared = [&](double x) { return (target - at(x)).LengthSquared(); };
  double best = std::min(squared(a), squared(b));
  const double tol =
      std::max(kBracket * (b - a), 4 * std::numeric_limits<double>::epsilon() * std::max(std::abs(a), std::abs(b)));
  // x is the best point so far, w the one before it and v the one before that; d the last step, e the one before.
  double x = a + kGolden * (b - a), w = x, v = x;
  double fx = squared(x), fw = fx, fv = fx;
  double d = 0, e = 0;
  for (int i = 0; i < kMostSteps; ++i) {
    const double middle = std::midpoint(a, b);
    if (!(std::abs(x - middle) > 2 * tol - (b - a) / 2)) break;
    bool isGolden = true;
    if (std::abs(e) > tol) {
      // The parabola through the three best points, where it falls inside the bracket and shrinks the steps.
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw), p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::abs(q);
      const double before = e;
      e = d;
      if (std::abs(p) < std::abs(q * before / 2) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        if (x + d - a < 2 * tol || b - (x + d) < 2 * tol) d = middle > x ? tol : -tol;
        isGolden = false;
      }
    }
    if (isGolden) {
      e = x >= middle ? a - x : b - x;
      d = kGolden * e;
    }
    const double u = std::abs(d) >= tol ? x + d : x + (d > 0 ? tol : -tol);
    const double fu = squared(u);
    if (fu <= fx) {
      (u >= x ? a : b) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  // The distance to a curve through the point falls off linearly, so the last bracket is taken for straight, where
  // its middle lies near its chord: across a jump of the curve it does not.
  const Point from = at(a), chord = at(b) - from;
  const double along = std::clamp((target - from) * chord / (chord * chord), 0.0, 1.0);
  const bool straight = at(std::midpoint(a, b)).DistanceTo(from + chord * 0.5) <= chord.Length() / 4;
  const double across = std::isfinite(along) && straight ? target.DistanceTo(from + chord * along) : INFINITY;
  best = std::min(best, fx);
  return std::min(std::isnan(best) ? best : std::sqrt(best), across);
}

namespace fit {

template <int Dim>
struct Kept {
  std::vector<double> params;        ///< of the trace
  std::vector<PointOf<Dim>> points;  ///< on the trace
  std::vector<double> breaks;        ///< of the fit
  std::vector<int> mults;            ///< of the breaks
};

/// The samples that the fit passes through, and their chord-length breaks over the range.
template <int Dim>
Kept<Dim> keptSamples(const FitRequest<Dim>& request, const std::vector<double>& params,
                      const std::vector<PointOf<Dim>>& points) {
  Kept<Dim> kept;
  const auto keep = [&](std::size_t i) {
    kept.params.push_back(params[i]);
    kept.points.push_back(points[i]);
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool last = i + 1 == points.size();
    const double gap = kept.points.empty() ? INFINITY : points[i].DistanceTo(kept.points.back());
    if (gap > 0 && gap >= request.repeat) {
      keep(i);
    } else if (last && kept.points.size() > 1 && gap > 0) {
      kept.params.back() = params[i];
      kept.points.back() = points[i];
    }
  }
  if (kept.points.size() < 2) return {};

  // Breaks that would be closer than the knot tolerance of the fit go, with their samples; the ends stay.
  std::vector<double> lengths(kept.points.size(), 0);
  for (std::size_t i = 1; i < lengths.size(); ++i)
    lengths[i] = lengths[i - 1] + kept.points[i].DistanceTo(kept.points[i - 1]);
  if (!std::isfinite(lengths.back()) || !(lengths.back() > 0)) return {};
  const double knotTol = Gk_Def::FuzzKnot * request.range.length();
  Kept<Dim> spaced;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const double param =
        i + 1 == lengths.size() ? request.range.high() : request.range.locate(lengths[i] / lengths.back());
    const bool isEnd = i == 0 || i + 1 == lengths.size();
    if (!isEnd && (param - spaced.breaks.back() <= knotTol || request.range.high() - param <= knotTol)) continue;
    spaced.params.push_back(kept.params[i]);
    spaced.points.push_back(kept.points[i]);
    spaced.breaks.push_back(param);
    spaced.mults.push_back(isEnd || std::ranges::binary_search(request.corners, kept.params[i]) ? kCubic : 1);
  }
  return spaced;
}

/// The cubic that runs through four points of a curve at the thirds of a span: one piece of a cubic spline over a
/// span between its knots, at a small part of the cost of evaluating the spline.
template <int Dim>
class Piece {
 public:
  template <class At>
  Piece(At at, double s0, double s1) : m_s0(s0), m_length(s1 - s0) {
    m_origin = at(s0);
    for (int k = 1; k < 4; ++k) m_offsets[k - 1] = at(k == 3 ? s1 : s0 + m_length * k / 3) - m_origin;
  }
  PointOf<Dim> operator()(double s) const {
    const double u = (s - m_s0) / m_length, a = u - 1.0 / 3, b = u - 2.0 / 3, c = u - 1;
    return m_origin + m_offsets[0] * (13.5 * u * b * c) - m_offsets[1] * (13.5 * u * a * c) +
           m_offsets[2] * (4.5 * u * a * b);
  }

 private:
  double m_s0, m_length;
  PointOf<Dim> m_origin;
  std::array<PointOf<Dim>, 3> m_offsets;
};

template <int Dim>
BSplineDefOf<Dim> cubicThrough(const FitRequest<Dim>& request, const Kept<Dim>& kept) {
  using Interp = ByDimension<Dim, VELMBInterpWeightPoint2D, VELMBInterpWeightPoint3D>;
  const int count = static_cast<int>(kept.breaks.size());
  Gk_Partition knots(kCubic, kept.breaks.data(), count, kept.mults.data(), count, /*lowerEnds=*/false,
                     Gk_Def::FuzzKnot);
  knots.setKnotTol(Gk_Def::FuzzKnot * request.range.length());
  // A triple knot has a tangent slot on either side of its point, but outside the ends.
  WeightPolygonOf<Dim> slots;
  for (int i = 0; i < count; ++i) {
    const WeightPointOf<Dim> point(kept.points[i], 1, true);
    if (i > 0 && kept.mults[i] == kCubic) slots.add(point);
    slots.add(point);
    if (i + 1 < count && kept.mults[i] == kCubic) slots.add(point);
  }
  Interp interp(knots, slots, /*periodic=*/false, /*multiply=*/false);
  for (int i = 0; i < count; ++i) {
    if (kept.mults[i] != kCubic) continue;
    if (i > 0) interp.computeMinusTangent(i);
    if (i + 1 < count) interp.computePlusTangent(i);
  }
  if (request.direction) {
    // Along the chord-length parameter the curve runs at the speed of the chords.
    double length = 0;
    for (std::size_t i = 1; i < kept.points.size(); ++i) length += kept.points[i].DistanceTo(kept.points[i - 1]);
    const double speed = length / request.range.length();
    const auto tangent = [&](double param) -> std::optional<PointOf<Dim>> {
      const PointOf<Dim> unit = request.direction(param);
      if (!(std::abs(unit.Length() - 1) < 1e-6)) return {};
      return unit * speed;
    };
    if (const auto start = tangent(kept.params.front())) interp.plusTangent(0) = {*start, 0, false};
    if (const auto end = tangent(kept.params.back()))
      interp.minusTangent(static_cast<int>(kept.points.size()) - 1) = {*end, 0, false};
  }
  interp.fixTangents();
  return interp.bspline();
}

}  // namespace fit

/// The rounding of numbers of the size of the points' coordinates: a distance below it cannot be told apart.
template <int Dim>
double roundingOf(const std::vector<PointOf<Dim>>& points) {
  constexpr double kEpsilons = 4;
  double largest = 0;
  for (const PointOf<Dim>& point : points)
    for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(point[c]));
  return kEpsilons * std::numeric_limits<double>::epsilon() * largest;
}

/// Fits through the samples, and refines them by the refinement engine until the fit strays from the trace by no more
/// than the tolerance anywhere, the refinement stalls, or the samples or the work run out: then it misses. The
/// distance is measured both ways over each step between samples, from points of each to the other: checked from
/// the middle of the fit and three points of the trace, confirmed from the middle of the fit and four more points of
/// the trace, between those, and each step charged with how far its points move, on the trace and on the fit, over
/// the last digit of their parameters. A tolerance finer than 16 times the rounding of the trace's coordinates, or
/// than twice that move over a step of the first samples, is never shown met, and the fit answers a miss at once.
template <int Dim>
CubicFit<Dim> fitCubic(const FitRequest<Dim>& request) {
  using Point = PointOf<Dim>;
  // Where the measure through a cubic at thirds of a step and the fit itself part by no more than this share of the
  // tolerance, the cheap one stands for the fit.
  constexpr double kPieceFit = 1e-3;
  // A step that met the target, and has no new sample within so many steps, keeps its check: a new sample changes
  // the fit but little a few steps away, and the confirmation measures every step again.
  constexpr std::size_t kQuietSteps = 8;
  // Once a step misses, so is every one that comes near this share of the target cut.
  constexpr double kNear = 0.25;
  constexpr double kCoarsest = 16;
  constexpr std::int64_t kFitLooksPerUnit = 8;
  constexpr double kCheckTrace[] = {0.25, 0.5, 0.75};
  constexpr double kConfirmTrace[] = {0.125, 0.375, 0.625, 0.875};
  constexpr double kMiddle[] = {0.5};

  Budget unlimited(std::numeric_limits<std::int64_t>::max() / 2);
  Budget& budget = request.budget ? *request.budget : unlimited;
  std::unordered_map<double, Point> seen;
  bool finite = true;
  const auto trace = [&](double t) {
    if (const auto known = seen.find(t); known != seen.end()) return known->second;
    budget.charge();
    const Point point = request.trace(t);
    if (!std::isnan(t)) seen.emplace(t, point);
    return point;
  };
  std::int64_t fitLooks = 0;

  CubicFit<Dim> result;
  // The fit through the samples of the last round, and what it kept of them.
  std::vector<double> fittedAt;
  fit::Kept<Dim> kept;
  const auto fitThrough = [&](const SampleSteps& steps) {
    if (steps.values() == fittedAt) return result.def.isWellFormed();
    fittedAt = steps.values();
    std::vector<Point> points;
    points.reserve(steps.size());
    for (const double t : steps.values()) {
      points.push_back(trace(t));
      for (int c = 0; c < Dim; ++c) finite = finite && std::isfinite(points.back()[c]);
    }
    kept = finite ? fit::keptSamples(request, steps.values(), points) : fit::Kept<Dim>();
    result.def = kept.points.size() < 2 ? BSplineDefOf<Dim>() : fit::cubicThrough(request, kept);
    return result.def.isWellFormed();
  };

  SampleSteps steps(request.params);
  if (steps.size() < 2 || !fitThrough(steps)) return {};
  const double rounding = roundingOf<Dim>(kept.points);
  const auto fitted = [&](double s) { return result.def.eval(s).GetCoords(); };

  // How far apart the points of kept step k lie at neighbouring numbers of the parameter, of the trace and of the
  // fit: far from 0 a step of the last digit moves a point by more than a fine tolerance. The measures below look
  // between such points, but the users of the fit see only those points, so that much counts against each step.
  const auto grainOf = [&](std::size_t k) {
    const auto digit = [](double a, double b) {
      const double far = std::max(std::abs(a), std::abs(b));
      return std::nextafter(far, INFINITY) - far;
    };
    const double chord = kept.points[k].DistanceTo(kept.points[k + 1]);
    const double t0 = kept.params[k], t1 = kept.params[k + 1], s0 = kept.breaks[k], s1 = kept.breaks[k + 1];
    return chord * std::max(digit(t0, t1) / (t1 - t0), digit(s0, s1) / (s1 - s0));
  };
  const auto coarsestGrain = [&] {
    double most = 0;
    for (std::size_t k = 0; k + 1 < kept.params.size(); ++k) most = std::max(most, grainOf(k));
    return most;
  };

  // The distance between the trace over [t0, t1] and the fit over [s0, s1], both ways, at the given shares.
  const auto strayOver = [&](double t0, double t1, double s0, double s1, std::span<const double> ofTrace,
                             std::span<const double> ofFit) {
    const fit::Piece<Dim> piece(fitted, s0, s1);
    const Point middle = fitted(std::midpoint(s0, s1));
    const bool isPiece = piece(std::midpoint(s0, s1)).DistanceTo(middle) <= kPieceFit * request.tol + rounding;
    const auto onFit = [&](double s) {
      if (++fitLooks % kFitLooksPerUnit == 0) budget.charge();
      return isPiece ? piece(s) : fitted(s);
    };
    double error = 0;
    for (const double share : ofFit)
      error = std::max(error, distanceOver(fitted(s0 + share * (s1 - s0)), t0, t1, trace));
    for (const double share : ofTrace)
      error = std::max(error, distanceOver(trace(t0 + share * (t1 - t0)), s0, s1, onFit));
    return std::isnan(error) ? INFINITY : error;
  };

  const auto measure = [&](const SampleSteps& at, Density density, std::vector<double>& errors) {
    if (!fitThrough(at)) return false;
    const bool checking = density == Density::Check;
    // The steps of the fit run between the samples it kept; a step between samples that it left out takes the
    // measure of the kept step around it.
    std::vector<std::size_t> newNear;
    for (std::size_t i = 0; i < at.size(); ++i)
      if (at.isNew(i)) newNear.push_back(i);
    const auto isQuiet = [&](std::size_t i) {
      const auto near = std::ranges::lower_bound(newNear, i < kQuietSteps ? 0 : i - kQuietSteps);
      return near == newNear.end() || *near > i + 1 + kQuietSteps;
    };
    std::size_t k = 0;
    double keptError = refinement::kUnknown;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
      if (budget.spent()) {
        errors[i] = refinement::kUnknown;
        continue;
      }
      while (k + 2 < kept.params.size() && kept.params[k + 1] <= at[i]) {
        ++k;
        keptError = refinement::kUnknown;
      }
      if (checking && errors[i] <= limits::kCheckShare * request.tol && isQuiet(i)) continue;
      if (!refinement::isKnown(keptError)) {
        const double t0 = kept.params[k], t1 = kept.params[k + 1];
        const double s0 = kept.breaks[k], s1 = kept.breaks[k + 1];
        keptError = (checking ? strayOver(t0, t1, s0, s1, kCheckTrace, kMiddle)
                              : strayOver(t0, t1, s0, s1, kConfirmTrace, kMiddle)) +
                    grainOf(k);
      }
      errors[i] = keptError;
    }
    return true;
  };

  RefinementGoal goal;
  goal.tolerance = request.tol;
  goal.alongShare = kNear;
  goal.mostAlong = std::max(request.maxSamples, steps.size());
  // A tolerance finer than the numbers of the trace can show is never shown met, however many the samples.
  // Nor is one that the parameters' last digits cannot show, of the first samples already.
  const bool canRefine = request.tol > kCoarsest * rounding && goal.target() > coarsestGrain() && request.budget;
  Refinement refined;
  if (canRefine) {
    refined = refineSteps(steps, goal, budget, measure);
  } else {
    std::vector<double> errors(steps.steps(), refinement::kUnknown);
    refined.error = measure(steps, Density::Check, errors) ? refinement::greatest(errors) : INFINITY;
  }
  if (!finite || !fitThrough(steps)) return {};
  result.met = refined.met();
  result.error = refined.error;
  return result;
}

}  // namespace velm::detail
