#include <velm/curve/VELMLine.h>
#include <velm/poly/glib_crv_2dto3d.h>
#include <velm/surface/gk_bssurface.h>

#include <velm/poly/glib_shared.h>

#include <cmath>
#include <set>

#include "poly/cubic_fit.h"

#include "support/nearest_distance.h"
#include "support/sample_nets.h"

namespace {

constexpr double kTol = 1e-6;
const VELMPoint3D kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
const Gk_Plane3Def kPlane({1, 2, 3}, {2, 0, 1}, {0.5, 1, -1});
const Gk_Ellipsoid3Def kSphere({}, kX, kY, kZ);

VELMBSplineDef2D pcurveOf(int degree, const Breaks& breaks, const std::vector<VELMPoint2D>& uvs) {
  VELMPolygonWeight2D points;
  for (const VELMPoint2D& uv : uvs) points.add(VELMWeightPoint2D(uv, 1, true));
  return {partitionOf(degree, breaks), points, false};
}

/// With its corners at the parameters 0, 1, 2 and so on.
VELMBSplineDef2D polyline(const std::vector<VELMPoint2D>& uvs) {
  Breaks breaks;
  for (std::size_t i = 0; i < uvs.size(); ++i) breaks.emplace_back(i, 1);
  return pcurveOf(1, breaks, uvs);
}

/// The shadow of a sample curve, shrunk into the unit square.
VELMBSplineDef2D inUnitSquare(const VELMBSplineDef3D& sample) {
  VELMBSplineDef2D pcurve = flattened(sample);
  for (VELMWeightPoint2D& point : pcurve.controlPoints())
    point = {point.GetCoords() / 16 + VELMPoint2D(0.45, 0.6), point.GetWeight(), true};
  return pcurve;
}

/// The bilinear net (u, v, height + twist * u * v).
VELMBSplineNetDef3D sheet(double height, double twist = 0) {
  const double coords[] = {0, 0, height, 0, 1, height, 1, 0, height, 1, 1, height + twist}, breaks[] = {0, 1};
  const int mults[] = {1, 1};
  return {1, 1, 2, 2, coords, nullptr, 2, breaks, mults, 2, breaks, mults, false, false, false};
}

VELMBSplineDef3D splineOf(const VELMCurve3DHandle& curve) { return curve->bspline(curve->getDomain()); }

template <class... Sides>
VELMBSplineDef3D constructed(const Sides&... sides) {
  VELMSnapper3D snapper;
  const VELMCurve3DHandle curve = ConstructCurve(sides..., snapper, kTol, nullptr);
  return curve.IsValid() ? splineOf(curve) : VELMBSplineDef3D();
}

/// Expects a clamped cubic over the p-curve's range that starts and ends where the trace does and lies within the
/// given tolerance, or the library's where that is less, of the trace: from the curve to the trace and back.
template <class Def>
void expectFollows(const VELMBSplineDef2D& pcurve, const Def& def, const Gk_BaseSurface3& surface,
                   double tolerance = kTol) {
  VELMSnapper3D snapper;
  VELMSnapController3D controller;
  snapper.setCntl(&controller);
  Gk_Domain range;
  const VELMCurve3DHandle curve = ConstructCurve(pcurve, def, snapper, tolerance, &range);
  ASSERT_TRUE(curve.IsValid());
  EXPECT_TRUE(range.isSame(pcurve.domain(), 0));
  const VELMBSplineDef3D spline = splineOf(curve);
  EXPECT_EQ(spline.degree(), 3);
  EXPECT_FALSE(spline.isPeriodic());

  const auto trace = [&](double t) { return surface.eval(pcurve.eval(t).GetCoords(), nullptr); };
  const double tol = std::min(tolerance, GLIB_Shared::GetTol()), size = 1 + trace(range.low()).Length();
  EXPECT_TRUE(Near(spline.eval(range.low()).GetCoords(), trace(range.low()), 1e-9 * size));
  EXPECT_TRUE(Near(spline.eval(range.high()).GetCoords(), trace(range.high()), 1e-9 * size));

  const NearestDistance<VELMPoint3D> toTrace(trace, range, 5000);
  const NearestDistance<VELMPoint3D> toCurve([&](double t) { return spline.eval(t).GetCoords(); }, range, 5000);
  double worst = 0;
  const Gk_Partition& knots = spline.knots();
  for (int i = 0; i + 1 < knots.n_brk(); ++i)
    for (const double f : {0.25, 0.5, 0.75})
      worst = std::max(worst, toTrace(spline.eval(Gk_Domain(knots.brk(i), knots.brk(i + 1)).locate(f)).GetCoords()));
  for (int k = 0; k <= 200; ++k) worst = std::max(worst, toCurve(trace(range.locate(k / 200.0))));
  EXPECT_LE(worst, tol);
}

TEST(CurveOnPlane, IsExactForEveryFormOfSpline) {
  for (const auto& [name, sample] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSplineDef2D pcurve = flattened(sample);
    VELMSnapper3D snapper;
    Gk_Domain range;
    const VELMCurve3DHandle curve = ConstructCurve(pcurve, kPlane, snapper, 100, &range);
    EXPECT_EQ(VELMCurve3D::Get(curve->GetPersistentIdentifier()), curve.get());
    EXPECT_TRUE(range.isSame(pcurve.domain(), 0));
    EXPECT_EQ(splineOf(curve).isPeriodic(), pcurve.isPeriodic());
    for (double f = 0; f <= 1; f += 0.0625) {
      const double t = range.locate(f);
      EXPECT_TRUE(Near(curve->eval(t, nullptr), Gk_Plane3(kPlane).eval(pcurve.eval(t).GetCoords())));
    }
  }
}

TEST(CurveOnPlane, TwoControlPointsGiveALineByArcLength) {
  for (const VELMPoint2D& end : {VELMPoint2D(4, -3), VELMPoint2D(1, 1)}) {  // the second has no length
    VELMSnapper3D snapper;
    Gk_Domain range;
    const VELMCurve3DHandle line = ConstructCurve(polyline({{1, 1}, end}), kPlane, snapper, kTol, &range);
    const VELMPoint3D from = Gk_Plane3(kPlane).eval({1, 1}), to = Gk_Plane3(kPlane).eval(end);
    EXPECT_EQ(line->GetVELMCurveType(), VELMCurveType::Line);
    EXPECT_TRUE(range.isSame({0, from.DistanceTo(to)}));
    EXPECT_TRUE(Near(line->eval(0, nullptr), from));
    EXPECT_TRUE(Near(line->eval(range.high(), nullptr), to));
    EXPECT_NEAR(line->invert(to, nullptr), range.high(), 1e-12);
  }
}

TEST(CurveOnPlane, RefusesAPCurveOfFewerThanTwoPoints) {
  VELMPolygonWeight2D single;
  single.add(VELMWeightPoint2D({1, 1}, 1, true));
  for (const VELMBSplineDef2D& pcurve :
       {VELMBSplineDef2D(), VELMBSplineDef2D(partitionOf(1, {{0, 1}, {1, 1}}), single, false)}) {
    VELMSnapper3D snapper;
    Gk_Domain range(1, 2);
    EXPECT_TRUE(Reports("glib_crv_2dto3d",
                        [&] { EXPECT_FALSE(ConstructCurve(pcurve, kPlane, snapper, kTol, &range).IsValid()); }));
    EXPECT_TRUE(range.isSame({0, 0}));
  }
}

TEST(CurveOnSurface, FollowsEveryFormOfSplineOnceOverItsDomain) {
  const Gk_Cone3 cone(VELMEllipseDef3D({1, 2, 3}, kX * 1.5, kY), 0.8, 0.6, 1, false);
  const Gk_Ellipsoid3 ellipsoid({1, 2, 3}, kX, kY * 1.5, kZ * 0.7);
  const Gk_SpunSurface3 spun(VELMBaseCurve3DHandle(new VELMLine3D(kX, {0.2, 0.5, 1})), {}, kZ, kX);
  const Gk_BSSurface3 net{Gk_BSSurface3Def(sheet(0, 1))};
  for (const auto& [name, sample] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSplineDef2D pcurve = inUnitSquare(sample);
    expectFollows(pcurve, cone, cone);
    expectFollows(pcurve, ellipsoid, ellipsoid);
    expectFollows(pcurve, spun, spun, 1e-3);
    expectFollows(pcurve, net.getData(), net);
  }
}

// A span far shorter than its neighbours, on a surface far larger than it: its samples crowd into it while the
// neighbours' stay long, and the fit follows the trace there too.
TEST(CurveOnSurface, FollowsATinyInnerSpanOnALargeSurface) {
  constexpr double kRadius = 3e4;
  const Gk_Cone3Def cylinder(VELMEllipseDef3D({1, 2, 3}, kY * kRadius, kZ * kRadius), 1, 0, 1, true);
  const Gk_Ellipsoid3Def sphere({-1, 0, 2}, kX * kRadius, kY * kRadius, kZ * kRadius);
  for (const double tiny : {7.5e-6, 1e-8}) {
    SCOPED_TRACE(testing::Message() << "inner span " << tiny);
    const VELMBSplineDef2D onCylinder = pcurveOf(3, {{0, 3}, {0.4, 1}, {0.4 + tiny, 1}, {1, 3}},
                                                 {{0, 0}, {300, 0.2}, {-200, 0.5}, {100, 0.6}, {400, 0.9}, {0, 1.2}});
    expectFollows(onCylinder, cylinder, Gk_Cone3(cylinder));
    const VELMBSplineDef2D onSphere = pcurveOf(3, {{0, 3}, {0.4, 1}, {0.4 + tiny, 1}, {1, 3}},
                                               {{0, 0}, {0.3, 0.2}, {0.6, -0.3}, {0.9, 0.1}, {1.2, 0.4}, {1.5, 0}});
    expectFollows(onSphere, sphere, Gk_Ellipsoid3(sphere));
  }
}

// Where few samples of a span cannot follow the trace, more are taken: whole turns in one span, at every size.
TEST(CurveOnSurface, RefinesItsSamplesUntilItFollowsTheTrace) {
  const double turn = 2 * Gk_Def::VELMPI;
  for (const double radius : {1e-3, 1.0, 1e4}) {
    SCOPED_TRACE(testing::Message() << "radius " << radius);
    const Gk_Cone3Def cylinder(VELMEllipseDef3D({1, 2, 3}, kY * radius, kZ * radius), 1, 0, 1, true);
    expectFollows(polyline({{0.3 * radius, 0}, {0.3 * radius, turn}}), cylinder, Gk_Cone3(cylinder));
    expectFollows(polyline({{0, 0}, {3 * radius, 3 * turn}}), cylinder, Gk_Cone3(cylinder), 1e-3);
    const Gk_Ellipsoid3Def sphere({-1, 0, 2}, kX * radius, kY * radius, kZ * radius);
    expectFollows(polyline({{0, -1.3}, {2 * turn, 1.3}}), sphere, Gk_Ellipsoid3(sphere));
  }
  for (const char* name : {"clamped", "degree 12", "periodic clamped in u"}) {
    SCOPED_TRACE(name);
    const VELMBSplineNetDef3D def = sampleNet(name);
    const Gk_Domain u = def.span().uDomain(), v = def.span().vDomain();
    const VELMBSplineDef2D across = pcurveOf(3, {{0, 3}, {1, 3}},
                                             {{u.locate(0.05), v.locate(0.1)},
                                              {u.locate(0.9), v.locate(0.2)},
                                              {u.locate(0.1), v.locate(0.8)},
                                              {u.locate(0.95), v.locate(0.9)}});
    expectFollows(across, def, Gk_BSSurface3(Gk_BSSurface3Def(def)));
  }
}

TEST(CurveOnSurface, IsCloseToAGentleCurve) {
  expectFollows(polyline({{0, 0}, {1, 0}}), kSphere, Gk_Ellipsoid3(kSphere));
}

TEST(CurveOnSurface, CrossesTheSeamOfAPeriodicNet) {
  for (const auto& [name, def] : sampleNets()) {
    if (!def.isUPeriodic()) continue;
    SCOPED_TRACE(name);
    const Gk_Domain u = def.span().uDomain(), v = def.span().vDomain();
    const VELMBSplineDef2D pcurve = polyline({{u.locate(0.9), v.locate(0.4)}, {u.locate(1.2), v.locate(0.5)}});
    expectFollows(pcurve, def, Gk_BSSurface3(Gk_BSSurface3Def(def)));
  }
}

TEST(CurveOnSurface, SnapsByTheDefaultControllerOnPlanesAndNetsOnly) {
  struct Coarse : VELMSnapController3D {
    double getPosTol() const override { return 0.1; }
  } coarse;
  // The sphere and the two flat surfaces have kX at these parameters.
  const VELMBSplineDef2D onSphere = polyline({{0, 0}, {1, 1}}), onFlat = polyline({{1, 0}, {0, 1}, {0, 2}});
  const Gk_Plane3Def plane({}, kX, kY);
  for (const double gap : {5e-7, 5e-3}) {
    const VELMPoint3D exact = kX + kZ * gap;
    const auto expectStart = [&](const VELMPoint3D& start, const Coarse* kept, const auto&... sides) {
      VELMPointSnapper3D snapper(exact);
      snapper.setCntl(&coarse);
      VELMCurve3DHandle curve;
      reportsOf([&] { curve = ConstructCurve(sides..., snapper, kTol, nullptr); });  // A coarse snap leaves the trace.
      EXPECT_TRUE(Near(curve->eval(0, nullptr), start));
      EXPECT_EQ(snapper.getCntl(), kept);
    };
    const VELMPoint3D byDefault = gap < Gk_Def::FuzzSnap ? exact : kX;
    expectStart(exact, &coarse, onSphere, kSphere);
    expectStart(byDefault, nullptr, onFlat, plane);
    expectStart(byDefault, nullptr, polyline({{1, 0}, {0, 1}}), plane);
    expectStart(byDefault, nullptr, onFlat, sheet(0));
    expectStart(byDefault, nullptr, onFlat, sheet(0), onFlat, sheet(0));
  }
}

TEST(CurveOnSurface, ThinsSamplesAgainstTheLastOneKeptAndKeepsTheEnd) {
  VELMSnapper3D snapper;  // The samples lie at x = 0, 0.5, ... 3.5, 4.
  const VELMBSplineDef2D pcurve = polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  const VELMBSplineDef3D spline = splineOf(ConstructCurve(pcurve, sheet(0), snapper, 1.5, nullptr));
  EXPECT_EQ(breaksOf(spline.knots()), (Breaks{{0, 3}, {1.5, 1}, {4, 3}}));
  EXPECT_TRUE(Near(spline.eval(0).GetCoords(), VELMPoint3D()));
  EXPECT_TRUE(Near(spline.eval(4).GetCoords(), kX * 4));
}

// Samples that coincide are left out; distinct ones stay, however close their chord-length knots come.
TEST(CurveOnSurface, LeavesOutCoincidentSamplesAndKeepsDistinctOnes) {
  VELMSnapController3D controller;
  VELMSnapper3D snapper;
  VELMBSplineDef2D pausing = polyline({{0, 5}, {1, 5}, {1, 5}, {4, 5}});
  pausing.reparametrize({0, 384});
  const VELMBSplineDef3D spline = splineOf(ConstructCurve(pausing, sheet(0), snapper, 0, nullptr));
  for (const Gk_BreakPt& knot : spline.knots().breaks()) EXPECT_NE(knot.multiplicity(), 2);
  for (const VELMWeightPoint3D& point : spline.controlPoints()) EXPECT_EQ(point.GetWeight(), 1);
  EXPECT_TRUE(Near(spline.eval(384).GetCoords(), VELMPoint3D(4, 5, 0)));

  Gk_Domain range;
  snapper.setCntl(&controller);
  const VELMCurve3DHandle resting = ConstructCurve(polyline({{0, 0}, {0, 0}, {1, 0}}), sheet(0), snapper, 0, &range);
  EXPECT_TRUE(range.isSame({0, 2}));
  EXPECT_TRUE(Near(resting->eval(0, nullptr), VELMPoint3D()));
  EXPECT_TRUE(Near(resting->eval(2, nullptr), kX));

  // Samples 1.1e-6 apart on a cylinder of radius 1e4, before a whole turn; the tolerance keeps them apart.
  const Gk_Cone3Def cylinder(VELMEllipseDef3D({}, kY * 1e4, kZ * 1e4), 1, 0, 1, true);
  const VELMBSplineDef2D onset =
      pcurveOf(1, {{0, 1}, {0.1, 1}, {2, 1}}, {{0, 0}, {0, 9.9e-10}, {0, 2 * Gk_Def::VELMPI}});
  expectFollows(onset, cylinder, Gk_Cone3(cylinder), 1e-6);
}

TEST(CurveOnSurface, IsNullWithoutACurveToFollow) {
  const auto isNull = [](double tol, const auto&... sides) {
    VELMSnapper3D snapper;
    Gk_Domain range(1, 2);
    return !ConstructCurve(sides..., snapper, tol, &range).IsValid() && range.isSame({0, 0});
  };
  const VELMBSplineDef2D stroke = polyline({{0, 0}, {1, 0}}), dot = polyline({{0, 0}, {5e-6, 0}});
  const double pole = Gk_Def::VELMPI / 2;
  EXPECT_TRUE(isNull(1e-20, polyline({{0, pole}, {3, pole}}), kSphere));
  EXPECT_TRUE(isNull(kTol, dot, sheet(0), stroke, sheet(0)));
  EXPECT_TRUE(isNull(2, stroke, sheet(0)));
  EXPECT_TRUE(isNull(kTol, pcurveOf(1, {{0, 1}, {1e-11, 1}}, {{0, 0}, {1, 0}}), sheet(0)));
  EXPECT_TRUE(
      isNull(kTol, pcurveOf(1, {{1e16, 1}, {1e16 + 4, 1}, {1e16 + 6, 1}}, {{0, 0}, {0.01, 0}, {1, 0}}), kSphere));
  EXPECT_TRUE(isNull(kTol, polyline({{0, 0}, {1, 0}, {2, 0}, {NAN, 0}}), kSphere));

  const VELMBSplineDef2D unsorted = pcurveOf(1, {{0, 1}, {2, 1}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}});
  EXPECT_TRUE(Reports(
      "glib_crv_2dto3d", [&] { EXPECT_TRUE(isNull(kTol, VELMBSplineDef2D(), kSphere)); }, 470));
  EXPECT_TRUE(Reports(
      "glib_crv_2dto3d", [&] { EXPECT_TRUE(isNull(kTol, stroke, sheet(0), unsorted, sheet(0))); }, 1060));
}

TEST(CurveOnTwoNets, LiesHalfwayBetweenThem) {
  for (const auto& [name, sample] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSplineDef2D first = inUnitSquare(sample);
    VELMBSplineDef2D second = first.Copy();
    second.reparametrize({10, 30});
    EXPECT_TRUE(SameCurve(constructed(first, sheet(0), second, sheet(0.01)), constructed(first, sheet(0.005)), 1e-10));
  }
}

TEST(CurveOnTwoNets, SamplesTheCheaperSideAndFindsTheNearestPointOfTheOther) {
  // Both run along x; the even one is sampled at x = i / 8, and the nearest points of the uneven one lie above them.
  const VELMBSplineDef2D even = polyline({{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}});
  const VELMBSplineDef2D uneven = pcurveOf(1, {{10, 1}, {11, 1}, {12, 1}, {14, 1}, {16, 1}, {18, 1}},
                                           {{0, 0}, {1.0 / 16, 0}, {0.125, 0}, {0.25, 0}, {0.625, 0}, {1, 0}});
  const VELMBSplineDef3D spline = constructed(uneven, sheet(0), even, sheet(0.01));
  EXPECT_TRUE(spline.domain().isSame({10, 18}, 0));
  ASSERT_EQ(spline.knots().n_brk(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_TRUE(Near(spline.eval(spline.knots().brk(i)).GetCoords(), VELMPoint3D(i / 8.0, 0, 0.005), 1e-9));
}

TEST(CurveOnTwoNets, LooksBetweenNeighboursThatAreUnevenlySpaced) {
  // The sample at x = 0.25 has the guesses 0.125, 0.25 and 0.625, whose middle finds it exactly on the other side.
  const VELMBSplineDef2D sampled = pcurveOf(1, {{0, 1}, {0.25, 1}, {1, 1}}, {{0, 0}, {0.25, 0}, {1, 0}});
  const VELMBSplineDef2D other = pcurveOf(1, {{0, 1}, {0.375, 1}, {1, 1}}, {{0, 0}, {0.25, 0}, {1, 0}});
  const VELMBSplineDef3D spline = constructed(sampled, sheet(0), other, sheet(0));
  EXPECT_TRUE(Near(spline.eval(spline.knots().brk(2)).GetCoords(), kX * 0.25));
}

// A trace that counts where it is looked at.
struct CountedTrace {
  std::function<VELMPoint3D(double)> at;
  std::size_t calls = 0;
  std::set<double> seen;
  velm::detail::Budget budget{0};
  /// What a look at the trace costs, beyond the unit the fit charges for it.
  std::int64_t extraCost = 0;

  velm::detail::FitRequest<3> request(double tol, std::size_t samples, std::size_t work) {
    velm::detail::FitRequest<3> request;
    request.trace = [this](double t) {
      ++calls;
      seen.insert(t);
      budget.charge(extraCost);
      return at(t);
    };
    for (std::size_t i = 0; i < samples; ++i) request.params.push_back(static_cast<double>(i) / (samples - 1));
    request.range = {0, 1};
    request.tol = tol;
    request.maxSamples = 1000 * samples;
    budget = velm::detail::Budget(static_cast<std::int64_t>(work));
    request.budget = &budget;
    return request;
  }
};

/// The greatest distance from points of the trace to the fit, by brute force.
double strayOf(const velm::detail::CubicFit<3>& fit, const std::function<VELMPoint3D(double)>& trace) {
  const NearestDistance<VELMPoint3D> toFit([&](double s) { return fit.def.eval(s).GetCoords(); }, fit.def.domain(),
                                           20000);
  double worst = 0;
  for (int k = 0; k <= 400; ++k) worst = std::max(worst, toFit(trace(k / 400.0)));
  return worst;
}

// Turns of a helix in a skewed frame, at every size: each point of the trace is looked at once, however many rounds
// of refinement look near it again, and the fit that says it follows the trace does.
TEST(CubicFit, LooksAtEachPointOfTheTraceOnceAndFollowsIt) {
  for (const double size : {1e-3, 1.0, 1e4}) {
    for (const double turns : {0.3, 2.0}) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", turns " << turns);
      CountedTrace helix;
      helix.at = [&](double t) {
        const double angle = 2 * Gk_Def::VELMPI * turns * t;
        const VELMPoint3D local(std::cos(angle), std::sin(angle), 0.4 * t);
        return VELMPoint3D(1, 2, 3) * size + (kX * local[0] + (kX + kY * 0.3) * local[1] + (kZ - kY) * local[2]) * size;
      };
      const double tol = 1e-6 * size;
      const velm::detail::CubicFit<3> fit = velm::detail::fitCubic(helix.request(tol, 5, 1000000));
      ASSERT_TRUE(fit.met);
      EXPECT_EQ(helix.calls, helix.seen.size());
      EXPECT_LE(strayOf(fit, helix.at), tol);
    }
  }
}

// A trace that no cubic can follow (it jumps): the fit stops within its work, measured as the request says, and
// answers a miss. Each look may cost more than one unit of work.
TEST(CubicFit, StopsWithinItsWorkAndAnswersAMiss) {
  for (const std::size_t cost : {1, 7}) {
    SCOPED_TRACE(testing::Message() << "cost " << cost);
    CountedTrace step;
    step.at = [](double t) { return VELMPoint3D(t, t < 1 / 3.0 ? 0 : 1, 0); };
    step.extraCost = static_cast<std::int64_t>(cost) - 1;
    velm::detail::FitRequest<3> request = step.request(1e-6, 7, 5000);
    const velm::detail::CubicFit<3> fit = velm::detail::fitCubic(request);
    EXPECT_FALSE(fit.met);
    EXPECT_GT(fit.error, 1e-6);
    // Past the work, no more than the measure of one step.
    EXPECT_LE(step.calls, 5000 / cost + 30);
  }
}

// A trace that winds faster than any sampling resolves: more samples do not bring the fit closer, and the fit gives
// up after two rounds that take half again as many, far within its limits on samples and work.
TEST(CubicFit, GivesUpWhenMoreSamplesStopBringingItCloser) {
  CountedTrace winding;
  winding.at = [](double t) { return VELMPoint3D(t, std::sin(1e5 * t), std::cos(3e5 * t)); };
  velm::detail::FitRequest<3> request = winding.request(1e-6, 3, 100000000);
  request.maxSamples = 10000000;
  const velm::detail::CubicFit<3> fit = velm::detail::fitCubic(request);
  EXPECT_FALSE(fit.met);
  // Some ten thousand looks, where going on would take thousands of times as many.
  EXPECT_LE(winding.calls, 100000);
}

// A circle far from the origin: where the numbers of its coordinates can still show the tolerance the fit follows it;
// where they are coarser than the tolerance no refinement could show it met, and the fit answers a miss at once.
TEST(CubicFit, RefinesOnlyWhereTheNumbersCanShowTheTolerance) {
  for (const double offset : {1e10, 7e16}) {
    SCOPED_TRACE(testing::Message() << "offset " << offset);
    CountedTrace circle;
    circle.at = [&](double t) {
      return VELMPoint3D(offset + 1e4 * std::cos(6 * t), offset + 1e4 * std::sin(6 * t), 0);
    };
    const velm::detail::CubicFit<3> fit = velm::detail::fitCubic(circle.request(1e-3, 5, 10000000));
    if (offset < 1e12) {
      EXPECT_TRUE(fit.met);
      EXPECT_LE(strayOf(fit, circle.at), 1e-3);
    } else {
      EXPECT_FALSE(fit.met);
      EXPECT_LE(circle.calls, 4 * 45 * 4);  // one round: the four steps, each measured at four places
    }
  }
}

}  // namespace
