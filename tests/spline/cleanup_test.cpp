/*
 * Runs the coincident-point and closure repairs of Gk_SplineUtil on curves and nets and compares
 * the result with what went in. Inputs are either short lines along x, whose repaired positions
 * can be written down by hand, or copies of sample shapes that a test spoils first, by laying
 * points on a neighbour or disturbing one side of a seam. The checks then cover spacing, weights,
 * closure and poles. The periodic tests rely on periodOf to tell original points from the copies
 * that must follow them.
 */
#include <velm/spline/gk_splineutil.h>

#include <algorithm>

#include "support/edited_splines.h"
#include "support/sample_nets.h"

namespace {

// A polyline along x whose weights are 1, 2, 3, ...
VELMBSplineDef3D weightedLine(const std::vector<double>& xs) {
  Breaks breaks;
  for (std::size_t i = 0; i < xs.size(); ++i) breaks.emplace_back(i, 1);
  VELMBSplineDef3D def = curveAlongX(1, breaks, xs);
  // Scaling a weighted point multiplies coordinates and weight alike, so the position stays at
  // xs[i] while the weight becomes i + 1. A repair that ignored the weight would miss the expected
  // points.
  for (int i = 0; i < def.controlPoints().size(); ++i) def.controlPoint(i) *= i + 1;
  return def;
}

TEST(CleanUp, SameVectorMeasuresTheDistance) {
  // A distance equal to the tolerance still counts as the same. In the next line each coordinate
  // differs by only 0.08, but the length is about 0.113.
  EXPECT_TRUE(Gk_SplineUtil::same_vector(VELMPoint3D(), {0.1, 0, 0}, 0.1));
  EXPECT_FALSE(Gk_SplineUtil::same_vector(VELMPoint2D(), {0.08, 0.08}, 0.1));
  EXPECT_FALSE(Gk_SplineUtil::same_vector(VELMPoint2D(), {std::nan(""), 0}, 0.1));
}

TEST(CleanUp, SeparatesCoincidentPointsOfACurve) {
  // With tolerance 1, the k-th point after the start of a run belongs to it while within k of the
  // start, and moves k from its own place towards the next point outside the run. In the fourth
  // case 0.5 is within 1 and 1.5 within 2, so they go to 0.5 + 1 = 1.5 and 1.5 + 2 = 3.5. A run
  // that reaches the last point is counted back from there, so that the end stays put.
  const std::pair<std::vector<double>, std::vector<double>> cases[] = {
      {{0, 0, 0, 10}, {0, 1, 2, 10}},
      {{0, 10, 10, 10}, {0, 8, 9, 10}},
      {{20, 20, 10, 10, 30, 40}, {20, 19, 10, 11, 30, 40}},
      {{0, 0.5, 1.5, 10}, {0, 1.5, 3.5, 10}},          // the reach grows with the run
      {{0, 8.5, 10, 10}, {0, 6.5, 9, 10}},             // and backwards from the end
      {{0, 0.9, 1.8, 2.7}, {0, 0.9, 1.8, 2.7}},        // all one run
      {{0, 0, 2.5, 2.5, 2.5}, {0, 0, 2.5, 2.5, 2.5}},  // giving up drops the earlier repair
  };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(testing::PrintToString(before));
    const VELMBSplineDef3D def = weightedLine(before), expected = weightedLine(after);
    EXPECT_TRUE(Gk_SplineUtil::correctCrvCoincidentVertices(def, 1).controlPoints().IsWithinTolerance(
        expected.controlPoints(), 1e-12));
    EXPECT_TRUE(SameCurve(Gk_SplineUtil::correctCrvCoincidentVertices(flattened(def), 1), flattened(expected), 1e-12));
    EXPECT_TRUE(SameCurve(def, weightedLine(before), 0));
  }
}

// The number of control points in one period; those after them repeat the first ones.
int periodOf(const Gk_Partition& knots, int count) { return count - (knots.degree() - knots.mltp(knots.begin()) + 1); }

VELMPoint3D positionOf(const VELMWeightPoint3D& point) { return point.GetCoords(); }

// Around the seam of every periodic curve, at every scale: points made to coincide with point 0 are pulled apart, the
// repeated points move with their originals, and the curve stays closed.
TEST(CleanUp, TreatsAPeriodicPolygonAsACycle) {
  for (const auto& [name, sample] : closedCurves()) {
    // A cubic with a simple first knot repeats 3 - 1 + 1 = 3 points, so 8 control points have the
    // period n = 5, and point 5 is a copy of point 0.
    const int count = sample.controlPoints().size(), n = periodOf(sample.knots(), count);
    // With n = 3, the pair {n - 1, 1} and point 0 would be the whole period, leaving no distinct
    // point to move towards.
    if (!sample.knots().isWellFormed(count) || n < 4) continue;
    for (const double scale : {1e-3, 1.0, 1e4}) {
      VELMBSplineDef3D def = sample.Copy();
      for (VELMWeightPoint3D& point : def.controlPoints()) point.SetWeightedCoords(point.GetWeightedCoords() * scale);
      const double tol = 1e-3 * scale;
      for (const std::vector<int>& together : std::vector<std::vector<int>>{{n - 1}, {1}, {n - 1, 1}, {n - 2, n - 1}}) {
        SCOPED_TRACE(testing::Message() << name << " at scale " << scale << ", " << testing::PrintToString(together));
        VELMBSplineDef3D given = def.Copy();
        // A point and its copies move together, or the given curve would already be open.
        // Multiplying by the point's own weight changes its position and keeps that weight.
        for (const int k : together)
          for (int r = k; r < count; r += n)
            given.controlPoint(r).SetWeightedCoords(positionOf(given.controlPoint(0)) *
                                                    given.controlPoint(r).GetWeight());
        const VELMBSplineDef3D repaired = Gk_SplineUtil::correctCrvCoincidentVertices(given, tol);
        ASSERT_TRUE(repaired.isPeriodic() && breaksOf(repaired.knots()) == breaksOf(given.knots()));
        for (int r = n; r < count; ++r)
          EXPECT_TRUE(Near(repaired.controlPoint(r), repaired.controlPoint(r - n), 0)) << r;
        for (int k = 0; k < n; ++k) {
          const VELMPoint3D at = positionOf(repaired.controlPoint(k)), was = positionOf(given.controlPoint(k));
          EXPECT_GE(at.DistanceTo(positionOf(repaired.controlPoint((k + 1) % n))), tol * (1 - 1e-9)) << k;
          // A run here is point 0 and at most two others, so no point needs to move farther than
          // two tolerances.
          EXPECT_LE(at.DistanceTo(was), 2 * tol * (1 + 1e-9)) << k;
          EXPECT_DOUBLE_EQ(repaired.controlPoint(k).GetWeight(), given.controlPoint(k).GetWeight());
          // Point 0 is exempt because a run may begin before the seam, and point 0 may then be
          // among those that move.
          if (k != 0 && std::ranges::find(together, k) == together.end()) {
            EXPECT_TRUE(Near(at, was, 0)) << k;
          }
        }
        const Gk_Domain d = repaired.domain();
        EXPECT_TRUE(Near(repaired.eval(d.low()).GetCoords(), repaired.eval(d.high()).GetCoords(), 1e-12 * scale));
      }
    }
  }
}

// The same across the seams of periodic nets, in u and in v.
TEST(CleanUp, TreatsThePeriodicLinesOfANetAsCycles) {
  for (const auto& [name, def] : sampleNets()) {
    if ((!def.isUPeriodic() && !def.isVPeriodic()) || def.uPole() || def.vPole())
      continue;  // a pole cannot be repaired
    SCOPED_TRACE(name);
    const int rows = def.uSize(), columns = def.vSize();
    // Without periodicity the period is the full size, so place touches one line in that direction
    // and i % nU is i itself.
    const int nU = def.isUPeriodic() ? periodOf(def.uKnots(), rows) : rows;
    const int nV = def.isVPeriodic() ? periodOf(def.vKnots(), columns) : columns;
    VELMBSplineNetDef3D given = def.Copy();
    const auto place = [&](int i, int j, int onto_i, int onto_j) {
      const VELMPoint3D onto = positionOf(given.controlPoint(onto_i, onto_j));
      for (int r = i; r < rows; r += nU)
        for (int c = j; c < columns; c += nV)
          given.controlPoint(r, c).SetWeightedCoords(onto * given.controlPoint(r, c).GetWeight());
    };
    // Point nU - 1 is laid on its neighbour around the cycle in column 2, and in v the same
    // happens along row 3, so in a net periodic both ways the two spoiled pairs stay apart.
    if (def.isUPeriodic()) place(nU - 1, 2, 0, 2);
    if (def.isVPeriodic()) place(3, nV - 1, 3, 0);
    const VELMBSplineNetDef3D repaired = Gk_SplineUtil::correctSrfCoincidentVertices(given, 1e-3);
    ASSERT_EQ(repaired.isUPeriodic(), def.isUPeriodic());
    ASSERT_EQ(repaired.isVPeriodic(), def.isVPeriodic());
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        EXPECT_TRUE(Near(repaired.controlPoint(i, j), repaired.controlPoint(i % nU, j % nV), 0)) << i << " " << j;
        EXPECT_DOUBLE_EQ(repaired.controlPoint(i, j).GetWeight(), given.controlPoint(i, j).GetWeight());
      }
    }
    const auto gap = [&](int i, int j, int k, int l) {
      return positionOf(repaired.controlPoint(i, j)).DistanceTo(positionOf(repaired.controlPoint(k, l)));
    };
    if (def.isUPeriodic()) {
      EXPECT_GE(gap(nU - 1, 2, 0, 2), 1e-3 * (1 - 1e-9));
    }
    if (def.isVPeriodic()) {
      EXPECT_GE(gap(3, nV - 1, 3, 0), 1e-3 * (1 - 1e-9));
    }
    const Gk_Domain u = repaired.span().uDomain(), v = repaired.span().vDomain();
    for (const double f : {0.0, 0.37, 1.0}) {
      const auto at = [&](double s, double t) { return repaired.eval({s, t}).GetCoords(); };
      EXPECT_TRUE(!def.isUPeriodic() || Near(at(u.low(), v.locate(f)), at(u.high(), v.locate(f))));
      EXPECT_TRUE(!def.isVPeriodic() || Near(at(u.locate(f), v.low()), at(u.locate(f), v.high())));
    }
  }
}

TEST(CleanUp, SeparatesRowsAndColumnsUnlessThereIsAPole) {
  for (auto& [name, def] : sampleNets()) {
    if (def.uSize() < 5 || def.vSize() < 5) continue;
    SCOPED_TRACE(name);
    def.controlPoint(2, 3) = def.controlPoint(3, 2) = def.controlPoint(2, 2);
    const VELMBSplineNetDef3D repaired = Gk_SplineUtil::correctSrfCoincidentVertices(def, 1e-3);
    // A pole in either direction makes the repair leave the points where they are; otherwise a
    // moved point ends exactly one tolerance away.
    const double gap = def.uPole() || def.vPole() ? 0 : 1e-3;
    for (const VELMWeightPoint3D& moved : {repaired.controlPoint(2, 3), repaired.controlPoint(3, 2)})
      EXPECT_NEAR(moved.GetCoords().DistanceTo(def.controlPoint(2, 2).GetCoords()), gap, 1e-12);
    EXPECT_TRUE(Near(def.controlPoint(2, 3), def.controlPoint(2, 2), 0));
  }
}

TEST(CleanUp, ClosureRestoresTheRepeatedLines) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    VELMBSplineNetDef3D opened = def.Copy();
    // Only the leading lines that have a copy one period on are spoiled, so an exact return to def
    // shows that the trailing lines are the source. The factor scales the weight too.
    for (int k = 0; def.isUPeriodic() && k <= def.uDegree() - def.uKnots().mltp(def.uKnots().begin()); ++k)
      opened.controlPoint(k, 4) *= 1.01;
    for (int k = 0; def.isVPeriodic() && k <= def.vDegree() - def.vKnots().mltp(def.vKnots().begin()); ++k)
      opened.controlPoint(4, k) *= 1.01;
    EXPECT_TRUE(Gk_SplineUtil::correctSrfClosure(opened).controlNet().IsWithinTolerance(def.controlNet(), 0));
    // Guards the check above, which would pass without any repair if the loops had changed
    // nothing.
    EXPECT_EQ(opened.controlNet().IsWithinTolerance(def.controlNet(), 0), !def.isUPeriodic() && !def.isVPeriodic());
  }
}

TEST(CleanUp, ClosureRepeatsAPeriodShorterThanTheDegree) {
  // Nine simple knots at degree 4 carry 9 - 4 + 1 = 6 points, 4 of them copies, so the period is
  // 2. Copying point r + 2 to r from the front would leave 0.1 and 6.1 at the start; 0 and 6 must
  // come from the last period.
  const Breaks uniform = {{-3, 1}, {-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  const VELMBSplineNetDef3D opened(rowsAlong(curveAlongX(4, uniform, {0.2, 6.2, 0.1, 6.1, 0, 6}, true)), false,
                                   partitionOf(1, {{0, 1}, {1, 1}}));
  EXPECT_TRUE(Identical(columnOf(Gk_SplineUtil::correctSrfClosure(opened), 1),
                        curveAlongX(4, uniform, {0, 6, 0, 6, 0, 6}, true)));
}

// What comes back, repaired or not, has the poles of its own points, even where the definition given had not.
TEST(CleanUp, FindsThePolesOfTheNetItReturns) {
  VELMBSplineNetDef3D collapsed = sampleNet("clamped");
  ASSERT_EQ(collapsed.uPole(), VELMBSplineNetDef3D::NoPole);
  // Drawing the first row into one point after construction creates a pole that the given
  // definition does not report.
  for (int j = 1; j < collapsed.vSize(); ++j) collapsed.controlPoint(0, j) = collapsed.controlPoint(0, 0);
  for (const VELMBSplineNetDef3D& result :
       {Gk_SplineUtil::correctSrfCoincidentVertices(collapsed, 1e-3), Gk_SplineUtil::correctSrfClosure(collapsed)}) {
    EXPECT_EQ(result.uPole(), VELMBSplineNetDef3D::PoleAtStart);
    EXPECT_EQ(result.vPole(), VELMBSplineNetDef3D::NoPole);
  }
}

TEST(CleanUp, RefusesARaggedNet) {
  VELMBSplineNetDef3D def = sampleNets().back().def;
  def.controlNet()[def.uSize() - 1].endShrink(3);
  EXPECT_TRUE(Gk_SplineUtil::correctSrfClosure(def).controlNet().IsWithinTolerance(def.controlNet(), 0));
  EXPECT_TRUE(Gk_SplineUtil::correctSrfCoincidentVertices(def, 1).controlNet().IsWithinTolerance(def.controlNet(), 0));
}

}  // namespace
