// Times on generated geometry. The argument is the number of knot spans; a surface has about as many patches in all.
// The program's main() is in analytic_bench.cpp.
#include <benchmark/benchmark.h>
#include <velm/geometry.h>

#include <cmath>

namespace {

Gk_Partition clampedCubic(int spans) {
  Gk_Partition knots(3);
  for (int i = 0; i <= spans; ++i) knots.insert(i, i == 0 || i == spans ? 3 : 1);
  return knots;
}

VELMBSplineDef3D wavyCurve(int spans) {
  VELMPolygonWeight3D points;
  for (int i = 0; i < spans + 3; ++i) points.add(VELMWeightPoint3D({1.0 * i, std::sin(i), std::cos(0.7 * i)}, 1, true));
  return {clampedCubic(spans), points, false};
}

Gk_BSSurface3Def wavySurface(int patches) {
  const int spans = static_cast<int>(std::lround(std::sqrt(patches)));
  VELMPolynetWeightPoint3D net(spans + 3, spans + 3);
  for (int i = 0; i < net.size(); ++i)
    for (int j = 0; j < net.columns(); ++j) net[i][j] = {{1.0 * i, 1.0 * j, std::sin(i) * std::cos(0.7 * j)}, 1, true};
  return {clampedCubic(spans), clampedCubic(spans), net, false, false};
}

// Parameters that cover a domain evenly, each far from the one before.
class Scatter {
 public:
  explicit Scatter(const Gk_Domain& domain, double step = 0.6180339887) : m_domain(domain), m_step(step) {}
  double next() {
    m_fraction += m_step;
    m_fraction -= m_fraction >= 1 ? 1 : 0;
    return m_domain.locate(m_fraction);
  }

 private:
  Gk_Domain m_domain;
  double m_step;
  double m_fraction = 0;
};

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

template <class Work>
void measure(benchmark::State& state, Work work) {
  for ([[maybe_unused]] auto round : state) benchmark::DoNotOptimize(work());
  state.SetComplexityN(state.range(0));
}

// Times work(curve, t), or work(surface, uv), at scattered parameters.
template <class Work>
void measureOnCurve(benchmark::State& state, Work work) {
  const VELMBaseCurve3DHandle curve = new VELMBSCurve3D(wavyCurve(sizeOf(state)));
  Scatter t(curve->getDomain());
  measure(state, [&] { return work(*curve, t.next()); });
}

template <class Work>
void measureOnSurface(benchmark::State& state, Work work) {
  const Gk_BSSurface3Def def = wavySurface(sizeOf(state));
  const Gk_BaseSurface3Handle surface = new Gk_BSSurface3(def);
  Scatter u(def.defSpan().uDomain()), v(def.defSpan().vDomain(), 0.4142135624);
  measure(state, [&] { return work(*surface, VELMPoint2D(u.next(), v.next())); });
}

void CurvePoint(benchmark::State& state) {
  measureOnCurve(state, [](const VELMBaseCurve3D& curve, double t) { return curve.eval(t, nullptr); });
}

void CurveTwoDerivatives(benchmark::State& state) {
  VELMCurveDerivatives3D record(3);
  measureOnCurve(state, [&](const VELMBaseCurve3D& curve, double t) { return curve.eval(t, &record); });
}

void CurveInversion(benchmark::State& state) {
  measureOnCurve(state,
                 [](const VELMBaseCurve3D& curve, double t) { return curve.invert(curve.eval(t, nullptr), nullptr); });
}

void SurfacePoint(benchmark::State& state) {
  measureOnSurface(state, [](const Gk_BaseSurface3& surface, const VELMPoint2D& uv) { return surface.eval(uv); });
}

void SurfaceSecondDerivatives(benchmark::State& state) {
  Gk_Flat3 flat(3);
  measureOnSurface(state,
                   [&](const Gk_BaseSurface3& surface, const VELMPoint2D& uv) { return surface.eval(uv, &flat); });
}

void SurfaceInversion(benchmark::State& state) {
  measureOnSurface(
      state, [](const Gk_BaseSurface3& surface, const VELMPoint2D& uv) { return surface.invert(surface.eval(uv)); });
}

// A new knot in the middle of every span.
void KnotInsertion(benchmark::State& state) {
  const VELMBSplineDef3D def = wavyCurve(sizeOf(state));
  Gk_Partition middles(3);
  for (int i = 0; i < sizeOf(state); ++i) middles.insert(i + 0.5, 1);
  measure(state, [&] { return VELMBSpline3D(def.Copy()).refineKnotVector(middles); });
}

void Interpolation(benchmark::State& state) {
  const VELMBSplineDef3D data = wavyCurve(sizeOf(state));
  measure(state, [&] {
    VELMBInterpWeightPoint3D interp(data.knots(), data.controlPoints().Copy(), false, false);
    interp.computeBeginTangent();
    interp.computeEndTangent();
    interp.fixTangents();
    return interp.bspline();
  });
}

void CurveToPolynomials(benchmark::State& state) {
  const VELMBSplineDef3D def = wavyCurve(sizeOf(state));
  measure(state, [&] { return GLIB_PP_Crv(def); });
}

void CurveFromPolynomials(benchmark::State& state) {
  const GLIB_PP_Crv curve(wavyCurve(sizeOf(state)));
  measure(state, [&] { return curve.GetGkBs3(); });
}

void SurfaceToPolynomials(benchmark::State& state) {
  const Gk_BSSurface3Def def = wavySurface(sizeOf(state));
  measure(state, [&] { return GLIB_PP_Surf(def.getData()); });
}

void SurfaceFromPolynomials(benchmark::State& state) {
  const GLIB_PP_Surf surface(wavySurface(sizeOf(state)).getData());
  measure(state, [&] { return surface.GetGkBsSurf(Gk_Def::FuzzKnot, false); });
}

void NurbsCurveQuery(benchmark::State& state) {
  const VELMCurve3DHandle curve = VELMCurve3D::Create(new VELMBSCurve3D(wavyCurve(sizeOf(state))), nullptr);
  VELMGkGeometryExporter exporter(nullptr);
  VELMIdentifier id;
  curve->GetIdentifier(&exporter, id);
  int degree = 0, count = 0, knotCount = 0, *multiplicities = nullptr;
  double *points = nullptr, *knots = nullptr, *weights = nullptr;
  VELMParamClosureType closure{};
  measure(state, [&] {
    if (exporter.GetNurbsCurveData(id, degree, count, points, knotCount, knots, multiplicities, weights, closure))
      state.SkipWithError("the query failed");
    return exporter.DeleteNurbsCurveData(points, knots, multiplicities, weights);
  });
}

// The inversion of points on an offset of a wavy net: at 0.1, where the net's own foot settles it; and at -3, past
// the centres of curvature of the waves, where the offset folds. Points `lift` times the distance off the offset
// along its normal; those between it and the net, at a negative lift, are for the search over the surface to prove.
void offsetInversion(benchmark::State& state, double distance, double lift = 0) {
  const Gk_OffsetSurface3 offset(new Gk_BSSurface3(wavySurface(sizeOf(state))), distance);
  const Gk_Span span(offset.uPrincipalRange(), offset.vPrincipalRange());
  Scatter u(span.uDomain()), v(span.vDomain(), 0.7548776662);
  if (lift == 0) return measure(state, [&] { return offset.invert(offset.eval({u.next(), v.next()})); });
  measure(state, [&] {
    Gk_Flat3 flat(2);
    const VELMPoint3D point = offset.eval({u.next(), v.next()}, &flat);
    return offset.invert(point + flat.normal() * (lift * distance));
  });
}
void OffsetInversionNear(benchmark::State& state) { offsetInversion(state, 0.1); }
void OffsetInversionPastFolds(benchmark::State& state) { offsetInversion(state, -3); }
void OffsetInversionBetween(benchmark::State& state) { offsetInversion(state, 0.3, -0.5); }

// The net of an offset within 1e-6 of the surface's size; its samples grow with the patches until they reach the
// limit on a net's size.
void OffsetToNet(benchmark::State& state) {
  const Gk_OffsetSurface3 offset(new Gk_BSSurface3(wavySurface(sizeOf(state))), 0.1);
  const Gk_ApproxInfo request(1e-6 * std::sqrt(2.0 * sizeOf(state)), Gk_ApproxInfo::DefaultForm);
  measure(state, [&] { return offset.bspline({}, &request, nullptr).uSize(); });
}

// The cubic within 1e-6 of a helix on a cylinder of radius 1, a p-curve of one span for each of its turns.
void CurveOnCylinder(benchmark::State& state) {
  const int turns = sizeOf(state);
  VELMPolygonWeight2D points;
  std::vector<double> breaks;
  for (int i = 0; i <= turns; ++i) {
    points.add(VELMWeightPoint2D({0.3 * i, 2 * Gk_Def::VELMPI * i}, 1, true));
    breaks.push_back(i);
  }
  const std::vector<int> mults(breaks.size(), 1);
  const Gk_Partition knots(1, breaks.data(), turns + 1, mults.data(), turns + 1, false, Gk_Def::FuzzKnot);
  const VELMBSplineDef2D pcurve(knots, points, false);
  const Gk_Cone3Def cylinder(VELMEllipseDef3D({1, 2, 3}, {0, 1, 0}, {0, 0, 1}), 1, 0, 1, true);
  VELMSnapper3D snapper;
  measure(state, [&] { return ConstructCurve(pcurve, cylinder, snapper, 1e-6, nullptr).IsValid(); });
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(10, 10'000)->Complexity();
}

BENCHMARK(CurvePoint)->Apply(sizes);
BENCHMARK(CurveTwoDerivatives)->Apply(sizes);
BENCHMARK(CurveInversion)->Apply(sizes);
BENCHMARK(SurfacePoint)->Apply(sizes);
BENCHMARK(SurfaceSecondDerivatives)->Apply(sizes);
BENCHMARK(SurfaceInversion)->Apply(sizes);
BENCHMARK(KnotInsertion)->Apply(sizes);
BENCHMARK(Interpolation)->Apply(sizes);
BENCHMARK(CurveToPolynomials)->Apply(sizes);
BENCHMARK(CurveFromPolynomials)->Apply(sizes);
BENCHMARK(SurfaceToPolynomials)->Apply(sizes);
BENCHMARK(SurfaceFromPolynomials)->Apply(sizes);
BENCHMARK(NurbsCurveQuery)->Apply(sizes);
BENCHMARK(OffsetInversionNear)->RangeMultiplier(10)->Range(10, 1'000);
BENCHMARK(OffsetInversionPastFolds)->RangeMultiplier(10)->Range(10, 1'000);
BENCHMARK(OffsetInversionBetween)->RangeMultiplier(10)->Range(10, 1'000);
BENCHMARK(CurveOnCylinder)->RangeMultiplier(10)->Range(1, 100)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetToNet)->RangeMultiplier(10)->Range(10, 1'000)->Unit(benchmark::kMillisecond);

}  // namespace
