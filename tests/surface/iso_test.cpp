// Iso curves and boundaries: the laws over every kind of surface, then the conventions of single kinds.
#include <velm/geometry.h>

#include "support/sample_nets.h"
#include "support/surface_laws.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
const Gk_Domain kTurn(0, 2 * kPi);
const VELMPoint3D kOrigin, kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Offsets are left out because they yield no iso curves, as a later test checks; kinds reported as
// Other are left out as well.
std::vector<SampleSurface> surfacesWithIsoCurves() {
  std::vector<SampleSurface> table = sampleSurfacesAndWrappers();
  std::erase_if(table, [](const SampleSurface& sample) {
    const Gk_SurfaceType3::Enum kind = sample.surface->GetGkSurfaceType3();
    return kind == Gk_SurfaceType3::Offset || kind == Gk_SurfaceType3::Other;
  });
  return table;
}

VELMDynamicArray<Gk_Arc3> boundaryOf(const Gk_BaseSurface3Handle& surface, const Gk_Span& span) {
  return Gk_IsoParametricRect(new Gk_BoundedSurface3(surface, span)).getBoundary();
}

/// The distance from `point` to a curve, by a search of its own over the principal range; a line is inverted.
double distanceTo(const VELMCurve3D& curve, const VELMPoint3D& point) {
  const Gk_Domain range = curve.principalRange();
  const auto gapAt = [&](double t) { return curve.eval(t, nullptr).DistanceTo(point); };
  // An unbounded range cannot be sampled evenly, so the curve's own inversion has to serve.
  if (!range.isBounded()) return gapAt(curve.invert(point, nullptr));
  double best = range.low(), least = gapAt(best);
  // The best place moves only on a strict gain, so the result never grows from one try to the
  // next.
  const auto tryAt = [&](double t) {
    if (const double gap = gapAt(t); gap < least) std::tie(best, least) = std::pair(t, gap);
  };
  for (int i = 1; i <= 100; ++i) tryAt(range.locate(i / 100.0));
  // Refines around the best of 101 samples, halving the step down to 1e-13; a range of 2 pi takes
  // about 40 rounds. principalParam wraps a step across a seam, and stick holds it within the
  // range.
  for (double step = range.length() / 100; step > 1e-13; step /= 2)
    for (const double t : {best - step, best + step}) tryAt(range.stick(range.principalParam(t)));
  return least;
}

}  // namespace

TEST(IsoLaws, AnIsoCurveHoldsThePointsOfItsParameterAndSharesNothing) {
  for (SampleSurface& sample : surfacesWithIsoCurves()) {
    SCOPED_TRACE(sample.name);
    const Gk_IsoParametricLine lines(Gk_Surface3::Create(sample.surface, true, {}));
    const VELMPoint2D uv = gridOver(sample.span, /*withBorder=*/false)[8];
    for (const int constant : {0, 1}) {
      VELMCurve3DHandle curve = constant == 0 ? lines.isoU(uv[0]) : lines.isoV(uv[1]);
      ASSERT_TRUE(curve.IsValid()) << constant;
      EXPECT_EQ(VELMCurve3D::Get(curve->GetPersistentIdentifier()), curve.get());
      for (const double f : {0.1, 0.45, 0.8}) {
        // Walks along the diagonal of the span, then puts the held coordinate back, so the three
        // points differ only in the free parameter. The distance is searched for because the
        // curve's own parameter differs from kind to kind.
        VELMPoint2D on = sample.span.low() * (1 - f) + sample.span.high() * f;
        on[constant] = uv[constant];
        EXPECT_LT(distanceTo(*curve.get(), sample.surface->eval(on)), 1e-8) << constant;
      }
      const VELMPoint3D before = sample.surface->eval(uv);
      // Moving and reversing the curve must not reach the surface, which would happen if the curve
      // shared its data.
      curve->apply(VELMMorph3D(kX));
      curve->negate();
      EXPECT_TRUE(Near(sample.surface->eval(uv), before));
    }
  }
}

TEST(IsoLaws, BoundaryArcsRunAlongTheirSidesFromCornerToCorner) {
  for (const SampleSurface& sample : surfacesWithIsoCurves()) {
    SCOPED_TRACE(sample.name);
    const std::vector<VELMPoint2D> grid = gridOver(sample.span, /*withBorder=*/false);
    for (const Gk_Span& span : {sample.span, Gk_Span({grid[1][0], grid[23][0]}, {grid[1][1], grid[23][1]})}) {
      const VELMDynamicArray<Gk_Arc3> arcs = boundaryOf(sample.surface, span);
      // Counts the arcs used so far. Collapsed sides yield no arc, so an arc's index can lag
      // behind its side's number.
      int next = 0;
      for (int side = 0; side < 4; ++side) {
        // Runs from one corner to the next, and the modulo closes the loop from corner 3 to corner
        // 0.
        const auto at = [&](double f) {
          return sample.surface->eval(span.corner(side) * (1 - f) + span.corner((side + 1) % 4) * f);
        };
        // Compares with the place at 0.3 and not with the far end: a closed side, such as a full
        // circle, also starts and ends in one point but does have an arc.
        if (Near(at(0), at(0.3), Gk_Def::FuzzPos)) continue;
        ASSERT_LT(next, arcs.size()) << "side " << side;
        const Gk_Arc3& arc = arcs[next++];
        EXPECT_GT(arc.domain().length(), 0);
        EXPECT_TRUE(Near(arc.start(), at(0), 1e-9)) << "side " << side;
        // Agreement at 0.3, and not just at the ends, shows that the arc's parameter runs evenly
        // with that of the surface.
        EXPECT_TRUE(Near(arc.getCurve()->eval(arc.domain().locate(0.3), nullptr), at(0.3), 1e-9)) << "side " << side;
        EXPECT_TRUE(Near(arc.end(), at(1), 1e-9)) << "side " << side;
      }
      EXPECT_EQ(next, arcs.size());
    }
  }
}

TEST(IsoLines, EachKindGivesItsCurvesTheDocumentedParameter) {
  const double u = 0.7, v = 0.4;
  const auto expectPoint = [&](const auto& surface, const auto& lines, double onIsoU, double onIsoV) {
    EXPECT_TRUE(Near(lines.isoU(u)->eval(onIsoU, nullptr), surface->eval({u, v})));
    EXPECT_TRUE(Near(lines.isoV(v)->eval(onIsoV, nullptr), surface->eval({u, v})));
  };
  const Gk_Plane3Handle plane = new Gk_Plane3(kZ, kX * 2, kY * 3);
  // The plane's own iso lines measure length: with axes of length 2 and 3, u = 0.7 is found at 1.4
  // and v = 0.4 at 1.2. The general class, one line further down, keeps the surface's parameters.
  expectPoint(plane, Gk_PlaneIsoParamLine(plane), 3 * v, 2 * u);
  expectPoint(plane, Gk_IsoParametricLine(Gk_Surface3::Create(plane.get(), true, {})), v, u);
  const Gk_Ellipsoid3Handle squat = new Gk_Ellipsoid3(kZ, kX * 3, kY * 2, kZ);
  expectPoint(squat, Gk_EllipsoidIsoParamLine(squat), v, u);
  const Gk_Ellipsoid3Handle tall = new Gk_Ellipsoid3(kZ, kX, kY * 2, kZ * 3);
  // The ellipses start on their longest axis. Here that is z for iso u and y for iso v, hence the
  // quarter turns; the squat ellipsoid has its longest axes first and needs no shift.
  expectPoint(tall, Gk_EllipsoidIsoParamLine(tall), v + kPi / 2, u - kPi / 2);
  const Gk_Cone3Handle cone = new Gk_Cone3({kZ, kX * 3, kY * 3}, 0.8, 0.6, 2, false);
  expectPoint(cone, Gk_ConeIsoParamLine(cone), v, 2 * u);
  const Gk_Torus3Handle torus = new Gk_Torus3(VELMEllipseDef3D(kZ, kX * 5, kY * 2), -1, false);
  expectPoint(torus, Gk_TorusIsoParamLine(torus), v, u);
  const VELMBaseCurve3DHandle line = new VELMLine3D(kX, kZ * 2);
  const Gk_SweptSurface3Handle swept = new Gk_SweptSurface3(line, kY * 3);
  expectPoint(swept, Gk_SweptSurfaceIsoParamLine(swept), 3 * v, u);
  const Gk_SpunSurface3Handle spun = new Gk_SpunSurface3(line, kY, kZ, kX);
  expectPoint(spun, Gk_SpunSurfaceIsoParamLine(spun), v, u);
}

TEST(IsoLines, ANetWrapsItsPeriodicDirectionAndHasNoCurveAtAPole) {
  const VELMBSplineNetDef3D sample = sampleNet("rational poles at both ends of v");
  const Gk_BSurfIsoParamline lines(sample);
  const Gk_Span span = sample.span();
  // Two whole periods beyond u = 1 must give the same curve; the next check goes one period back
  // along the curve itself.
  EXPECT_TRUE(Near(lines.isoU(1 + 2 * span.uDomain().length())->eval(3, nullptr), sample.eval({1, 3}).GetCoords()));
  EXPECT_TRUE(Near(lines.isoV(3)->eval(1 - span.uDomain().length(), nullptr), sample.eval({1, 3}).GetCoords()));
  EXPECT_FALSE(lines.isoV(span.vDomain().low()).IsValid());
}

TEST(IsoLines, ACurveThatIsAPointOrCannotBeMadeIsAnEmptyHandle) {
  EXPECT_FALSE(Gk_EllipsoidIsoParamLine(new Gk_Ellipsoid3(kOrigin, kX, kY, kZ)).isoV(kPi / 2).IsValid());
  // The cone's apex: 2 * 2.5 * 0.6 = 3 uses up the whole radius of 3.
  EXPECT_FALSE(Gk_ConeIsoParamLine(new Gk_Cone3({kZ, kX * 3, kY * 3}, 0.8, 0.6, 2, false)).isoU(-2.5).IsValid());
  // The line starts on the axis of rotation, so its point at u = 0 sweeps a circle of radius zero.
  const VELMBaseCurve3DHandle line = new VELMLine3D(kOrigin, kX + kZ);
  EXPECT_FALSE(Gk_SpunSurfaceIsoParamLine(new Gk_SpunSurface3(line, kOrigin, kZ, kX)).isoU(0).IsValid());

  const auto expectNoCurve = [](const Gk_BaseSurface3Handle& surface) {
    const Gk_IsoParametricLine lines(Gk_Surface3::Create(surface, true, {}));
    EXPECT_FALSE(lines.isoU(0).IsValid());
    EXPECT_FALSE(lines.isoV(0).IsValid());
    EXPECT_TRUE(boundaryOf(surface, {{0, 1}, {0, 1}}).empty());
  };
  // A blend yields no curves either, but the call stands outside Reports, as no message is
  // demanded of it.
  expectNoCurve(new VELMConstRadiusRBBlend);
  const Gk_BaseSurface3Handle plane = new Gk_Plane3(kOrigin, kZ);
  EXPECT_TRUE(Reports(
      "gk_isoparametricline", [&] { expectNoCurve(new Gk_OffsetSurface3(plane, 1)); }, 466));
  EXPECT_TRUE(Reports("gk_isoparametricline", [&] { expectNoCurve(new Gk_BSSurface3); }));
  EXPECT_TRUE(Reports("gk_isoparametricline", [&] { expectNoCurve(new Gk_SpunSurface3); }));
  EXPECT_TRUE(Reports("gk_isoparametricline", [&] { expectNoCurve(new Gk_SweptSurface3); }));
}

TEST(IsoRectangle, TheLastTwoSidesLieOnReversedCurves) {
  const VELMDynamicArray<Gk_Arc3> arcs = boundaryOf(new Gk_Plane3(kOrigin, kX, kY), {{0, 2}, {0, 1}});
  // Sides three and four run against the surface's parameter, and reversing a curve negates its
  // own: from u = 2 back to 0 becomes -2 to 0, which keeps the domains increasing.
  const Gk_Domain expected[] = {{0, 2}, {0, 1}, {-2, 0}, {-1, 0}};
  ASSERT_EQ(arcs.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(arcs[i].domain().isSame(expected[i])) << i;
}

TEST(IsoRectangle, LeavesOutSidesThatAreAPointOrAtInfinity) {
  // The tube radius 5 exceeds the ring radius 3, so the torus meets its axis where 3 + 5 cos v =
  // 0. At v = -tip and v = tip the sides are points, leaving the two at constant u.
  const double tip = std::acos(-3.0 / 5);
  EXPECT_EQ(boundaryOf(new Gk_Torus3(kOrigin, kZ, kX * 3, 5, true), {kTurn, {-tip, tip}}).size(), 2);
  // With no extent in v the sides at constant u are points, so two remain; with v unbounded, in
  // the next check, none does.
  EXPECT_EQ(boundaryOf(new Gk_Plane3(kOrigin, kZ), {{0, 1}, {2, 2}}).size(), 2);
  EXPECT_EQ(boundaryOf(new Gk_Plane3(kOrigin, kZ), {{0, 1}, {}}).size(), 0);

  // With a sine of 0 this is a cylinder. Leaving the angle open stands for the whole turn, so the
  // two rims remain, each 2 pi long, and no side along the axis.
  const VELMDynamicArray<Gk_Arc3> rims = boundaryOf(new Gk_Cone3({kOrigin, kX, kY}, 1, 0, 1, true), {{0, 1}, {}});
  ASSERT_EQ(rims.size(), 2);
  for (const Gk_Arc3& rim : rims) EXPECT_NEAR(rim.domain().length(), 2 * kPi, 1e-12);
}
