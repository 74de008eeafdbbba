/*
 * Replaces a rational spline by a non-rational one that follows it. The simple cases go first: a
 * curve that is not rational is copied, and a common weight is divided out. Other well-formed
 * curves are sampled span by span, and the parameters, corners and tangent directions go into a
 * cubic fit that is bounded by a sample limit and a work budget. A curve that rests at one point
 * gets a constant cubic instead.
 */
#include "poly/non_rational.h"

#include <velm/base/gk_error.h>
#include <velm/poly/glib_shared.h>
#include <velm/spline/gk_polygonutil.h>

#include "numerics/budget.h"
#include "numerics/limits.h"
#include "poly/cubic_fit.h"

namespace velm::detail {
namespace {

/// The cubic that rests at one point, with as many control points as one through that many samples would have.
template <int Dim>
BSplineDefOf<Dim> restingCubic(const PointOf<Dim>& point, const Gk_Domain& domain, int samples) {
  // A clamped cubic with simple inner breaks has two more control points than breaks. With 4
  // samples the count is 6, and skipping the indices 1 and 4 leaves breaks at 0, 0.4, 0.6 and 1 of
  // the domain.
  const int count = samples + 2;
  std::vector<double> params;
  for (int i = 0; i < count; ++i)
    if (i != 1 && i != count - 2) params.push_back(domain.locate(i / (count - 1.0)));
  return {clampedCubic(params), WeightPolygonOf<Dim>(count, {point, 1, true}), false};
}

/// Whether the weights are all the same but for rounding, and not zero.
template <int Dim>
bool hasOneWeight(const BSplineDef<Dim>& curve) {
  constexpr double kRounding = 1e-9;
  const auto& points = curve.controlPoints();
  if (points.size() == 0) return false;
  const double first = points[0].GetWeight();
  // The allowance is relative to the first weight, so it works for large and small weights alike.
  // A first weight of zero or NaN is refused, as it could not be divided out.
  return std::isfinite(first) && first != 0 && std::all_of(points.begin(), points.end(), [first](const auto& point) {
           return std::abs(point.GetWeight() - first) <= kRounding * std::abs(first);
         });
}

/// The same curve with the common weight divided out.
template <int Dim>
BSplineDefOf<Dim> withUnitWeights(const BSplineDef<Dim>& curve) {
  BSplineDefOf<Dim> copy = curve.Copy();
  for (auto& point : copy.controlPoints()) point = {point.GetCoords(), 1, true};
  return copy;
}

template <int Dim>
BSplineDefOf<Dim> nonRational(const BSplineDef<Dim>& curve, std::initializer_list<int> reportLines) {
  if (!curve.isRational()) return curve.Copy();
  if (hasOneWeight(curve)) return withUnitWeights(curve);
  if (curve.degree() < 1 || curve.controlPoints().size() == 0) return {};
  // The loop just reports, once for each number in the list; the empty result is left to the test
  // after it.
  for (const int line : reportLines)
    VELM_CHECK(curve.knots().n_brk() > 0, "glib_util_module", line,
               "a rational curve needs knots to be made non-rational");
  if (!curve.isWellFormed()) return {};

  const std::vector<double> params = sampleParameters(curve.knots());
  // A curve that rests at one point has no chord length to parametrise by, so it bypasses the fit.
  if (PolygonLocator<Dim>::isCollapsed(curve.controlPoints(), Gk_Def::FuzzPos))
    return restingCubic<Dim>(curve.controlPoint(0).GetCoords(), curve.domain(), static_cast<int>(params.size()));

  FitRequest<Dim> request;
  request.trace = [&](double t) { return curve.eval(t).GetCoords(); };
  request.direction = [&](double t) { return directionOf(curve, t); };
  request.params = params;
  request.corners = cornersOf(curve);
  request.range = curve.domain();
  request.tol = GLIB_Shared::GetTol();
  request.maxSamples = limits::kMostFitSamplesPerFirst * params.size();
  // The request holds a mere pointer to the budget, and its functions refer to the curve, so both
  // must outlive the call of fitCubic().
  Budget budget(limits::kRationalCurveFitWork, static_cast<std::int64_t>(params.size()));
  request.budget = &budget;
  CubicFit<Dim> fit = fitCubic(request);
  if (fit.def.controlPoints().size() == 0) {
    // Samples that are all alike, or not all finite.
    const auto isFinite = [&](double t) { return std::isfinite(curve.eval(t).GetCoords().Length()); };
    // An empty fit has two causes. Samples that are not finite give an empty curve; finite ones
    // are taken to be all alike, and the first stands for them.
    if (!std::ranges::all_of(params, isFinite)) return {};
    return restingCubic<Dim>(curve.eval(params.front()).GetCoords(), curve.domain(), static_cast<int>(params.size()));
  }
  VELM_CHECK(fit.met, "glib_util_module",
             "the non-rational form did not meet the tolerance within its limits, and the last fit is given");
  return std::move(fit.def);
}

}  // namespace

/// The Cartesian unit tangent; zero where the curve stands still.
template <int Dim>
PointOf<Dim> directionOf(const BSplineDef<Dim>& curve, double t) {
  const auto derivatives = curve.evalDeriv(t, 1);
  const auto &point = derivatives[0], &speed = derivatives[1];
  PointOf<Dim> tangent;
  // With X = wP in homogeneous form, X' - P w' equals w P'. The factor w need not be divided out,
  // because normalizing removes a positive factor. At x = 2 with speed 6 and weight speed 1 the
  // component is 6 - 2 * 1 = 4.
  for (int c = 0; c < Dim; ++c) tangent[c] = speed[c] - point.GetCoords()[c] * speed[Dim];
  return tangent.Normalize();
}

template <int Dim>
std::vector<double> cornersOf(const BSplineDef<Dim>& curve) {
  constexpr double kNearSide = 1e-9, kSameDirection = 1e-6;
  const Gk_Partition& knots = curve.knots();
  std::vector<double> corners;
  for (int i = knots.begin() + 1; i < knots.end(); ++i) {
    // Below full multiplicity the first derivative is continuous at the break, so the two sides
    // are not compared.
    if (knots.mltp(i) < knots.degree()) continue;
    const double u = knots.brk(i);
    // The step is taken from the shorter neighbouring span, so both probes stay inside their own
    // spans. For breaks 0, 1 and 3 it is 1e-9 at the break 1.
    const double side = kNearSide * std::min(u - knots.brk(i - 1), knots.brk(i + 1) - u);
    const PointOf<Dim> before = directionOf(curve, u - side), after = directionOf(curve, u + side);
    // The negated comparison counts a NaN direction as a corner. The length test is needed where
    // the curve stands still on both sides: two zero vectors have no distance between them and
    // would pass as smooth.
    if (!(before.DistanceTo(after) <= kSameDirection) || before.Length() == 0) corners.push_back(u);
  }
  return corners;
}

template std::vector<double> cornersOf(const BSplineDef<2>& curve);
template std::vector<double> cornersOf(const BSplineDef<3>& curve);

std::vector<double> sampleParameters(const Gk_Partition& knots, int steps) {
  std::vector<double> params{knots.brk(knots.begin())};
  for (int i = knots.begin(), last = knots.end(); i < last; ++i) {
    const Gk_Domain span(knots.brk(i), knots.brk(i + 1));
    // The breaks 0, 1 and 3 with 2 steps give 0, 0.5, 1, 2 and 3. The end of a span is added after
    // this loop as the break itself, so rounding cannot shift it.
    for (int k = 1; k < steps; ++k) {
      // A span may be too short to hold that many different numbers.
      const double t = span.locate(static_cast<double>(k) / steps);
      if (params.back() < t && t < span.high()) params.push_back(t);
    }
    params.push_back(span.high());
  }
  return params;
}

VELMBSplineDef3D MakeNonRatGkBs3(const VELMBSplineDef3D& curve) { return nonRational(curve, {361, 364}); }

VELMBSplineDef2D MakeNonRatGkBs2(const VELMBSplineDef2D& curve) { return nonRational(curve, {242, 245}); }

}  // namespace velm::detail
