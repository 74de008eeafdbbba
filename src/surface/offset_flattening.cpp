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

#include "numerics/hermite_grid.h"
#include "numerics/limits.h"
#include "numerics/refinement.h"
#include "spline/net_line.h"
#include "surface/offset_visitor.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

using Samples = std::vector<double>;

constexpr int kEvenSteps = 20;

/// Over a B-spline ground of degrees `uDegree` by `vDegree` (any other ground counts as bicubic), an evaluation takes
/// the ground's derivatives up to an order that grows with each level of offset that it passes (the point's normal
/// takes the first, a sample's twist two more). It works out the basis functions of each direction and their
/// derivatives, (p + 1)^2 and (q + 1)^2 steps for each order, and combines (p + 1)(q + 1) control points for each
/// derivative: a net of high degree, or an offset of an offset whose levels do not come down to one, costs many times
/// a bicubic's, and its flattening reaches the limit sooner. The unit is a bicubic's point one level down.
EvaluationCost costOverNet(int uDegree, int vDegree, int levels) {
  const double p = uDegree + 1, q = vDegree + 1;
  const auto cost = [&](int order) { return (p * p + q * q) * (order + 1) + p * q * (order + 1) * (order + 2) / 2; };
  constexpr double kUnit = (16 + 16) * 2 + 16 * 3;  // a bicubic's point and first derivatives, for an offset's point
  const auto times = [&](int order, std::int64_t least) {
    return std::max(least, static_cast<std::int64_t>(std::lround(cost(order) / kUnit)));
  };
  const int level = std::clamp(levels, 1, 8);
  return {times(level, 1), times(level + 2, EvaluationCost().sample)};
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

/// The inner knots where the offset's tangents may jump: where the reference's curvature may, as at a knot of
/// multiplicity degree - 1 or more.
Samples offsetJointsOf(const Gk_Partition& knots) { return jointsOf(knots, std::max(knots.degree() - 1, 1)); }

/// How far to either side of a joint each side is sampled (a host may set the knot tolerance): less than the shortest
/// step that is cut, so that the step across the joint is one that no cut divides.
double sideApart() { return 0.9 * Gk_Def::FuzzKnot; }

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

bool isClosed(const VELMPolygonNetWeight3D& net, NetDirection direction) {
  const NetLine first(net, direction, 0), last(net, direction, countAlong(net, direction) - 1);
  for (int k = 0; k < first.size(); ++k)
    if (!Gk_Func::equal((last[k] - first[k]).Length(), 0, Gk_Def::FuzzPos)) return false;
  return true;
}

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
  /// `uJoints` and `vJoints` are those of the samples where the offset's tangents may jump: each side of them is
  /// sampled apart.
  void replaceByNet(Samples u, Samples v, const Samples& uJoints = {}, const Samples& vJoints = {});
  /// The samples along a profile, and the joints among them.
  std::pair<Samples, Samples> profileSamples(const VELMCurve3DHandle& profile) const;
  /// The tolerance asked for, or without one, `Gk_Def::FuzzPos` times the size of the offset at the samples of
  /// `grid`, if over 1.
  double toleranceAt(const HermiteGrid& grid) const;
  /// The Hermite net at samples that are refined until it lies within the tolerance of the offset; empty, and
  /// reported, where that cannot be had within the limits.
  VELMBSplineNetDef3D netWithinTolerance(Samples u, Samples v) const;
  HermiteSample sampleAt(double u, double v) const;

  Gk_BaseSurface3Handle m_result;
  const Gk_OffsetSurface3& m_offset;
  /// The degrees of a B-spline ground; any other counts as bicubic.
  std::array<int, 2> m_netDegrees{3, 3};
  /// The control points of a B-spline ground, by which its net's work may grow; none for any other ground.
  std::int64_t m_groundPoints = 0;
  int m_costlyLevels = 0;
  bool m_comesDown = false;
  EvaluationCost m_cost;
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
  m_groundPoints = static_cast<std::int64_t>(def.getData().uSize()) * def.getData().vSize();
  const Gk_Partition &u = def.getData().uKnots(), &v = def.getData().vKnots();
  replaceByNet(knotsAndMidpoints(u), knotsAndMidpoints(v), offsetJointsOf(u), offsetJointsOf(v));
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_SpunSurface3Def& def, bool) {
  auto [u, joints] = profileSamples(def.RevolvedCurve());
  replaceByNet(std::move(u), evenSteps({0, Gk_Def::VELM2PI}, kEvenSteps), joints);
}

void Gk_OffsetFlattenCallback3::doCallback(const Gk_SweptSurface3Def& def, bool) {
  const Gk_Domain along = getSpanAtThisLevel().vDomain();
  auto [u, joints] = profileSamples(def.SweptCurve());
  replaceByNet(std::move(u), evenSteps(along.isBounded() ? along : Gk_Domain(0, 1), 1), joints);
}

void Gk_OffsetFlattenCallback3::doDefaultCallback(const Gk_BaseSurface3*) {
  const Gk_Span span = getSpanAtThisLevel();
  replaceByNet(evenSteps(span.uDomain(), kEvenSteps), evenSteps(span.vDomain(), kEvenSteps));
}

// Only a B-spline's knots are values of its own parameter.
std::pair<Samples, Samples> Gk_OffsetFlattenCallback3::profileSamples(const VELMCurve3DHandle& profile) const {
  if (!profile.IsValid() || !profile->isDefined()) return {};
  const Gk_Domain range = getSpanAtThisLevel().uDomain();
  if (profile->GetVELMCurveType() != VELMCurveType::BSpline) return {evenSteps(range, kEvenSteps), {}};
  const Gk_Partition knots = profile->bspline(range, tolerance(), nullptr).knots();
  return {knotsAndMidpoints(knots), offsetJointsOf(knots)};
}

void Gk_OffsetFlattenCallback3::replaceByNet(Samples u, Samples v, const Samples& uJoints, const Samples& vJoints) {
  const Gk_LinMap &uMap = getMap().getLinUMap(), &vMap = getMap().getLinVMap();
  u = mapped(u, uMap);
  v = mapped(v, vMap);
  if (u.size() < 2 || v.size() < 2) return;
  u = bothSidesOf(u, mapped(uJoints, uMap), sideApart());
  v = bothSidesOf(v, mapped(vJoints, vMap), sideApart());
  if (getMap().isCross()) std::swap(u, v);
  m_cost = costOverNet(m_netDegrees[0], m_netDegrees[1], m_costlyLevels);
  const VELMBSplineNetDef3D net = netWithinTolerance(std::move(u), std::move(v));
  if (net.uSize() == 0) return;
  m_result = Gk_Surface3::Create(new Gk_BSSurface3(Gk_BSSurface3Def(net)), isForward(), Gk_BiLinMap());
}

double Gk_OffsetFlattenCallback3::toleranceAt(const HermiteGrid& grid) const {
  if (tolerance() > 0) return tolerance();
  VELMBox3D box;
  for (const HermiteSample& at : grid.values()) box.ExtendTo(at.at);
  const double size = box.isEmpty() ? 0 : (box.high() - box.low()).Length();
  return Gk_Def::FuzzPos * (size > 1 ? size : 1);
}

HermiteSample Gk_OffsetFlattenCallback3::sampleAt(double u, double v) const {
  Gk_Flat3 flat(2);
  m_offset.eval({u, v}, &flat);
  return {flat.derivative(0, 0), flat.derivative(1, 0), flat.derivative(0, 1), flat.derivative(1, 1)};
}

VELMBSplineNetDef3D Gk_OffsetFlattenCallback3::netWithinTolerance(Samples uSamples, Samples vSamples) const {
  SampleSteps u(std::move(uSamples)), v(std::move(vSamples));
  const auto refused = [] {
    VELM_CHECK(false, "gk_offsetsurface", 390,
               "the offset's net did not meet the tolerance within its limits of samples and work");
    return VELMBSplineNetDef3D();
  };
  if (u.size() > limits::kMostOffsetSamplesAlong || v.size() > limits::kMostOffsetSamplesAlong ||
      u.size() * v.size() > limits::kMostOffsetSamples)
    return refused();
  const auto count = static_cast<std::int64_t>(u.size() * v.size());
  Budget budget(limits::kOffsetNetWork, m_groundPoints);
  const auto sample = [&](double s, double t) { return sampleAt(s, t); };
  // The first samples give the size, and with it the tolerance where none is asked for.
  HermiteGrid grid;
  budget.charge(count * m_cost.sample);
  if (budget.spent()) return refused();
  if (!grid.update(u, v, sample)) return {};
  RefinementGoal goal;
  goal.tolerance = toleranceAt(grid);
  // Where the offset jumps, as across a corner of the reference, no net follows it, and the steps beside the corner
  // are cut no finer than the knots of a net can be told apart.
  goal.shortest = Gk_Def::FuzzKnot;
  goal.excusesBridges = true;
  goal.mostAlong = limits::kMostOffsetSamplesAlong;
  goal.mostInAll = limits::kMostOffsetSamples;
  const auto exact = [&](double s, double t) { return m_offset.eval({s, t}); };
  const Refinement refined = refineHermiteGrid(u, v, grid, goal, budget, m_cost, sample, exact);
  if (!refined.met()) return refused();
  const VELMBSplineNetDef3D open = hermiteNet(u.values(), v.values(), grid);
  if (!open.isWellFormed()) return {};
  const VELMPolygonNetWeight3D& net = open.controlNet();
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
