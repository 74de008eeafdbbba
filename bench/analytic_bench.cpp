// Times of the analytic kinds, each beside a yardstick: the kind's closed form written out here, behind one virtual
// call and with no records. After the runs, a table gives each kind's times as multiples of its yardstick's.
#include <benchmark/benchmark.h>
#include <velm/geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "numerics/vec3.h"
#include "places.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
// A frame that lines up with no coordinate axis, as the faces of a real model seldom do.
const VELMPoint3D kCenter(12, -7, 31), kX = VELMPoint3D(2, 2, 1) / 3, kY = VELMPoint3D(-2, 1, 2) / 3;
const VELMPoint3D kZ = kX.VectorProduct(kY);

/// Three coordinates and nothing else, the arithmetic of a bare evaluator.
using Vec = velm::detail::Vec3;

/// The closed form of one shape: its point at (u, v), v unused by a curve, and the foot of a point near it.
class Closed {
 public:
  virtual ~Closed() = default;
  virtual VELMPoint3D point(double u, double v) const = 0;
  virtual VELMPoint2D foot(const VELMPoint3D& /*point*/) const { return {}; }
};

/// Unit vectors x, y, z at right angles about a centre, and the coordinates of a point in them.
struct Frame {
  Vec center = kCenter, x = kX, y = kY, z = kZ;
  Vec local(const Vec& point) const {
    const Vec offset = point - center;
    return {dot(offset, x), dot(offset, y), dot(offset, z)};
  }
};

class ClosedLine final : public Closed {
 public:
  ClosedLine(const VELMPoint3D& root, const VELMPoint3D& direction) : m_root(root), m_unit(direction.Normalize()) {}
  VELMPoint3D point(double t, double /*v*/) const override { return m_root + m_unit * t; }
  VELMPoint2D foot(const VELMPoint3D& point) const override { return {dot(Vec(point) - m_root, m_unit), 0}; }

 private:
  Vec m_root, m_unit;
};

class ClosedEllipse final : public Closed {
 public:
  ClosedEllipse(const VELMPoint3D& center, const VELMPoint3D& major, const VELMPoint3D& minor)
      : m_center(center), m_major(major), m_minor(minor) {}
  VELMPoint3D point(double t, double /*v*/) const override {
    return m_center + m_major * std::cos(t) + m_minor * std::sin(t);
  }

 private:
  Vec m_center, m_major, m_minor;
};

class ClosedPlane final : public Closed {
 public:
  ClosedPlane(const VELMPoint3D& root, const VELMPoint3D& u, const VELMPoint3D& v) : m_root(root), m_u(u), m_v(v) {}
  VELMPoint3D point(double u, double v) const override { return m_root + m_u * u + m_v * v; }

 private:
  Vec m_root, m_u, m_v;
};

/// A circular cone of base radius r, which widens by `widening` of the base for each unit of u and moves by `advance`
/// along the frame's z; a cylinder has no widening.
class ClosedCone final : public Closed {
 public:
  ClosedCone(double radius, double widening, double advance)
      : m_radius(radius), m_widening(widening), m_advance(m_frame.z * advance) {}
  VELMPoint3D point(double u, double v) const override {
    return m_frame.center + (m_frame.x * std::cos(v) + m_frame.y * std::sin(v)) * (m_radius * (1 + m_widening * u)) +
           m_advance * u;
  }
  VELMPoint2D foot(const VELMPoint3D& point) const override {
    const Vec local = m_frame.local(point);
    const double fromAxis = std::hypot(local.x, local.y);
    const Vec radial = (m_frame.x * local.x + m_frame.y * local.y) * (m_radius / fromAxis);
    const Vec ruling = radial * m_widening + m_advance;
    return {dot(Vec(point) - m_frame.center - radial, ruling) / dot(ruling, ruling), std::atan2(local.y, local.x)};
  }

 private:
  Frame m_frame;
  double m_radius, m_widening;
  Vec m_advance;
};

class ClosedSphere final : public Closed {
 public:
  explicit ClosedSphere(double radius) : m_radius(radius) {}
  VELMPoint3D point(double u, double v) const override {
    return m_frame.center + (m_frame.x * std::cos(u) + m_frame.y * std::sin(u)) * (m_radius * std::cos(v)) +
           m_frame.z * (m_radius * std::sin(v));
  }
  VELMPoint2D foot(const VELMPoint3D& point) const override {
    const Vec local = m_frame.local(point);
    return {std::atan2(local.y, local.x), std::atan2(local.z, std::hypot(local.x, local.y))};
  }

 private:
  Frame m_frame;
  double m_radius;
};

class ClosedTorus final : public Closed {
 public:
  ClosedTorus(double major, double minor) : m_major(major), m_minor(minor) {}
  VELMPoint3D point(double u, double v) const override {
    return m_frame.center + (m_frame.x * std::cos(u) + m_frame.y * std::sin(u)) * (m_major + m_minor * std::cos(v)) +
           m_frame.z * (m_minor * std::sin(v));
  }
  VELMPoint2D foot(const VELMPoint3D& point) const override {
    const Vec local = m_frame.local(point);
    return {std::atan2(local.y, local.x), std::atan2(local.z, std::hypot(local.x, local.y) - m_major)};
  }

 private:
  Frame m_frame;
  double m_major, m_minor;
};

/// A profile point P(u), written out for a line and an ellipse.
struct ClosedProfile {
  VELMPoint3D center, major, minor;
  bool isLine = false;
};

class ClosedProfilePoint {
 public:
  explicit ClosedProfilePoint(const ClosedProfile& profile)
      : m_center(profile.center), m_major(profile.major), m_minor(profile.minor), m_isLine(profile.isLine) {}
  Vec at(double u) const {
    return m_isLine ? m_center + m_major * u : m_center + m_major * std::cos(u) + m_minor * std::sin(u);
  }

 private:
  Vec m_center, m_major, m_minor;
  bool m_isLine;
};

/// The profile turned by v about the frame's z through the centre.
class ClosedSpin final : public Closed {
 public:
  explicit ClosedSpin(const ClosedProfile& profile) : m_profile(profile) {}
  VELMPoint3D point(double u, double v) const override {
    const Vec offset = m_profile.at(u) - m_frame.center, along = m_frame.z * dot(offset, m_frame.z);
    const Vec radial = offset - along;
    return m_frame.center + along + radial * std::cos(v) + cross(m_frame.z, radial) * std::sin(v);
  }

 private:
  Frame m_frame;
  ClosedProfilePoint m_profile;
};

/// The profile moved by v times a direction.
class ClosedSweep final : public Closed {
 public:
  ClosedSweep(const ClosedProfile& profile, const VELMPoint3D& direction)
      : m_profile(profile), m_direction(direction) {}
  VELMPoint3D point(double u, double v) const override { return m_profile.at(u) + m_direction * v; }

 private:
  ClosedProfilePoint m_profile;
  Vec m_direction;
};

/// One shape in the library's terms and in closed form, with the parameters that it is timed at. `curve` or `surface`
/// is set.
struct Kind {
  std::string name;
  std::unique_ptr<Closed> closed;
  VELMBaseCurve3DHandle curve;
  Gk_BaseSurface3Handle surface;
  Gk_Span span;
  bool hasFoot = false;
};

VELMCurve3DHandle profileOf(const ClosedProfile& profile) {
  const VELMBaseCurve3DHandle base = profile.isLine
                                         ? VELMBaseCurve3DHandle(new VELMLine3D(profile.center, profile.major))
                                         : new VELMEllipse3D(profile.center, profile.major, profile.minor);
  return VELMCurve3D::Create(base, nullptr);
}

std::vector<Kind> makeKinds() {
  const Gk_Domain turn(-kPi, kPi), stretch(-2, 3), height(-1, 4);
  const VELMEllipseDef3D circle(kCenter, kX * 3, kY * 3);
  const ClosedProfile spunLine{kCenter + kX * 2, (kX + kZ * 2).Normalize(), {}, true};
  const ClosedProfile spunCircle{kCenter + kX * 6, kX * 2, kZ * 2};
  const ClosedProfile spunEllipse{kCenter + kX * 6, kX * 2.5, kZ * 1.5};
  const ClosedProfile sweptLine{kCenter, (kX * 2 + kY).Normalize(), {}, true};
  const ClosedProfile sweptCircle{kCenter, kX * 3, kY * 3};
  const ClosedProfile sweptEllipse{kCenter, kX * 4, kY * 2};
  const VELMPoint3D sweep = kZ * 2;
  const auto spin = [&](const ClosedProfile& profile) {
    return new Gk_SpunSurface3(profileOf(profile), kCenter, kZ * 3, kX, Gk_Domain());
  };
  const auto sweepOf = [&](const ClosedProfile& profile) { return new Gk_SweptSurface3(profileOf(profile), sweep); };

  std::vector<Kind> kinds;
  const auto curve = [&](std::string name, Closed* closed, VELMBaseCurve3D* kind, const Gk_Domain& range, bool foot) {
    kinds.push_back({std::move(name), std::unique_ptr<Closed>(closed), kind, {}, {range, {0, 1}}, foot});
  };
  const auto surface = [&](std::string name, Closed* closed, Gk_BaseSurface3* kind, const Gk_Span& span, bool foot) {
    kinds.push_back({std::move(name), std::unique_ptr<Closed>(closed), {}, kind, span, foot});
  };
  curve("line", new ClosedLine(kCenter, kY * 3), new VELMLine3D(kCenter, kY * 3), stretch, true);
  curve("circle", new ClosedEllipse(kCenter, kX * 3, kY * 3), new VELMEllipse3D(circle), turn, false);
  curve("ellipse", new ClosedEllipse(kCenter, kX * 5, kY * 2), new VELMEllipse3D(kCenter, kX * 5, kY * 2), turn, false);
  surface("plane", new ClosedPlane(kCenter, kX * 2, kY * 3), new Gk_Plane3(kCenter, kX * 2, kY * 3), {stretch, height},
          false);
  // The cylinder's u counts multiples of 2 against the normal; the cone's rulings are three fifths as steep.
  surface("cylinder", new ClosedCone(3, 0, -2), new Gk_Cone3(circle, 1, 0, 2, true), {height, turn}, true);
  surface("cone", new ClosedCone(3, 0.6 * 2 / 3, -0.8 * 2), new Gk_Cone3(circle, 0.8, 0.6, 2, false), {{0, 4}, turn},
          true);
  surface("sphere", new ClosedSphere(4), new Gk_Ellipsoid3(kCenter, kX * 4, kY * 4, kZ * 4), {turn, {-1.4, 1.4}}, true);
  surface("torus", new ClosedTorus(5, 1.5), new Gk_Torus3(kCenter, kZ, kX * 5, 1.5, false), {turn, turn}, true);
  surface("spun line", new ClosedSpin(spunLine), spin(spunLine), {stretch, turn}, false);
  surface("spun circle", new ClosedSpin(spunCircle), spin(spunCircle), {turn, turn}, false);
  surface("spun ellipse", new ClosedSpin(spunEllipse), spin(spunEllipse), {turn, turn}, false);
  surface("swept line", new ClosedSweep(sweptLine, sweep), sweepOf(sweptLine), {stretch, height}, false);
  surface("swept circle", new ClosedSweep(sweptCircle, sweep), sweepOf(sweptCircle), {turn, height}, false);
  surface("swept ellipse", new ClosedSweep(sweptEllipse, sweep), sweepOf(sweptEllipse), {turn, height}, false);
  return kinds;
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = makeKinds();
  return all;
}

constexpr int kPlaces = 256;  // a power of 2

/// Points on the shape, and as many a little off it on either side.
std::vector<VELMPoint3D> pointsNear(const Kind& kind) {
  std::vector<VELMPoint3D> points;
  const double offsets[] = {0, 0.01, 0, -0.01};
  int i = 0;
  for (const VELMPoint2D& uv : placesOn(kind.span, kPlaces)) {
    const double off = offsets[i++ % 4];
    if (kind.curve.IsValid()) {
      VELMCurveDerivatives3D at(2);
      kind.curve->eval(uv[0], &at);
      points.push_back(at[0] + at[1].Orthogonalize() * off);
    } else {
      Gk_Flat3 flat(2);
      kind.surface->eval(uv, &flat);
      points.push_back(flat.location() + flat.normal() * off);
    }
  }
  return points;
}

template <class Work>
void cycle(benchmark::State& state, const std::vector<Work>& inputs, auto work) {
  std::size_t i = 0;
  for ([[maybe_unused]] auto round : state) benchmark::DoNotOptimize(work(inputs[i++ & (kPlaces - 1)]));
}

enum class Job { Yardstick, Point, FirstDerivatives, Foot, Inversion };

void timeKind(benchmark::State& state, const Kind& kind, Job job) {
  const std::vector<VELMPoint2D> places = placesOn(kind.span, kPlaces);
  const std::vector<VELMPoint3D> points = pointsNear(kind);
  VELMCurveDerivatives3D record(2);
  Gk_Flat3 flat(2);
  const Closed& closed = *kind.closed;
  // Through references, as the yardstick is called, so that no handle is asked for its object in the loop.
  const VELMBaseCurve3D* curve = kind.curve.get();
  const Gk_BaseSurface3* surface = kind.surface.get();
  switch (job) {
    case Job::Yardstick: return cycle(state, places, [&](const VELMPoint2D& uv) { return closed.point(uv[0], uv[1]); });
    case Job::Foot: return cycle(state, points, [&](const VELMPoint3D& point) { return closed.foot(point); });
    case Job::Point:
      if (curve) return cycle(state, places, [&](const VELMPoint2D& uv) { return curve->eval(uv[0], nullptr); });
      return cycle(state, places, [&](const VELMPoint2D& uv) { return surface->eval(uv); });
    case Job::FirstDerivatives:
      if (curve) return cycle(state, places, [&](const VELMPoint2D& uv) { return curve->eval(uv[0], &record); });
      return cycle(state, places, [&](const VELMPoint2D& uv) { return surface->eval(uv, &flat); });
    case Job::Inversion:
      if (curve) return cycle(state, points, [&](const VELMPoint3D& point) { return curve->invert(point, nullptr); });
      return cycle(state, points, [&](const VELMPoint3D& point) { return surface->invert(point); });
  }
}

const char* const kJobNames[] = {"yardstick", "point", "first derivatives", "foot", "inversion"};

std::string benchmarkName(const Kind& kind, Job job) {
  return "Analytic/" + kind.name + "/" + kJobNames[static_cast<int>(job)];
}

/// The least time of the repetitions, which is the one that the other builds on the machine disturbed least.
double least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void registerKinds() {
  for (const Kind& kind : kinds()) {
    std::vector<Job> jobs = {Job::Yardstick, Job::Point, Job::FirstDerivatives, Job::Inversion};
    if (kind.hasFoot) jobs.push_back(Job::Foot);
    for (const Job job : jobs)
      benchmark::RegisterBenchmark(benchmarkName(kind, job).c_str(),
                                   [&kind, job](benchmark::State& state) { timeKind(state, kind, job); })
          ->Repetitions(5)
          ->ComputeStatistics("least", least)
          ->ReportAggregatesOnly(true);
  }
}

/// Shows the runs as they come, and keeps the least time of each analytic one.
class Reporter final : public benchmark::ConsoleReporter {
 public:
  Reporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "least") m_least[run.run_name.function_name] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }

  /// The least time of a run by its name; 0 when it was not run.
  double leastOf(const std::string& name) const {
    const auto found = m_least.find(name);
    return found == m_least.end() ? 0.0 : found->second;
  }

  /// The time of a job of a kind, over that of another job of a kind; 0 when either was not run.
  double ratio(const std::string& kind, Job job, const std::string& otherKind, Job other) const {
    const auto time = [&](const std::string& name, Job of) {
      const auto found = m_least.find("Analytic/" + name + "/" + kJobNames[static_cast<int>(of)]);
      return found == m_least.end() ? 0.0 : found->second;
    };
    const double below = time(otherKind, other);
    return below > 0 ? time(kind, job) / below : 0;
  }

 private:
  std::map<std::string, double> m_least;
};

void printCell(double ratio, double target) {
  if (ratio == 0)
    std::printf(" %16s", "-");
  else
    std::printf(" %9.2f %-6s", ratio, ratio <= target ? "met" : "SHORT");
}

/// Each kind's point and its first derivatives over its yardstick's point, and its inversion over the closed-form
/// foot or over the inversion of the kind that it is held to.
void printTargets(const Reporter& times) {
  std::printf("\nAnalytic kinds, least CPU time over that of the yardstick (targets 1.2, 1.5, 1.5 or 2.0)\n");
  std::printf("%-16s %16s %16s %16s\n", "kind", "point", "first derivs", "inversion");
  for (const Kind& kind : kinds()) {
    std::printf("%-16s", kind.name.c_str());
    printCell(times.ratio(kind.name, Job::Point, kind.name, Job::Yardstick), 1.2);
    printCell(times.ratio(kind.name, Job::FirstDerivatives, kind.name, Job::Yardstick), 1.5);
    if (kind.hasFoot) {
      printCell(times.ratio(kind.name, Job::Inversion, kind.name, Job::Foot), 1.5);
    } else if (kind.name == "spun circle" || kind.name == "spun ellipse") {
      printCell(times.ratio(kind.name, Job::Inversion, "torus", Job::Inversion), 2);
      std::printf("  of the torus's");
    } else if (kind.name == "swept circle" || kind.name == "swept ellipse") {
      printCell(times.ratio(kind.name, Job::Inversion, "cylinder", Job::Inversion), 2);
      std::printf("  of the cylinder's");
    }
    std::printf("\n");
  }
}

}  // namespace

// In offset_bench.cpp.
void registerOffsets();
void printOffsetTargets(const std::function<double(const std::string&)>& least);

int main(int argc, char** argv) {
  registerKinds();
  registerOffsets();
  // Repetitions of the kinds and their yardsticks take turns, so that a burst of other work on the machine falls on
  // both sides of a ratio; a flag on the command line has the last word.
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + std::min(argc, 1), interleave);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printTargets(reporter);
  printOffsetTargets([&](const std::string& name) { return reporter.leastOf(name); });
  benchmark::Shutdown();
  return 0;
}
