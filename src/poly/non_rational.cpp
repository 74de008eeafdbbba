#include "poly/non_rational.h"

#include <velm/base/gk_error.h>
#include <velm/spline/gk_polygonutil.h>

namespace velm::detail {
namespace {

/// The cubic that rests at one point, with as many control points as one through that many samples would have.
template <int Dim>
BSplineDefOf<Dim> restingCubic(const PointOf<Dim>& point, const Gk_Domain& domain, int samples) {
  const int count = samples + 2;
  std::vector<double> params;
  for (int i = 0; i < count; ++i)
    if (i != 1 && i != count - 2) params.push_back(domain.locate(i / (count - 1.0)));
  return {clampedCubic(params), WeightPolygonOf<Dim>(count, {point, 1, true}), false};
}

/// Leaves out the samples whose knot would be that of a neighbour.
template <int Dim>
BSplineDefOf<Dim> chordLengthCubic(const std::vector<PointOf<Dim>>& samples, const std::vector<double>& lengths,
                                   const Gk_Domain& domain) {
  const double knotTol = Gk_Def::FuzzKnot * domain.length();
  WeightPolygonOf<Dim> kept;
  std::vector<double> params;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double param = domain.locate(lengths[i] / lengths.back());
    const bool isEnd = i == 0 || i + 1 == samples.size();
    if (!isEnd && (param - params.back() <= knotTol || domain.high() - param <= knotTol)) continue;
    kept.add({samples[i], 1, true});
    params.push_back(param);
  }
  Gk_Partition knots = clampedCubic(params);
  knots.setKnotTol(knotTol);
  return cubicThrough<ByDimension<Dim, VELMBInterpWeightPoint2D, VELMBInterpWeightPoint3D>>(knots, kept);
}

/// Whether the weights are all the same but for rounding, and not zero.
template <int Dim>
bool hasOneWeight(const BSplineDef<Dim>& curve) {
  constexpr double kRounding = 1e-9;
  const auto& points = curve.controlPoints();
  if (points.size() == 0) return false;
  const double first = points[0].GetWeight();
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
  for (const int line : reportLines) VELM_CHECK(curve.knots().n_brk() > 0, "glib_util_module", line);
  if (!curve.isWellFormed()) return {};

  std::vector<PointOf<Dim>> samples;
  for (const double t : sampleParameters(curve.knots())) samples.push_back(curve.eval(t).GetCoords());
  const std::vector<double> lengths = runningLengths(samples);
  if (!std::isfinite(lengths.back())) return {};
  const int count = static_cast<int>(samples.size());
  if (PolygonLocator<Dim>::isCollapsed(curve.controlPoints(), Gk_Def::FuzzPos))
    return restingCubic<Dim>(curve.controlPoint(0).GetCoords(), curve.domain(), count);
  if (lengths.back() == 0) return restingCubic<Dim>(samples[0], curve.domain(), count);
  return chordLengthCubic<Dim>(samples, lengths, curve.domain());
}

}  // namespace

std::vector<double> sampleParameters(const Gk_Partition& knots, int steps) {
  std::vector<double> params{knots.brk(knots.begin())};
  for (int i = knots.begin(), last = knots.end(); i < last; ++i) {
    const Gk_Domain span(knots.brk(i), knots.brk(i + 1));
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
