// Replaces an offset surface by a surface of another kind.
#include <velm/base/VELMBox.h>
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBInterpNet.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "spline/net_line.h"
#include "surface/offset_visitor.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

using Samples = std::vector<double>;

constexpr int kEvenSteps = 20;
/// The most samples that a net may take along a direction, and in all; the header states them.
constexpr std::size_t kMaxSamplesAlong = 1025;
constexpr std::size_t kMaxSamples = std::size_t{1} << 16;
/// The most rounds of refinement. A round halves steps, and none below twice the knot tolerance: a step of 1e6 gets
/// there in 52 rounds. A round's work is bounded by the counts above.
constexpr int kMaxRounds = 128;
/// How much longer than a neighbour a step between samples may be.
constexpr double kMaxStepRatio = 4;
/// Where the net is compared with the offset, as shares of a step between samples: along a line of samples, where the
/// error of a cubic through points and tangents peaks mid-step, and in each direction across a cell, whose quarters
/// catch what the lines around it do not show.
constexpr double kStepShares[] = {0.5};
constexpr double kCellShares[] = {0.25, 0.75};
/// The most work that one flattening may take, in evaluations of the offset's point over a bicubic ground: a sample,
/// which takes the derivatives too, counts as kSampleWork of them. The header states both.
constexpr std::size_t kMaxWork = std::size_t{3} << 16;
constexpr std::size_t kSampleWork = 4;

/// What an evaluation costs, in those units.
struct Work {
  std::size_t check = 1;
  std::size_t sample = kSampleWork;
};

/// Over a B-spline ground of degrees `uDegree` by `vDegree` (any other ground counts as bicubic), an evaluation takes
/// the ground's derivatives up to an order that grows with each level of offset that it passes (the point's normal
/// takes the first, a sample's twist two more). It works out the basis functions of each direction and their
/// derivatives, (p + 1)^2 and (q + 1)^2 steps for each order, and combines (p + 1)(q + 1) control points for each
/// derivative: a net of high degree, or an offset of an offset whose levels do not come down to one, costs many times
/// a bicubic's, and its flattening reaches the limit sooner.
Work workOverNet(int uDegree, int vDegree, int levels) {
  const double p = uDegree + 1, q = vDegree + 1;
  const auto cost = [&](int order) { return (p * p + q * q) * (order + 1) + p * q * (order + 1) * (order + 2) / 2; };
  constexpr double kUnit = (16 + 16) * 2 + 16 * 3;  // a bicubic's point and first derivatives, for an offset's point
  const auto times = [&](int order, std::size_t least) {
    return std::max(least, static_cast<std::size_t>(std::lround(cost(order) / kUnit)));
  };
  const int level = std::clamp(levels, 1, 8);
  return {times(level, 1), times(level + 2, kSampleWork)};
}

double signOf(double value) { return value < 0 ? -1 : 1; }

/// The sign of `factor` amid `range`, over which it keeps it; at `meant` if the range is not finite.
template <class Factor>
double signOver(const Gk_Domain& range, double meant, Factor factor) {
  return signOf(factor(range.isFinite() ? range.locate(0.5) : meant));
}

/// Whether `zero`, or with a `period`, one of the values a whole number of periods from it, lies inside `range` and
/// not only on its ends. A range that is not finite holds none.
bool holdsZero(const Gk_Domain& range, double zero, double period = 0) {
  if (!range.isFinite()) return false;
  const double tol = Gk_Def::FuzzKnot * std::max(1.0, range.high() - range.low());
  const double nearest = period > 0 ? zero + period * std::ceil((range.low() + tol - zero) / period) : zero;
  return range.low() + tol < nearest && nearest < range.high() - tol;
}

/// Where the reference's normal turns over inside the span, as across a pole or an apex, the offset jumps by twice
/// the distance there, and no one surface stands for it.
bool turnsOver(bool normalTurns, double distance) {
  return !VELM_CHECK(
      !normalTurns || distance == 0, "gk_offsetsurface", 395,
      "the reference's normal turns over in the span, at a pole or an apex, so no one surface is its offset");
}

/// The samples along one direction, and which of them, and of the steps between them, are new since the last check.
struct SampleRow {
  Samples at;
  std::vector<bool> newSample, newStep;

  explicit SampleRow(Samples samples)
      : at(std::move(samples)), newSample(at.size(), true), newStep(at.size() - 1, true) {}
  std::size_t size() const { return at.size(); }
  double between(std::size_t i, double share) const { return at[i] + (at[i + 1] - at[i]) * share; }
  /// Whether the halves of step i would still be steps of a net's knots. Where the offset jumps, as across a corner of
  /// the reference, no net follows it, and the steps beside the corner are halved down to that.
  bool splittable(std::size_t i) const { return at[i + 1] - at[i] > 2 * Gk_Def::FuzzKnot; }
  /// Clears the marks of the steps that are not splittable.
  void keepSplittable(std::vector<bool>& split) const {
    for (std::size_t i = 0; i < split.size(); ++i) split[i] = split[i] && splittable(i);
  }
  /// Marks for halving the steps that would be more than `kMaxStepRatio` times as long as a neighbour once the steps
  /// already marked are halved. The net takes its tangents from differences of its control points, and beside a far
  /// shorter step those lose the digits that the longer one needs.
  void grade(std::vector<bool>& split) const {
    const auto length = [&](std::size_t i) { return (at[i + 1] - at[i]) * (split[i] ? 0.5 : 1); };
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = 0; i + 1 < split.size(); ++i)
        for (const auto& [longer, shorter] : {std::pair{i, i + 1}, std::pair{i + 1, i}})
          if (!split[longer] && length(longer) > kMaxStepRatio * length(shorter)) split[longer] = changed = true;
    }
  }
  /// Halves the steps for which `split` holds.
  void refine(const std::vector<bool>& split) {
    SampleRow finer({at.front()});
    finer.newSample = {false};
    finer.newStep.clear();
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
      if (split[i]) {
        finer.at.push_back(between(i, 0.5));
        finer.newSample.push_back(true);
        finer.newStep.push_back(true);
      }
      finer.at.push_back(at[i + 1]);
      finer.newSample.push_back(false);
      finer.newStep.push_back(split[i]);
    }
    *this = std::move(finer);
  }
};

/// Adds the midpoint of each step between the samples for which `split` holds; of every step when it is empty.
Samples withMidpointsWhere(const Samples& samples, const std::vector<bool>& split) {
  Samples finer;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i > 0 && (split.empty() || split[i - 1])) finer.push_back((samples[i - 1] + samples[i]) / 2);
    finer.push_back(samples[i]);
  }
  return finer;
}
Samples withMidpoints(const Samples& samples) { return withMidpointsWhere(samples, {}); }

/// Leaves out the breaks that lie beyond the domain of unclamped knots.
Samples knotsAndMidpoints(const Gk_Partition& knots) {
  Samples breaks;
  for (int i = std::max(knots.begin(), 0); i <= std::min(knots.end(), knots.n_brk() - 1); ++i)
    breaks.push_back(knots.brk(i));
  return withMidpoints(breaks);
}

/// The images of the samples, increasing and each a break of its own; none if one is not finite.
Samples mapped(Samples samples, const Gk_LinMap& map) {
  for (double& t : samples) {
    t = map.apply(t);
    if (!std::isfinite(t)) return {};
  }
  std::sort(samples.begin(), samples.end());
  const auto sameBreak = [](double a, double b) { return Gk_Func::equal(a, b, Gk_Def::FuzzKnot); };
  samples.erase(std::unique(samples.begin(), samples.end(), sameBreak), samples.end());
  return samples;
}

/// Clamped, and with one continuous derivative at each sample.
Gk_Partition hermiteKnots(const Samples& samples) { return clampedKnots(kCubic, samples, kCubic - 1); }

/// Where the derivative of order 0 or 1 at sample k goes: P0 D0, D1 P1, D2 P2 and so on.
int hermiteSlot(int k, int order) { return k == 0 ? order : 2 * k + 1 - order; }

bool isClosed(const VELMPolygonNetWeight3D& net, NetDirection direction) {
  const NetLine first(net, direction, 0), last(net, direction, countAlong(net, direction) - 1);
  for (int k = 0; k < first.size(); ++k)
    if (!Gk_Func::equal((last[k] - first[k]).Length(), 0, Gk_Def::FuzzPos)) return false;
  return true;
}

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

/// The entries (0, 0), (1, 0), (0, 1) and (1, 1) of the offset's record at a sample.
using SampleValues = std::array<VELMPoint3D, 4>;

class Gk_OffsetFlattenCallback3 final : public OffsetVisitor {
 public:
  Gk_OffsetFlattenCallback3(const Gk_OffsetSurface3& offset, const Gk_Span& span, double tolerance)
      : OffsetVisitor(span, tolerance, {}), m_offset(offset) {}

  const Gk_BaseSurface3Handle& result() const { return m_result; }

  /// Counts `offset` among the levels whose evaluation takes one more order of derivatives of what lies below: an
  /// offset that lies straight inside another comes down to the same evaluation, one inside some other wrapper does
  /// not.
  void countLevel(const Gk_OffsetSurface3Def& offset) {
    if (!m_comesDown) ++m_costlyLevels;
    const Gk_Surface3Handle& reference = offset.ReferenceSurface();
    const auto* inner =
        reference.IsValid() ? dynamic_cast<const Gk_OffsetSurface3*>(reference->getBase().get()) : nullptr;
    m_comesDown = inner && inner->ReferenceSurface().IsValid();
  }

  using OffsetVisitor::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& def, bool forward) override {
    countLevel(def);
    OffsetVisitor::doCallback(def, forward);
  }
  void doCallback(const Gk_SweptSurface3Def& def, bool) override;
  void doCallback(const Gk_SpunSurface3Def& def, bool) override;
  void doCallback(const Gk_Torus3Def& def, bool) override;
  void doCallback(const Gk_Cone3Def& def, bool) override;
  void doCallback(const Gk_Ellipsoid3Def& def, bool) override;
  void doCallback(const Gk_BSSurface3Def& def, bool) override;
  void doCallback(const Gk_Plane3Def& def, bool) override;
  void doDefaultCallback(const Gk_BaseSurface3* surface) override;

 private:
  /// `toGround` takes the parameters of `surface` to those of the visited definition.
  void replaceBy(const Gk_BaseSurface3Handle& surface, const Gk_BiLinMap& toGround = {}) {
    m_result = Gk_Surface3::Create(surface, isForward(), Gk_BiLinMap(getMap()).compose(toGround, /*after=*/false));
  }
  /// The samples are in the parameters of the visited definition.
  void replaceByNet(Samples u, Samples v);
  Samples profileSamples(const VELMCurve3DHandle& profile) const;
  /// The tolerance asked for, or without one, `Gk_Def::FuzzPos` times the size of the offset at the samples whose
  /// `values` are given, if over 1.
  double toleranceAt(const std::vector<SampleValues>& values) const;
  /// The Hermite net at samples that are refined until it lies within the tolerance of the offset; empty, and
  /// reported, where that takes more samples than a net may have.
  VELMBSplineNetDef3D netWithinTolerance(Samples u, Samples v) const;
  /// The offset's point and first derivatives at each sample, row by row in u; those of the samples that were there
  /// before the last refinement are kept from it. False if one is not finite, which no net can follow.
  bool evalSamples(const SampleRow& u, const SampleRow& v, std::vector<SampleValues>& values) const;
  VELMBSplineNetDef3D hermiteNet(const Samples& u, const Samples& v, const std::vector<SampleValues>& values) const;

  Gk_BaseSurface3Handle m_result;
  const Gk_OffsetSurface3& m_offset;
  /// The degrees of a B-spline ground; any other counts as bicubic.
  std::array<int, 2> m_netDegrees{3, 3};
  int m_costlyLevels = 0;
  bool m_comesDown = false;
  Work m_work;
};

void Gk_OffsetFlattenCallback3::doCallback(const Gk_Plane3Def& def, bool) {
  replaceBy(new Gk_Plane3(def.rootPoint() + def.normal() * distance(), def.uAxis(), def.vAxis()));
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_Ellipsoid3Def& def, bool) {
  const double radius = def.X().Length();
  VELM_CHECK(Gk_Func::equal(radius, def.Y().Length(), Gk_Def::FuzzReal) &&
                 Gk_Func::equal(def.Y().Length(), def.Z().Length(), Gk_Def::FuzzReal),
             "gk_offsetsurface", 286, "only a sphere is offset exactly, and this ellipsoid's axes differ in length");
  if (radius == 0) return;
  if (turnsOver(holdsZero(getSpanAtThisLevel().vDomain(), Gk_Def::VELMPI / 2, Gk_Def::VELMPI), distance())) return;
  const double handedness = def.X().VectorProduct(def.Y()) * def.Z();
  const double outward =
      signOver(getSpanAtThisLevel().vDomain(), 0, [&](double v) { return handedness * std::cos(v); });
  const double factor = (radius + outward * distance()) / radius;
  replaceBy(new Gk_Ellipsoid3(def.cen(), def.X() * factor, def.Y() * factor, def.Z() * factor));
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_Cone3Def& def, bool) {
  VELM_CHECK(def.isCircle(), "gk_offsetsurface", 301,
             "only a circular cone is offset exactly, and this one is elliptic");
  const double radius = def.majorRadius(), sine = def.halfSine(), cosine = def.halfCosine(), scale = def.inclineScale();
  if (radius == 0 || def.minorRadius() == 0) return;
  const bool pointed = !def.isCylinder() && sine != 0;
  if (turnsOver(pointed && holdsZero(getSpanAtThisLevel().uDomain(), -radius / (scale * sine)), distance())) return;
  const double outward =
      signOver(getSpanAtThisLevel().uDomain(), 0, [&](double u) { return scale * (radius + u * scale * sine); });
  const double step = outward * distance() / std::hypot(sine, cosine);

  // A base that would shrink to the apex, or pass it, slides along the rulings to where it has its old size.
  const bool slides = !def.isCylinder() && radius + cosine * step < Gk_Def::FuzzPos;
  const double slide = slides ? -cosine * step / sine : 0;
  const double widening = cosine * step + sine * slide;
  const auto widened = [&](const VELMPoint3D& axis) { return axis * (1 + widening / axis.Length()); };
  const VELMEllipseDef3D base(def.center() + def.normal() * (sine * step - cosine * slide), widened(def.majorAxis()),
                              widened(def.minorAxis()));
  replaceBy(new Gk_Cone3(base, cosine, sine, scale, false), {Gk_LinMap(1, slides ? slide / scale : 0), {}, false});
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_Torus3Def& def, bool) {
  VELM_CHECK(def.base().isCircle(), "gk_offsetsurface", 316,
             "only a torus about a circle is offset exactly, and this one is elliptic");
  const bool lemon = def.type() == Gk_Torus3Def::Lemon;
  const double tube = def.minorRadius();
  // The tube meets the axis where the cosine of v is -R / r.
  const double ratio = -def.base().majorRadius() / tube;
  const Gk_Domain along = getSpanAtThisLevel().vDomain();
  const bool meetsAxis = std::abs(ratio) <= 1 && (holdsZero(along, std::acos(ratio), Gk_Def::VELM2PI) ||
                                                  holdsZero(along, -std::acos(ratio), Gk_Def::VELM2PI));
  if (turnsOver(meetsAxis, distance())) return;
  const double outward = signOver(getSpanAtThisLevel().vDomain(), lemon ? Gk_Def::VELMPI : 0,
                                  [&](double v) { return tube * (def.base().majorRadius() + tube * std::cos(v)); });
  replaceBy(new Gk_Torus3(def.base(), tube + outward * distance(), !lemon));
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_BSSurface3Def& def, bool) {
  m_netDegrees = {def.getData().uKnots().degree(), def.getData().vKnots().degree()};
  replaceByNet(knotsAndMidpoints(def.getData().uKnots()), knotsAndMidpoints(def.getData().vKnots()));
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_SpunSurface3Def& def, bool) {
  replaceByNet(profileSamples(def.RevolvedCurve()), evenSteps({0, Gk_Def::VELM2PI}, kEvenSteps));
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_SweptSurface3Def& def, bool) {
  const Gk_Domain along = getSpanAtThisLevel().vDomain();
  replaceByNet(profileSamples(def.SweptCurve()), evenSteps(along.isBounded() ? along : Gk_Domain(0, 1), 1));
}

void Gk_OffsetFlattenCallback3::doDefaultCallback(const Gk_BaseSurface3*) {
  const Gk_Span span = getSpanAtThisLevel();
  replaceByNet(evenSteps(span.uDomain(), kEvenSteps), evenSteps(span.vDomain(), kEvenSteps));
}

// Only a B-spline's knots are values of its own parameter.
Samples Gk_OffsetFlattenCallback3::profileSamples(const VELMCurve3DHandle& profile) const {
  if (!profile.IsValid() || !profile->isDefined()) return {};
  const Gk_Domain range = getSpanAtThisLevel().uDomain();
  if (profile->GetVELMCurveType() != VELMCurveType::BSpline) return evenSteps(range, kEvenSteps);
  return knotsAndMidpoints(profile->bspline(range, tolerance(), nullptr).knots());
}

void Gk_OffsetFlattenCallback3::replaceByNet(Samples u, Samples v) {
  u = mapped(u, getMap().getLinUMap());
  v = mapped(v, getMap().getLinVMap());
  if (u.size() < 2 || v.size() < 2) return;
  if (getMap().isCross()) std::swap(u, v);
  m_work = workOverNet(m_netDegrees[0], m_netDegrees[1], m_costlyLevels);
  const VELMBSplineNetDef3D net = netWithinTolerance(std::move(u), std::move(v));
  if (net.uSize() == 0) return;
  m_result = Gk_Surface3::Create(new Gk_BSSurface3(Gk_BSSurface3Def(net)), isForward(), Gk_BiLinMap());
}

double Gk_OffsetFlattenCallback3::toleranceAt(const std::vector<SampleValues>& values) const {
  if (tolerance() > 0) return tolerance();
  VELMBox3D box;
  for (const SampleValues& at : values) box.ExtendTo(at[0]);
  const double size = box.isEmpty() ? 0 : (box.high() - box.low()).Length();
  return Gk_Def::FuzzPos * (size > 1 ? size : 1);
}

VELMBSplineNetDef3D Gk_OffsetFlattenCallback3::netWithinTolerance(Samples uSamples, Samples vSamples) const {
  double tol = 0;
  SampleRow u(std::move(uSamples)), v(std::move(vSamples));
  std::vector<SampleValues> values;
  std::size_t work = 0;
  int round = 0;
  const auto withinLimits = [&] {
    return VELM_CHECK(round < kMaxRounds && u.size() <= kMaxSamplesAlong && v.size() <= kMaxSamplesAlong &&
                          u.size() * v.size() <= kMaxSamples && work <= kMaxWork,
                      "gk_offsetsurface", 390,
                      "the offset's net did not meet the tolerance within its limits of rounds, samples and work");
  };
  for (;; ++round) {
    const auto oldCount = [](const SampleRow& row) {
      return static_cast<std::size_t>(std::ranges::count(row.newSample, false));
    };
    work += m_work.sample * (u.size() * v.size() - oldCount(u) * oldCount(v));
    if (!withinLimits()) return {};
    if (!evalSamples(u, v, values)) return {};
    // The first samples give the size; only once they are known to be within the limits are they evaluated.
    if (round == 0) tol = toleranceAt(values);
    // The net is the bicubic through the offset's points, tangents and twists at the samples, so a cell, or a step
    // along a line of samples, depends on its corners alone and is checked without building the net.
    const auto at = [&](std::size_t i, std::size_t j) -> const SampleValues& { return values[i * v.size() + j]; };
    const auto cellAt = [&](std::size_t i, std::size_t j, double a, double b) {
      const HermiteBasis inU(a, u.at[i + 1] - u.at[i]), inV(b, v.at[j + 1] - v.at[j]);
      VELMPoint3D sum;
      for (const std::size_t endU : {0, 1})
        for (const std::size_t endV : {0, 1})
          for (const std::size_t k : {0, 1})
            for (const std::size_t l : {0, 1}) sum += at(i + endU, j + endV)[k + 2 * l] * (inU(endU, k) * inV(endV, l));
      return sum;
    };
    const auto alongU = [&](std::size_t i, std::size_t j, double a) {
      const HermiteBasis inU(a, u.at[i + 1] - u.at[i]);
      VELMPoint3D sum;
      for (const std::size_t end : {0, 1})
        for (const std::size_t k : {0, 1}) sum += at(i + end, j)[k] * inU(end, k);
      return sum;
    };
    const auto alongV = [&](std::size_t i, std::size_t j, double b) {
      const HermiteBasis inV(b, v.at[j + 1] - v.at[j]);
      VELMPoint3D sum;
      for (const std::size_t end : {0, 1})
        for (const std::size_t l : {0, 1}) sum += at(i, j + end)[2 * l] * inV(end, l);
      return sum;
    };
    // Each check asks for half the tolerance, so that the places between the checks keep within it.
    // Past the limit on work, every check misses without an evaluation, and the round ends in a report.
    const auto misses = [&](const VELMPoint3D& onNet, double s, double t) {
      return (work += m_work.check) > kMaxWork || !(onNet.DistanceTo(m_offset.eval({s, t})) <= tol / 2);
    };
    // Along the lines of samples, the net is a curve through the offset's points and tangents: each of its steps is
    // refined by itself. Inside a cell, a miss that neither of its steps shows refines both. A cell depends on its
    // corners alone, so only what is new since the last check is checked again.
    std::vector<bool> splitU(u.size() - 1), splitV(v.size() - 1);
    for (std::size_t i = 0; i + 1 < u.size(); ++i)
      for (std::size_t j = 0; j < v.size() && !splitU[i]; ++j)
        if ((u.newStep[i] || v.newSample[j]) && u.splittable(i))
          for (const double share : kStepShares)
            splitU[i] = splitU[i] || misses(alongU(i, j, share), u.between(i, share), v.at[j]);
    for (std::size_t j = 0; j + 1 < v.size(); ++j)
      for (std::size_t i = 0; i < u.size() && !splitV[j]; ++i)
        if ((v.newStep[j] || u.newSample[i]) && v.splittable(j))
          for (const double share : kStepShares)
            splitV[j] = splitV[j] || misses(alongV(i, j, share), u.at[i], v.between(j, share));
    for (std::size_t i = 0; i + 1 < u.size(); ++i)
      for (std::size_t j = 0; j + 1 < v.size(); ++j)
        if (!splitU[i] && !splitV[j] && (u.newStep[i] || v.newStep[j]) && u.splittable(i) && v.splittable(j))
          for (const double a : kCellShares)
            for (const double b : kCellShares)
              if (!splitU[i] && misses(cellAt(i, j, a, b), u.between(i, a), v.between(j, b)))
                splitU[i] = splitV[j] = true;
    if (!withinLimits()) return {};
    u.keepSplittable(splitU);
    v.keepSplittable(splitV);
    u.grade(splitU);
    v.grade(splitV);
    u.keepSplittable(splitU);
    v.keepSplittable(splitV);
    const auto any = [](const std::vector<bool>& flags) { return std::ranges::find(flags, true) != flags.end(); };
    if (!any(splitU) && !any(splitV)) {
      VELMBSplineNetDef3D net = hermiteNet(u.at, v.at, values);
      return net.isWellFormed() ? net : VELMBSplineNetDef3D();
    }
    u.refine(splitU);
    v.refine(splitV);
  }
}

bool Gk_OffsetFlattenCallback3::evalSamples(const SampleRow& u, const SampleRow& v,
                                            std::vector<SampleValues>& values) const {
  const std::size_t oldV = static_cast<std::size_t>(std::ranges::count(v.newSample, false));
  std::vector<SampleValues> next(u.size() * v.size());
  Gk_Flat3 flat(2);
  for (std::size_t i = 0, oldI = 0; i < u.size(); oldI += u.newSample[i] ? 0 : 1, ++i)
    for (std::size_t j = 0, oldJ = 0; j < v.size(); oldJ += v.newSample[j] ? 0 : 1, ++j) {
      SampleValues& at = next[i * v.size() + j];
      if (!u.newSample[i] && !v.newSample[j]) {
        at = values[oldI * oldV + oldJ];
        continue;
      }
      m_offset.eval({u.at[i], v.at[j]}, &flat);
      at = {flat.derivative(0, 0), flat.derivative(1, 0), flat.derivative(0, 1), flat.derivative(1, 1)};
      if (!std::ranges::all_of(at, [](const VELMPoint3D& entry) { return entry.IsFinite(); })) return false;
    }
  values = std::move(next);
  return true;
}

VELMBSplineNetDef3D Gk_OffsetFlattenCallback3::hermiteNet(const Samples& u, const Samples& v,
                                                          const std::vector<SampleValues>& values) const {
  const int uCount = static_cast<int>(u.size()), vCount = static_cast<int>(v.size());
  VELMPolygonNetWeight3D data(2 * uCount, 2 * vCount);
  for (int i = 0; i < uCount; ++i)
    for (int j = 0; j < vCount; ++j)
      for (const int k : {0, 1})
        for (const int l : {0, 1})
          data[hermiteSlot(i, k)][hermiteSlot(j, l)] = {values[static_cast<std::size_t>(i) * vCount + j][k + 2 * l],
                                                        k + l == 0 ? 1.0 : 0.0, false};

  // The offset's own tangents serve at the ends too.
  VELMBInterpNetWeightPoint3D interpolation(hermiteKnots(u), hermiteKnots(v), data, false, false);
  for (const bool inU : {true, false}) interpolation.fixTangents(inU);
  const VELMBSplineNetDef3D open = interpolation.bsplineNet();
  const VELMPolygonNetWeight3D& net = open.controlNet();
  if (!open.isWellFormed()) return open;
  return {{open.uKnots(), net, isClosed(net, NetDirection::U)}, isClosed(net, NetDirection::V), open.vKnots()};
}

}  // namespace

Gk_BaseSurface3Handle Gk_OffsetSurface3::flatten(const Gk_Span& span, const Gk_ApproxInfo* approx,
                                                 Gk_SurfApproxInfoHandle* info) const {
  Gk_OffsetFlattenCallback3 flattener(*this, span, approx ? approx->getTolerance() : 0);
  if (reference()) {
    flattener.countLevel(*this);
    flattener.descend(*this);
  }
  if (flattener.levels() > 1)
    VELM_CHECK(flattener.result().IsValid(), "gk_offsetsurface", 375,
               "this offset of an offset could not be made into one surface");
  if (info) *info = {};
  return flattener.result();
}
