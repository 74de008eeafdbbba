#include <velm/spline/gk_splineutil.h>

#include "support/edited_splines.h"
#include "support/sample_nets.h"

namespace {

// A polyline along x whose weights are 1, 2, 3, ...
VELMBSplineDef3D weightedLine(const std::vector<double>& xs) {
  Breaks breaks;
  for (std::size_t i = 0; i < xs.size(); ++i) breaks.emplace_back(i, 1);
  VELMBSplineDef3D def = curveAlongX(1, breaks, xs);
  for (int i = 0; i < def.controlPoints().size(); ++i) def.controlPoint(i) *= i + 1;
  return def;
}

TEST(CleanUp, SameVectorMeasuresTheDistance) {
  EXPECT_TRUE(Gk_SplineUtil::same_vector(VELMPoint3D(), {0.1, 0, 0}, 0.1));
  EXPECT_FALSE(Gk_SplineUtil::same_vector(VELMPoint2D(), {0.08, 0.08}, 0.1));
  EXPECT_FALSE(Gk_SplineUtil::same_vector(VELMPoint2D(), {std::nan(""), 0}, 0.1));
}

TEST(CleanUp, SeparatesCoincidentPointsOfACurve) {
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

TEST(CleanUp, SeparatesRowsAndColumnsUnlessThereIsAPole) {
  for (auto& [name, def] : sampleNets()) {
    if (def.uSize() < 5 || def.vSize() < 5) continue;
    SCOPED_TRACE(name);
    def.controlPoint(2, 3) = def.controlPoint(3, 2) = def.controlPoint(2, 2);
    const VELMBSplineNetDef3D repaired = Gk_SplineUtil::correctSrfCoincidentVertices(def, 1e-3);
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
    for (int k = 0; def.isUPeriodic() && k <= def.uDegree() - def.uKnots().mltp(def.uKnots().begin()); ++k)
      opened.controlPoint(k, 4) *= 1.01;
    for (int k = 0; def.isVPeriodic() && k <= def.vDegree() - def.vKnots().mltp(def.vKnots().begin()); ++k)
      opened.controlPoint(4, k) *= 1.01;
    EXPECT_TRUE(Gk_SplineUtil::correctSrfClosure(opened).controlNet().IsWithinTolerance(def.controlNet(), 0));
    EXPECT_EQ(opened.controlNet().IsWithinTolerance(def.controlNet(), 0), !def.isUPeriodic() && !def.isVPeriodic());
  }
}

TEST(CleanUp, ClosureRepeatsAPeriodShorterThanTheDegree) {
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
