// Times of offsets, each beside its reference: the reference's point, with first and with second derivatives, and the
// offset's point and its first derivatives. After the runs, a table gives the offset's point over the reference's with
// first derivatives, and its first derivatives over the reference's second ones. The program's main() is in
// analytic_bench.cpp.
#include <benchmark/benchmark.h>
#include <velm/geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "places.h"

namespace {

const VELMPoint3D kCenter(12, -7, 31), kX = VELMPoint3D(2, 2, 1) / 3, kY = VELMPoint3D(-2, 1, 2) / 3;
const VELMPoint3D kZ = kX.VectorProduct(kY);
constexpr double kDistance = 0.7;

/// A reference and its offset, with the span that they are timed over.
struct Shape {
  std::string name;
  Gk_BaseSurface3Handle reference;
  Gk_BaseSurface3Handle offset;
  Gk_Span span;
};

/// A cubic through a gentle wave in the plane of `along` and `across`, `spans` spans long, from `start`.
VELMCurve3DHandle wavyProfile(const VELMPoint3D& start, const VELMPoint3D& along, const VELMPoint3D& across,
                              int spans) {
  Gk_Partition knots(3);
  for (int i = 0; i <= spans; ++i) knots.insert(i, i == 0 || i == spans ? 3 : 1);
  VELMPolygonWeight3D points;
  for (int i = 0; i < spans + 3; ++i)
    points.add(VELMWeightPoint3D(start + along * (1.0 * i) + across * (0.6 * std::sin(1.3 * i)), 1, true));
  return VELMCurve3D::Create(new VELMBSCurve3D(VELMBSplineDef3D(knots, points, false)), nullptr);
}

Gk_BSSurface3Def wavyNet(int spans) {
  Gk_Partition knots(3);
  for (int i = 0; i <= spans; ++i) knots.insert(i, i == 0 || i == spans ? 3 : 1);
  VELMPolynetWeightPoint3D net(spans + 3, spans + 3);
  for (int i = 0; i < net.size(); ++i)
    for (int j = 0; j < net.columns(); ++j)
      net[i][j] = {kCenter + kX * (1.0 * i) + kY * (1.0 * j) + kZ * (std::sin(i) * std::cos(0.7 * j)), 1, true};
  return {knots, knots, net, false, false};
}

std::vector<Shape> makeShapes() {
  const Gk_Domain turn(-Gk_Def::VELMPI, Gk_Def::VELMPI), along(0, 1), spans(0, 8);
  const VELMCurve3DHandle circle = VELMCurve3D::Create(new VELMEllipse3D(kCenter, kX * 5, kY * 5), nullptr);
  const VELMCurve3DHandle spunProfile = wavyProfile(kCenter + kX * 3, kZ * 0.5, kX, 8);
  const VELMCurve3DHandle sweptProfile = wavyProfile(kCenter, kX * 0.8, kY, 8);
  const Gk_BaseSurface3Handle net = new Gk_BSSurface3(wavyNet(8));
  const Gk_BiLinMap cross({-2, 1}, {0.5, 3}, /*cross=*/true);
  Gk_Span crossed(spans, spans);
  crossed.apply(cross);

  std::vector<Shape> shapes;
  const auto add = [&](std::string name, const Gk_BaseSurface3Handle& reference, const Gk_Span& span) {
    shapes.push_back({std::move(name), reference, new Gk_OffsetSurface3(reference, kDistance), span});
  };
  add("swept circle", new Gk_SweptSurface3(circle, kZ * 30), {turn, along});
  add("spun B-spline", new Gk_SpunSurface3(spunProfile, kCenter, kZ, kX, Gk_Domain()), {spans, turn});
  add("swept B-spline", new Gk_SweptSurface3(sweptProfile, kZ * 30), {spans, along});
  add("bicubic net", net, {spans, spans});
  // The net again, in a wrapper that crosses and scales its parameters and turns its normal over.
  add("bicubic net, mapped", Gk_Surface3::Create(net->clone(), false, cross), crossed);
  return shapes;
}

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = makeShapes();
  return all;
}

constexpr int kPlaces = 4096;  // a power of 2

enum class Job { Point, FirstDerivatives, SecondDerivatives };
const char* const kJobNames[] = {"point", "first derivatives", "second derivatives"};

std::string benchmarkName(const Shape& shape, bool ofOffset, Job job) {
  return std::string("Offset/") + shape.name + (ofOffset ? "/offset/" : "/reference/") +
         kJobNames[static_cast<int>(job)];
}

void timeShape(benchmark::State& state, const Shape& shape, bool ofOffset, Job job) {
  const std::vector<VELMPoint2D> places = placesOn(shape.span, kPlaces);
  const Gk_BaseSurface3* surface = (ofOffset ? shape.offset : shape.reference).get();
  Gk_Flat3 flat(job == Job::SecondDerivatives ? 3 : 2);
  Gk_Flat3* record = job == Job::Point ? nullptr : &flat;
  std::size_t i = 0;
  for ([[maybe_unused]] auto round : state)
    benchmark::DoNotOptimize(surface->eval(places[i++ & (kPlaces - 1)], record));
}

double least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace

void registerOffsets() {
  for (const Shape& shape : shapes())
    for (const bool ofOffset : {false, true})
      for (const Job job : {Job::Point, Job::FirstDerivatives, Job::SecondDerivatives}) {
        if (ofOffset && job == Job::SecondDerivatives) continue;
        benchmark::RegisterBenchmark(
            benchmarkName(shape, ofOffset, job).c_str(),
            [&shape, ofOffset, job](benchmark::State& state) { timeShape(state, shape, ofOffset, job); })
            ->Repetitions(5)
            ->ComputeStatistics("least", least)
            ->ReportAggregatesOnly(true);
      }
}

/// `least` gives the least time of a run by its name, or 0 when it was not run.
void printOffsetTargets(const std::function<double(const std::string&)>& least) {
  const auto ratio = [&](const Shape& shape, Job offsetJob, Job referenceJob) {
    const double below = least(benchmarkName(shape, false, referenceJob));
    return below > 0 ? least(benchmarkName(shape, true, offsetJob)) / below : 0;
  };
  const auto cell = [](double value) {
    if (value == 0)
      std::printf(" %24s", "-");
    else
      std::printf(" %17.2f %-6s", value, value <= 2 ? "met" : "SHORT");
  };
  std::printf("\nOffsets at %g, least CPU time over that of the reference (target 2)\n", kDistance);
  std::printf("%-20s %24s %24s\n", "reference", "point / first derivs", "first / second derivs");
  for (const Shape& shape : shapes()) {
    std::printf("%-20s", shape.name.c_str());
    cell(ratio(shape, Job::Point, Job::FirstDerivatives));
    cell(ratio(shape, Job::FirstDerivatives, Job::SecondDerivatives));
    std::printf("\n");
  }
}
