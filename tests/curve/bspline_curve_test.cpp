/*
 * Tests B-spline curves, above all the search for the parameter nearest to a point. Pseudo-random
 * tangles compare that search with known points and with dense sampling, and hand-made curves then
 * isolate flat arcs, vanishing derivatives, open ends and values that are not finite. The
 * remaining tests cover ownership of the definition, restriction to a range, periodic evaluation,
 * snapping to a point, length and the handling of incomplete definitions. Results of inversion are
 * mostly judged by the distance reached and not by the parameter, because a curve may pass through
 * one place more than once.
 */
#include <velm/curve/VELMBSCurve.h>
#include <velm/spline/VELMBSplineUtil.h>

#include <cmath>
#include <random>

#include "support/sample_curves.h"

namespace {

// A tangle of degree 1 to 7 with corners, repeated control points and weights from 0.03 to 30.
VELMBSplineDef3D tangle(unsigned seed, double size, double paramScale) {
  // The seed selects the shape by remainders: modulo 7 the degree, modulo 2 whether the curve is
  // flat in z, modulo 3 whether the weights are all 1. Seed 9 gives degree 3, a curve in space and
  // unit weights.
  std::mt19937 random(seed);
  // Maps the generator's 32-bit output to [-1, 1). Used as an exponent, it spreads knot gaps from
  // 0.1 to 10 times paramScale and weights from 1/30 to 30.
  const auto uniform = [&] { return static_cast<double>(random()) / 2147483648.0 - 1; };
  const int degree = 1 + static_cast<int>(seed % 7);
  Breaks breaks = {{0, degree}};
  for (int i = 0; i < 5; ++i)
    breaks.emplace_back(breaks.back().first + paramScale * std::pow(10, uniform()), 1 + random() % degree);
  // The last break gets full multiplicity like the first, so both ends are clamped. Inner breaks
  // that happen to reach the degree make the corners.
  breaks.back().second = degree;
  const Gk_Partition knots = partitionOf(degree, breaks);
  VELMPolygonWeight3D points;
  VELMPoint3D point;
  // The knots decide how many points are needed. About one time in six the previous point is added
  // again, which gives coincident control points.
  while (!knots.carries(points.size())) {
    if (random() % 6 != 0) point = VELMPoint3D{uniform(), uniform(), seed % 2 == 0 ? 0 : uniform()} * size;
    points.add(VELMWeightPoint3D(point, seed % 3 == 0 ? 1 : std::pow(30, uniform()), true));
  }
  return {knots, points, false};
}

TEST(BSplineInversion, FindsEveryPointOfATangleInsideTheDomainInAnyUnit) {
  for (const auto& [size, paramScale] : {std::pair{1.0, 1.0}, {1e-6, 1.0}, {100.0, 1e-3}}) {
    // 42 is the least common multiple of 7, 2 and 3, so the seeds meet each combination of degree,
    // flatness and weighting exactly once.
    for (unsigned seed = 0; seed < 42; ++seed) {
      const VELMBSCurve3D curve(tangle(seed, size, paramScale));
      const Gk_Domain domain = curve.getDomain();
      for (int i = 0; i <= 40; ++i) {
        const VELMPoint3D point = curve.eval(domain.locate(i / 40.0), nullptr);
        const double t = curve.invert(point, nullptr);
        // Tolerance 0 demands a parameter strictly within the ends, even for i = 0 and i = 40,
        // which lie on them.
        ASSERT_TRUE(domain.isContained(t, 0)) << seed << " " << i;
        ASSERT_TRUE(Near(curve.eval(t, nullptr), point, 1e-8 * size)) << seed << " " << i;
      }
    }
  }
}

TEST(BSplineInversion, IsNoWorseThanBruteForceOffTheCurve) {
  for (unsigned seed = 0; seed < 42; ++seed) {
    const VELMBSCurve3D curve(tangle(seed, 1, 1));
    const Gk_Domain domain = curve.getDomain();
    std::vector<VELMPoint3D> samples;
    for (int i = 0; i <= 3000; ++i) samples.push_back(curve.eval(domain.locate(i / 3000.0), nullptr));
    for (int k = 0; k < 20; ++k) {
      // The factor 0.1 * k moves the points outwards from the origin, so that both near and
      // distant ones are tried.
      const VELMPoint3D point = VELMPoint3D(std::sin(1.9 * k), std::cos(2.7 * k), std::sin(0.8 * k)) * (0.1 * k);
      double nearest = point.DistanceTo(samples[0]);
      for (const VELMPoint3D& sample : samples) nearest = std::min(nearest, point.DistanceTo(sample));
      // Inversion may run on past an open end, where the samples do not reach, so the parameter is
      // brought back into the domain before distances are compared. The search may beat the
      // samples, hence an upper bound only.
      const double t = domain.stick(curve.invert(point, nullptr));
      ASSERT_LE(curve.eval(t, nullptr).DistanceTo(point), nearest + 1e-9) << seed << " " << k;
    }
  }
}

TEST(BSplineInversion, RunsOnBeyondAnOpenEnd) {
  const VELMBSCurve3D curve(curveAlongX(1, {{0, 1}, {1, 1}}, {0, 1}));
  // Five entries are offered, but inversion cuts the record to three: the location and two
  // derivatives.
  VELMCurveDerivatives3D record(5);
  EXPECT_NEAR(curve.invert({1.2, 1, 0}, &record), 1.2, 1e-12);
  EXPECT_EQ(record.size(), 3);
  EXPECT_TRUE(Near(record.location(), VELMPoint3D(1.2, 0, 0)));
  EXPECT_NEAR(curve.invert({-3, 0, 0}, nullptr), -3, 1e-12);
}

TEST(BSplineInversion, KeepsAnEndThatRoundingHasMovedInsideTheDomain) {
  for (const auto& [name, def] : sampleCurves()) {
    const VELMBSCurve3D curve(def);
    const Gk_Domain domain = def.domain();
    // These parameters lie just outside the domain. Without a pull back to the end, a point
    // computed there would invert to a parameter that a strict containment test rejects.
    for (const double t : {domain.locate(-1e-14), domain.locate(1 + 1e-14)})
      EXPECT_TRUE(domain.isContained(curve.invert(curve.eval(t, nullptr), nullptr), 0)) << name << " at " << t;
  }
}

TEST(BSplineInversion, TakesTheNearerEndOfAFlatArcSeenFromBeyondItsCentre) {
  const double coords[] = {-1, 0, 0, 0, 0.05, 0, 1, 0, 0}, knots[] = {0, 0, 0, 1, 1, 1}, weights[] = {1, 2, 4};
  const VELMBSCurve3D arc(VELMBSplineDef3D(2, 3, coords, 6, knots, weights, false));
  // Seen from y = -100 the middle of the arc is the farthest place, not the nearest, though the
  // distance is stationary there too. A search that merely looks for a stationary distance would
  // settle on it; the ends must be compared as well.
  EXPECT_EQ(arc.getDomain().stick(arc.invert({-0.1, -100, 0}, nullptr)), 0);
  EXPECT_EQ(arc.getDomain().stick(arc.invert({0.1, -100, 0}, nullptr)), 1);
}

TEST(BSplineInversion, GetsPastAVanishingDerivative) {
  // Here x = t * t, whose derivative is zero at 0. Newton's step has no slope to follow from there
  // and stays put, while the full search finds 0.5, since 0.5 squared is 0.25.
  const VELMBSCurve3D square(curveAlongX(2, {{0, 2}, {1, 2}}, {0, 0, 1}));
  EXPECT_EQ(square.invertNewton({0.25, 0, 0}, nullptr, 0), 0);
  EXPECT_NEAR(square.invert({0.25, 0, 0}, nullptr), 0.5, 1e-9);
  // All control points coincide, so the derivative vanishes everywhere and no parameter is better
  // than another; it need only be in the domain.
  const VELMBSCurve3D dot(curveAlongX(2, {{0, 2}, {1, 2}}, {3, 3, 3}));
  EXPECT_TRUE(dot.getDomain().isContained(dot.invert({1, 1, 1}, nullptr)));
}

TEST(BSplineInversion, EndsOnUnsoundNumbers) {
  // No result is expected for these weights and coordinates. What counts is that the search comes
  // to an end and does not throw.
  for (const double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    for (auto [name, def] : sampleCurves()) {
      def.controlPoint(1).SetWeight(bad);
      const VELMBSCurve3D curve(def);
      EXPECT_NO_THROW(curve.invert({1, 2, 3}, nullptr));
      EXPECT_NO_THROW(curve.invert({bad, 2, 3}, nullptr));
    }
  }
}

// As a line, a circle or a surface does: no parameter is nearer than another to what is not a number.
TEST(BSplineInversion, GivesNaNForAPointOrACurveThatIsNotANumber) {
  const double nan = std::nan("");
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    struct Case {
      VELMBSplineDef3D def;
      VELMPoint3D point;
      bool inPlane;  // whether the shadow in the xy plane has the NaN too
    };
    std::vector<Case> cases;
    for (int c = 0; c < 3; ++c) {
      VELMPoint3D point(1, 2, 3);
      point[c] = nan;
      cases.push_back({def, point, c != 2});
    }
    // Spoils the first control point and a middle one, in x, y, z and the weight, which has index
    // 3. A NaN in z disappears on flattening, so the plane curve must then still give a number; a
    // NaN weight stays and must give NaN.
    for (const int i : {0, def.controlPoints().size() / 2}) {
      for (int c = 0; c <= 3; ++c) {
        // Writes to a separate copy, because def has to stay sound for the cases that follow.
        VELMBSplineDef3D spoilt = def.Copy();
        spoilt.controlPoint(i)[c] = nan;
        cases.push_back({spoilt, VELMPoint3D(1, 2, 3), c != 2});
      }
    }
    for (const auto& [curveDef, point, inPlane] : cases) {
      VELMCurveDerivatives3D record(5);
      EXPECT_TRUE(std::isnan(VELMBSCurve3D(curveDef).invert(point, &record)));
      ASSERT_EQ(record.size(), 3);
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(record[k][0]) && std::isnan(record[k][2]));
      const double flat = VELMBSCurve2D(flattened(curveDef)).invert({point[0], point[1]}, nullptr);
      EXPECT_EQ(std::isnan(flat), inPlane);
    }
  }
}

TEST(InversionStart, IsTheParameterOfTheNearestPlaceOnThePolygon) {
  const Breaks breaks = {{0, 3}, {1, 1}, {2, 3}};
  const VELMBSplineDef3D def = curveAlongX(3, breaks, {0, 1, 2, 3, 4});
  VELMWeightPoint3D place;
  // A control point's parameter is the mean of three successive knots, here 0, 1/3, 1, 5/3 and 2.
  // x = 1.5 is halfway between points 1 and 2, so the guess is halfway between 1/3 and 1, which is
  // 2/3. Beyond the last point the guess stays at 2, and when all points coincide the first
  // parameter wins.
  EXPECT_DOUBLE_EQ(guessParamFromControlPolygon(def, {1.5, 1, 0}, &place), 2.0 / 3);
  EXPECT_TRUE(Near(place.GetCoords(), VELMPoint3D(1.5, 0, 0)));
  EXPECT_DOUBLE_EQ(guessParamFromControlPolygon(def, {9, 1, 0}, &place), 2);
  EXPECT_TRUE(Near(place, def.controlPoint(4)));
  EXPECT_EQ(guessParamFromControlPolygon(flattened(curveAlongX(3, breaks, {5, 5, 5, 5, 5})), {9, 1}), 0);
}

TEST(BSplineCurve, OwnsItsDefinition) {
  VELMBSplineDef3D def = curveAlongX(1, {{0, 1}, {1, 1}}, {0, 1});
  VELMBSCurve3D curve(def);
  const VELMBSCurve3D copy(curve);
  // Neither reversing the caller's definition nor reversing the partition that the curve hands out
  // may reach the curve. The copy must likewise be untouched when the curve is scaled.
  def.reverse();
  curve.partition({}).reverse();
  EXPECT_TRUE(Near(curve.eval(0.25, nullptr), VELMPoint3D(0.25, 0, 0)));
  curve.apply(VELMMorph3D(2.0));
  EXPECT_TRUE(Near(copy.eval(0.25, nullptr), VELMPoint3D(0.25, 0, 0)));
}

TEST(BSplineCurve, ShrinksToASubset) {
  for (const auto& [name, def] : sampleCurves()) {
    const Gk_Domain range(def.domain().locate(0.2), def.domain().locate(0.7));
    VELMBSCurve2D curve(flattened(def));
    curve.subset(range);
    EXPECT_TRUE(curve.getDomain().isSame(range)) << name;
    EXPECT_TRUE(SameCurve(curve.bspline(range), flattened(def), 1e-12, range)) << name;
  }
}

TEST(BSplineCurve, RepeatsWhenPeriodic) {
  for (const auto& [name, def] : sampleCurves()) {
    if (!def.isPeriodic()) continue;
    const VELMBSCurve3D curve(def);
    const double t = def.domain().locate(0.3);
    EXPECT_TRUE(Near(curve.eval(t - 7 * def.domain().length(), nullptr), def.eval(t).GetCoords(), 1e-10)) << name;
  }
}

TEST(BSplineCurve, SnapsToANearPointAndStaysClosed) {
  std::vector<SampleCurve> curves = sampleCurves();
  // Closed, with the seam at 1 and 4 a double knot that has knots beyond it.
  curves.push_back({"overhanging seam", curveAlongX(3, {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 2}, {5, 1}, {6, 1}},
                                                    {0, 1, 2, 3, 0, 1, 2}, true)});
  for (const auto& [name, def] : curves) {
    SCOPED_TRACE(name);
    const Gk_Domain domain = def.domain();
    for (const double t : {domain.low(), domain.locate(0.4), domain.locate(0.97)}) {
      VELMBSCurve3D curve(def);
      // The step has length 0.05, within the reach of a snap, and four times that, 0.2, is beyond
      // it. A refused snap must leave the curve exactly as it was, hence the tolerance 0.
      const VELMPoint3D point = curve.eval(t, nullptr), step(0, 0.03, 0.04);
      EXPECT_FALSE(curve.snapToPoint(point + step * 4, t));
      EXPECT_TRUE(SameCurve(curve.bspline(domain), def, 0));
      EXPECT_TRUE(curve.snapToPoint(point + step, t));
      EXPECT_TRUE(Near(curve.eval(t, nullptr), point + step));
      if (!def.isPeriodic()) continue;
      // A snap at or near the seam moves points that shape both ends, and they have to move
      // together or the curve would open.
      EXPECT_TRUE(Near(curve.eval(domain.low(), nullptr), curve.eval(domain.high(), nullptr)));
    }
  }
}

// However small or large the curve, a snap reaches a tenth of its size at most, and never more than 0.1. The size is
// that of the curve, which may be far less than that of its control points: a polygon that swings wide, or a small
// weight on a point far out.
TEST(BSplineCurve, SnapsNoFartherThanATenthOfItsSize) {
  // A unit vector, as (1, -2, 2) has length 3, so the factors below are distances.
  const VELMPoint3D away = VELMPoint3D(1, -2, 2) / 3;
  std::vector<SampleCurve> curves = sampleCurves();
  VELMBSplineDef3D faint = curveAlongX(2, {{0, 2}, {1, 2}}, {0, 0, 1});
  // The light weight hardly lifts the curve: at t = 0.5 its height is 0.5 * 0.001 * 40 / 0.5005,
  // about 0.04, although the control point is at 40.
  faint.controlPoints()[1] = {{0.5, 40, 0}, 1e-3, true};
  curves.push_back({"weight 1e-3 far out", faint});
  curves.push_back({"swinging polygon", curveAlongX(5, {{0, 5}, {1, 5}}, {0, 6, -6, 6, -6, 0})});
  for (const auto& [name, def] : curves)
    for (const double scale : {1e-3, 0.01, 1.0, 1e4})
      for (const double t : {def.domain().low(), def.domain().locate(0.6)}) {
        SCOPED_TRACE(testing::Message() << name << " at scale " << scale << ", t " << t);
        VELMBSCurve3D curve(def);
        curve.apply(VELMMorph3D(scale));
        const VELMBSplineDef3D before = curve.bspline(def.domain());
        VELMBox3D box;
        // Dense samples measure the curve itself; a box around the control points could be far
        // larger and would allow too long a snap.
        for (int i = 0; i <= 20000; ++i) box.ExtendTo(curve.eval(def.domain().locate(i / 20000.0), nullptr));
        const double size = box.low().DistanceTo(box.high());
        const VELMPoint3D point = curve.eval(t, nullptr);
        EXPECT_FALSE(curve.snapToPoint(point + away * (0.101 * size), t));
        EXPECT_FALSE(curve.snapToPoint(point + away * 0.11, t));
        EXPECT_TRUE(SameCurve(curve.bspline(def.domain()), before, 0));
        // A weight above 1 shortens the reach further: weight 4 at t allows 0.025. For a curve of
        // size 2 at scale 0.001 the first term rules, with 0.0002.
        const double reach = std::min({0.1 * size, 0.1, 0.1 / before.eval(t).GetWeight()});
        EXPECT_TRUE(curve.snapToPoint(point + away * (0.9 * reach), t));
        EXPECT_TRUE(Near(curve.eval(t, nullptr), point + away * (0.9 * reach), 1e-9 * size));
      }
}

TEST(BSplineCurve, MeasuresTwoChords) {
  // x = 8t(1 - t) rises to 2 and returns to 0. The chord from end to end measures 0, while the two
  // halves add up to 4.
  const VELMBSCurve3D thereAndBack(curveAlongX(2, {{0, 2}, {1, 2}}, {0, 4, 0}));
  EXPECT_DOUBLE_EQ(thereAndBack.length({0, 1}), 4);
}

TEST(BSplineCurve, FillsARecordOfOneEntryOnlyIn2D) {
  const VELMBSplineDef3D def = curveAlongX(1, {{0, 1}, {1, 1}}, {2, 4});
  // In space a one-entry record is left alone, so its location stays at the origin and callers
  // have to use the returned point. In the plane the same record is filled.
  VELMCurveDerivatives3D untouched(1);
  VELMBSCurve3D(def).eval(0.5, &untouched);
  EXPECT_TRUE(Near(untouched.location(), VELMPoint3D()));
  VELMCurveDerivatives2D filled(1), empty(0);
  VELMBSCurve2D(flattened(def)).eval(0.5, &filled);
  EXPECT_TRUE(Near(filled.location(), VELMPoint2D(3, 0)));
  EXPECT_TRUE(Near(VELMBSCurve2D(flattened(def)).eval(0.5, &empty), VELMPoint2D(3, 0)));
}

TEST(BSplineCurve, ReportsNoDegreeAndThrowsOnTooFewPoints) {
  EXPECT_TRUE(Reports("VELMBSCurve3D", [] { EXPECT_TRUE(Near(VELMBSCurve3D().eval(1, nullptr), VELMPoint3D())); }));
  EXPECT_TRUE(Reports("VELMBSCurve2D", [] { EXPECT_EQ(VELMBSCurve2D().invert({1, 2}, nullptr), 0); }));
  // Degree 2 with both ends doubled needs three control points and gets two. That throws, whereas
  // a curve without a degree reports and returns zero.
  const VELMBSCurve3D truncated(curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1}));
  EXPECT_THROW(truncated.eval(0.5, nullptr), Gk_Exception);
  EXPECT_THROW(truncated.invert({1, 0, 0}, nullptr), Gk_Exception);
}

}  // namespace
