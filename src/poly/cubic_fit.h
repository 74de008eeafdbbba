// A clamped cubic through samples of a curve, with more samples where it strays from the curve by more than a
// distance.
#pragma once

#include <velm/spline/VELMBInterp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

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
  /// The most work that the fit may spend on the trace, samples and measures together; past it the fit stops and
  /// counts what it has not measured as missed. Each distinct parameter at which the trace is looked at counts once,
  /// or, with `work`, as much as that says.
  std::size_t maxEvaluations = 0;
  /// The work spent on the trace so far, for a trace whose looks cost more than one each (a walk to a nearest point,
  /// say); without it, the count of distinct parameters looked at. It must grow with every look.
  std::function<std::size_t()> work;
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
/// It looks at the curve at most 45 times, and about a dozen times where the curve is smooth.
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
  // The distance to a curve through the point falls off linearly, so the last bracket is taken for straight.
  const Point from = at(a), chord = at(b) - from;
  const double along = std::clamp((target - from) * chord / (chord * chord), 0.0, 1.0);
  const double across = std::isfinite(along) ? target.DistanceTo(from + chord * along) : INFINITY;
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

/// Fits, and cuts the steps between samples wherever the fit strays by more than half the tolerance, until it does
/// nowhere, the samples or looks run out, the tolerance is finer than 64 times the rounding of the trace's coordinates
/// (so that no refinement could show it met), or the refinement stops paying: twice in a row half again as many samples
/// as before, or eight rounds in a row, fail to halve the greatest stray, where a trace that a cubic can follow would
/// bring it down by five times and more. Out of looks, at the trace or at 8 times as many points of the fit, it misses.
/// The distance is measured both ways, from points of each to the other, over the stretch between two samples.
template <int Dim>
CubicFit<Dim> fitCubic(const FitRequest<Dim>& request) {
  constexpr double kMargin = 0.5;
  constexpr double kNear = 0.25;
  constexpr int kMostParts = 16;
  constexpr int kMostRetries = 10;
  constexpr std::size_t kQuietSteps = 8;
  constexpr double kQuiet = 0.1;
  constexpr double kProbes[] = {0.25, 0.5, 0.75};
  constexpr double kPieceFit = 1e-3;
  constexpr double kProgress = 0.5;
  constexpr double kGrowth = 1.5;
  constexpr int kMostIdleRounds = 2;
  constexpr int kMostStillRounds = 8;
  constexpr double kRounding = 4;
  constexpr double kCoarsest = 16;
  // The fit is cheap to look at, but a round measures every step again that is not quiet: the looks at it are bounded
  // too, by so many for each look at the trace that the request allows.
  constexpr std::size_t kFitLooksPerLook = 8;
  std::size_t fitLooks = 0;
  std::vector<double> params = request.params;
  std::vector<PointOf<Dim>> points;
  bool finite = true;
  // The measures of one round look again where those of the round before looked, for the fit changes but little
  // between rounds, so every point of the trace is kept: there are no more of them than the work allows.
  std::unordered_map<double, PointOf<Dim>> seen;
  std::size_t evaluations = 0;
  const auto spent = [&] { return request.work ? request.work() : evaluations; };
  const auto trace = [&](double t) {
    if (const auto known = seen.find(t); known != seen.end()) return known->second;
    ++evaluations;
    const PointOf<Dim> point = request.trace(t);
    if (!std::isnan(t)) seen.emplace(t, point);
    return point;
  };
  const auto sample = [&](double t) {
    PointOf<Dim> point = trace(t);
    for (int c = 0; c < Dim; ++c) finite = finite && std::isfinite(point[c]);
    return point;
  };
  points.reserve(params.size());
  for (const double t : params) points.push_back(sample(t));

  CubicFit<Dim> result;
  std::vector<double> keptBefore;                        // the parameters of the samples kept in the last round
  std::map<std::pair<double, double>, double> measured;  // how far the fit strayed there, by the ends of the steps
  std::map<double, std::pair<double, int>> retries;      // the steps that were cut, by their starts
  // The greatest stray and the count of samples when the refinement last paid, and the rounds since that did not.
  double strayThen = INFINITY;
  std::size_t samplesThen = 0;
  int idleRounds = 0, stillRounds = 0;
  for (;;) {
    if (!finite) return {};
    const fit::Kept<Dim> kept = fit::keptSamples(request, params, points);
    if (kept.points.size() < 2) return {};
    result.def = fit::cubicThrough(request, kept);
    if (!result.def.isWellFormed()) return {};
    const auto fitted = [&](double s) { return result.def.eval(s).GetCoords(); };
    // The rounding of numbers of the size of the samples' coordinates: a distance below it cannot be told apart.
    double largest = 0;
    for (const PointOf<Dim>& point : kept.points)
      for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(point[c]));
    const double rounding = kRounding * std::numeric_limits<double>::epsilon() * largest;

    result.error = 0;
    std::vector<double> errors;
    // A new sample changes the fit but little a few steps away, so a step that was well within the tolerance and has
    // none near it keeps its measure.
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < kept.params.size(); ++i)
      if (!std::ranges::binary_search(keptBefore, kept.params[i])) fresh.push_back(i);
    const auto isQuiet = [&](std::size_t i) {
      const auto near = std::ranges::lower_bound(fresh, i < kQuietSteps ? 0 : i - kQuietSteps);
      return near == fresh.end() || *near > i + 1 + kQuietSteps;
    };
    std::map<std::pair<double, double>, double> measures;
    for (std::size_t i = 0; i + 1 < kept.points.size(); ++i) {
      const double t0 = kept.params[i], t1 = kept.params[i + 1], s0 = kept.breaks[i], s1 = kept.breaks[i + 1];
      if (const auto known = measured.find({t0, t1});
          known != measured.end() && known->second <= kQuiet * kMargin * request.tol && isQuiet(i)) {
        errors.push_back(known->second);
        measures.emplace(known->first, known->second);
        result.error = std::max(result.error, errors.back());
        continue;
      }
      // Points of the trace are looked for on the fit, which is cheap to evaluate, and the middle of the fit on the
      // trace, so that a bulge of either shows. Over one step the fit is one cubic; should the numbers of its knots
      // keep that from showing, the fit itself is evaluated.
      const PointOf<Dim> middle = fitted(std::midpoint(s0, s1));
      const fit::Piece<Dim> piece(fitted, s0, s1);
      const bool isPiece = piece(std::midpoint(s0, s1)).DistanceTo(middle) <= kPieceFit * request.tol + rounding;
      const auto onFit = [&](double s) {
        ++fitLooks;
        return isPiece ? piece(s) : fitted(s);
      };
      double error = distanceOver(middle, t0, t1, trace);
      for (const double probe : kProbes)
        error = std::max(error, distanceOver(trace(t0 + probe * (t1 - t0)), s0, s1, onFit));
      if (spent() > request.maxEvaluations || fitLooks > kFitLooksPerLook * request.maxEvaluations) {
        // Out of looks: what is not measured counts as missed.
        result.error = INFINITY;
        result.met = false;
        return result;
      }
      errors.push_back(std::isnan(error) ? INFINITY : error);
      measures.emplace(std::pair(t0, t1), errors.back());
      result.error = std::max(result.error, errors.back());
    }
    measured = std::move(measures);
    // A distance that the numbers cannot give stays so however fine the steps: the fit misses.
    if (!std::isfinite(result.error)) {
      result.met = false;
      return result;
    }
    // Once some step must be cut, so is every one that comes near: a step that is cut alone leaves its neighbours
    // stray the more.
    std::vector<double> added;
    const double target = kMargin * request.tol;
    // A tolerance finer than the numbers of the trace can show is never shown to be met, however many the samples.
    const bool canRefine = request.tol > kCoarsest * rounding;
    // Past the most samples the fit may take, no more are asked for: a step cut finer time after time would otherwise
    // ask for thousands of parts.
    const auto roomLeft = [&] { return params.size() + added.size() <= request.maxSamples; };
    for (std::size_t i = 0; canRefine && result.error > target && i < errors.size() && roomLeft(); ++i) {
      if (!(errors[i] > kNear * target)) continue;
      // Samples that would be left out as repeats, or steps that the numbers cannot cut, bring nothing.
      const double t0 = kept.params[i], t1 = kept.params[i + 1];
      if (kept.points[i].DistanceTo(kept.points[i + 1]) < 2 * request.repeat || !(std::midpoint(t0, t1) > t0)) continue;
      // A cubic fit closes in as the fourth power of the step.
      const double ratio = std::pow(errors[i] / (kNear * target), 0.25);
      int parts = std::isfinite(ratio) ? static_cast<int>(std::clamp(std::ceil(ratio), 2.0, 1.0 * kMostParts)) : 2;
      // A step whose cuts were all left out before, where the trace hardly moves over most of it, is cut finer.
      const auto [retry, first] = retries.try_emplace(t0, t1, 0);
      if (!first && retry->second.first == t1) parts <<= std::min(++retry->second.second, kMostRetries);
      retry->second.first = t1;
      for (int k = 1; k < parts && roomLeft(); ++k) added.push_back(t0 + (t1 - t0) * k / parts);
    }
    result.met = result.error <= request.tol;
    std::erase_if(added, [&](double t) { return std::ranges::binary_search(params, t); });
    if (result.error < kProgress * strayThen) {
      strayThen = result.error;
      samplesThen = kept.points.size();
      idleRounds = stillRounds = 0;
    } else {
      ++stillRounds;
      if (static_cast<double>(kept.points.size()) >= kGrowth * static_cast<double>(samplesThen)) {
        samplesThen = kept.points.size();
        ++idleRounds;
      }
    }
    // Each round measures every step that is not quiet again, so rounds that each add a few samples and bring nothing
    // would take time in proportion to the samples times the rounds.
    const bool stalled =
        kept.points.size() <= keptBefore.size() || idleRounds >= kMostIdleRounds || stillRounds >= kMostStillRounds;
    keptBefore = kept.params;
    if (added.empty() || stalled || params.size() + added.size() > request.maxSamples) return result;
    // The new samples are merged in at once, which takes time in proportion to all of them.
    std::ranges::sort(added);
    std::vector<double> mergedParams;
    std::vector<PointOf<Dim>> mergedPoints;
    mergedParams.reserve(params.size() + added.size());
    mergedPoints.reserve(params.size() + added.size());
    for (std::size_t i = 0, k = 0; i < params.size() || k < added.size();) {
      if (k < added.size() && (i == params.size() || added[k] < params[i])) {
        if (mergedParams.empty() || mergedParams.back() != added[k]) {
          mergedParams.push_back(added[k]);
          mergedPoints.push_back(sample(added[k]));
        }
        ++k;
      } else {
        mergedParams.push_back(params[i]);
        mergedPoints.push_back(points[i]);
        ++i;
      }
    }
    params = std::move(mergedParams);
    points = std::move(mergedPoints);
  }
}

}  // namespace velm::detail
