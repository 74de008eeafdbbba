#include "poly/non_rational.h"

#include <velm/spline/gk_polygonutil.h>

namespace velm::detail {
namespace {

constexpr int kCubic = 3;

/// The cubic that rests at one point, with as many control points as one through that many samples would have.
template <int Dim>
BSplineDefOf<Dim> restingCubic(const PointOf<Dim>& point, const Gk_Domain& domain, int samples) {
  const int count = samples + 2;
  std::vector<double> params;
  for (int i = 0; i < count; ++i)
    if (i != 1 && i != count - 2) params.push_back(domain.locate(i / (count - 1.0)));
  return {cubicKnotsAt(params), WeightPolygonOf<Dim>(count, {point, 1, true}), false};
}

template <int Dim>
BSplineDefOf<Dim> chordLengthCubic(const WeightPolygonOf<Dim>& samples, const std::vector<double>& distances,
                                   const Gk_Domain& domain) {
  const double knotTol = Gk_Def::FuzzKnot * domain.length();
  WeightPolygonOf<Dim> kept{samples[0]};
  std::vector<double> params{domain.low()};
  for (int i = 1; i + 1 < samples.size(); ++i) {
    const double param = domain.locate(distances[i] / distances.back());
    if (param - params.back() <= knotTol || domain.high() - param <= knotTol) continue;
    kept.add(samples[i]);
    params.push_back(param);
  }
  kept.add(samples[samples.size() - 1]);
  params.push_back(domain.high());
  using Interp = ByDimension<Dim, VELMBInterpWeightPoint2D, VELMBInterpWeightPoint3D>;
  return cubicThrough<Interp>(cubicKnotsAt(params, knotTol), kept);
}

template <int Dim>
BSplineDefOf<Dim> nonRational(const BSplineDef<Dim>& curve) {
  if (!curve.isRational()) return curve.Copy();
  if (!curve.isWellFormed()) return {};

  WeightPolygonOf<Dim> samples;
  std::vector<double> distances;
  for (const double t : sampleParameters(curve.knots())) {
    const WeightPointOf<Dim> sample(curve.eval(t).GetCoords(), 1, true);
    distances.push_back(distances.empty() ? 0 : distances.back() + sample.DistanceTo(samples[samples.size() - 1]));
    samples.add(sample);
  }
  if (!std::isfinite(distances.back())) return {};
  if (PolygonLocator<Dim>::isCollapsed(curve.controlPoints(), Gk_Def::FuzzPos))
    return restingCubic<Dim>(curve.controlPoint(0).GetCoords(), curve.domain(), samples.size());
  if (distances.back() == 0) return restingCubic<Dim>(samples[0].GetCoords(), curve.domain(), samples.size());
  return chordLengthCubic<Dim>(samples, distances, curve.domain());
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

Gk_Partition cubicKnotsAt(const std::vector<double>& params, double knotTol) {
  const int n = static_cast<int>(params.size());
  std::vector<int> mults(n, 1);
  mults.front() = mults.back() = kCubic;
  return {kCubic, params.data(), n, mults.data(), n, false, knotTol};
}

VELMBSplineDef3D MakeNonRatGkBs3(const VELMBSplineDef3D& curve) { return nonRational(curve); }

VELMBSplineDef2D MakeNonRatGkBs2(const VELMBSplineDef2D& curve) { return nonRational(curve); }

}  // namespace velm::detail
