#include <velm/curve/VELMLine.h>
#include <velm/poly/glib_crv_2dto3d.h>
#include <velm/surface/gk_bssurface.h>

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

/// Expects the cubic through `steps` samples of each span, by chord length, which stays within `tol` of the trace.
template <class Def>
void expectFollows(const VELMBSplineDef2D& pcurve, const Def& def, const Gk_BaseSurface3& surface, int steps,
                   double tol) {
  VELMSnapper3D snapper;
  Gk_Domain range;
  const VELMCurve3DHandle curve = ConstructCurve(pcurve, def, snapper, kTol, &range);
  ASSERT_TRUE(curve.IsValid());
  EXPECT_TRUE(range.isSame(pcurve.domain(), 0));
  const VELMBSplineDef3D spline = splineOf(curve);
  EXPECT_EQ(spline.degree(), 3);
  EXPECT_FALSE(spline.isPeriodic());

  const Gk_Partition &spans = pcurve.knots(), &knots = spline.knots();
  const int chords = (spans.end() - spans.begin()) * steps;
  ASSERT_EQ(knots.n_brk(), chords + 1);
  const auto traced = [&](int chord, double fraction) {
    const int span = spans.begin() + chord / steps;
    const double t = Gk_Domain(spans.brk(span), spans.brk(span + 1)).locate((chord % steps + fraction) / steps);
    return surface.eval(pcurve.eval(t).GetCoords(), nullptr);
  };
  const auto speed = [&](int i) { return traced(i, 0).DistanceTo(traced(i, 1)) / (knots.brk(i + 1) - knots.brk(i)); };
  double worst = 0;
  for (int i = 0; i < chords; ++i) {
    EXPECT_TRUE(Near(curve->eval(knots.brk(i + 1), nullptr), traced(i, 1), 1e-11));
    EXPECT_NEAR(speed(i), speed(0), 1e-9);
    const VELMPoint3D between = traced(i, 0.5);
    worst = std::max(worst, between.DistanceTo(curve->eval(curve->invert(between, nullptr), nullptr)));
  }
  EXPECT_TRUE(Near(curve->eval(range.low(), nullptr), traced(0, 0)));
  EXPECT_LT(worst, tol);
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

TEST(CurveOnSurface, FollowsEveryFormOfSplineOnceOverItsDomain) {
  const Gk_Cone3 cone(VELMEllipseDef3D({1, 2, 3}, kX * 1.5, kY), 0.8, 0.6, 1, false);
  const Gk_Ellipsoid3 ellipsoid({1, 2, 3}, kX, kY * 1.5, kZ * 0.7);
  const Gk_SpunSurface3 spun(VELMBaseCurve3DHandle(new VELMLine3D(kX, {0.2, 0.5, 1})), {}, kZ, kX);
  const Gk_BSSurface3 net{Gk_BSSurface3Def(sheet(0, 1))};
  for (const auto& [name, sample] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSplineDef2D pcurve = inUnitSquare(sample);
    const int degree = pcurve.degree(), steps = degree == 1 ? 9 : 10;
    const bool hasCorners = degree == 1 || name.ends_with("clamped cubic");
    const double tol = hasCorners ? 2e-2 : 1e-2;  // Ten samples are few for these tight turns.
    expectFollows(pcurve, cone, cone, steps, tol);
    expectFollows(pcurve, ellipsoid, ellipsoid, steps, tol);
    expectFollows(pcurve, spun, spun, steps, tol);
    expectFollows(pcurve, net.getData(), net, std::min(2 * degree, 10), degree == 1 ? 0.1 : tol);
  }
}

TEST(CurveOnSurface, IsCloseToAGentleCurve) {
  // The estimated end tangents set the error, which is of third order in the step of 0.11.
  expectFollows(polyline({{0, 0}, {1, 0}}), kSphere, Gk_Ellipsoid3(kSphere), 9, 1e-4);
}

TEST(CurveOnSurface, CrossesTheSeamOfAPeriodicNet) {
  for (const auto& [name, def] : sampleNets()) {
    if (!def.isUPeriodic()) continue;
    SCOPED_TRACE(name);
    const Gk_Domain u = def.span().uDomain(), v = def.span().vDomain();
    const VELMBSplineDef2D pcurve = polyline({{u.locate(0.9), v.locate(0.4)}, {u.locate(1.2), v.locate(0.5)}});
    const Gk_BSSurface3 net{Gk_BSSurface3Def(def)};
    expectFollows(pcurve, def, net, std::min(def.uDegree() + def.vDegree(), 10), 0.5);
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
      EXPECT_TRUE(Near(ConstructCurve(sides..., snapper, kTol, nullptr)->eval(0, nullptr), start));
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

TEST(CurveOnSurface, ThinsSamplesAgainstTheLastOneKept) {
  VELMSnapper3D snapper;  // The samples lie at x = 0, 0.5, ... 3.5, 4.
  const VELMBSplineDef2D pcurve = polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  const VELMBSplineDef3D spline = splineOf(ConstructCurve(pcurve, sheet(0), snapper, 1.5, nullptr));
  EXPECT_EQ(breaksOf(spline.knots()), (Breaks{{0, 3}, {2, 1}, {4, 3}}));
  EXPECT_TRUE(Near(spline.eval(4).GetCoords(), kX * 3));
}

TEST(CurveOnSurface, CoincidentSamplesShareAKnotInsideAndThrowAtAnEnd) {
  VELMSnapController3D controller;
  VELMSnapper3D snapper;
  VELMBSplineDef2D pausing = polyline({{0, 5}, {1, 5}, {1, 5}, {4, 5}});
  pausing.reparametrize({0, 384});
  const VELMBSplineDef3D spline = splineOf(ConstructCurve(pausing, sheet(0), snapper, 0, nullptr));
  EXPECT_EQ(breaksOf(spline.knots()), (Breaks{{0, 3}, {48, 1}, {96, 3}, {240, 1}, {384, 3}}));
  EXPECT_TRUE(Near(spline.eval(96).GetCoords(), VELMPoint3D(1, 5, 0)));
  for (const VELMWeightPoint3D& point : spline.controlPoints()) {
    EXPECT_GT(point.GetWeight(), 0);
    EXPECT_NEAR(point.GetCoords()[1], 5, 1e-12);
  }

  Gk_Domain range(1, 2);
  snapper.setCntl(&controller);
  EXPECT_THROW(ConstructCurve(polyline({{0, 0}, {0, 0}, {1, 0}}), sheet(0), snapper, 0, &range), Gk_Exception);
  EXPECT_TRUE(range.isSame({0, 0}));
  EXPECT_EQ(snapper.getCntl(), nullptr);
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

TEST(CurveOnTwoNets, SamplesTheCheaperSideAndWalksToTheNearPointOfTheOther) {
  // Both run along x. At the other's samples, x = i / 8, the uneven one is at 0, 1/16 ... 1/4, 7/16, 5/8, 13/16, 1.
  const VELMBSplineDef2D even = polyline({{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}});
  const VELMBSplineDef2D uneven = pcurveOf(1, {{10, 1}, {11, 1}, {12, 1}, {14, 1}, {16, 1}, {18, 1}},
                                           {{0, 0}, {1.0 / 16, 0}, {0.125, 0}, {0.25, 0}, {0.625, 0}, {1, 0}});
  const VELMBSplineDef3D spline = constructed(uneven, sheet(0), even, sheet(0.01));
  EXPECT_TRUE(spline.domain().isSame({10, 18}, 0));
  const double means[] = {0, 4, 8, 13, 15, 20, 25, 27, 32};
  ASSERT_EQ(spline.knots().n_brk(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_TRUE(Near(spline.eval(spline.knots().brk(i)).GetCoords(), VELMPoint3D(means[i] / 32, 0, 0.005)));
}

TEST(CurveOnTwoNets, LooksBetweenNeighboursThatAreUnevenlySpaced) {
  // The sample at x = 0.25 has the guesses 0.125, 0.25 and 0.625, whose middle finds it exactly on the other side.
  const VELMBSplineDef2D sampled = pcurveOf(1, {{0, 1}, {0.25, 1}, {1, 1}}, {{0, 0}, {0.25, 0}, {1, 0}});
  const VELMBSplineDef2D other = pcurveOf(1, {{0, 1}, {0.375, 1}, {1, 1}}, {{0, 0}, {0.25, 0}, {1, 0}});
  const VELMBSplineDef3D spline = constructed(sampled, sheet(0), other, sheet(0));
  EXPECT_TRUE(Near(spline.eval(spline.knots().brk(2)).GetCoords(), kX * 0.25));
}

}  // namespace
