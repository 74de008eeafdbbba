#include "support/sample_curves.h"

namespace {

// The textbook recursion, over the full knot vector.
double basisByRecursion(const VELMDynamicArray<double>& knots, int i, int degree, double t) {
  if (degree == 0) return knots[i] <= t && t < knots[i + 1] ? 1 : 0;
  const auto rising = [&](int k) {
    return knots[k + degree] > knots[k] ? (t - knots[k]) / (knots[k + degree] - knots[k]) : 0;
  };
  return rising(i) * basisByRecursion(knots, i, degree - 1, t) +
         (1 - rising(i + 1)) * basisByRecursion(knots, i + 1, degree - 1, t);
}

TEST(Definition, EvaluatesAsTheRecursionAndItsDifferences) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    for (const double f : {0.013, 0.41, 0.93}) {
      const double t = def.domain().locate(f), h = 1e-6;
      VELMWeightPoint3D expected;
      for (int i = 0; i < def.controlPoints().size(); ++i)
        expected += def.controlPoint(i) * basisByRecursion(def.knots().knotList(true), i, def.degree(), t);
      EXPECT_TRUE(Near(def.eval(t), expected));
      const auto at = def.evalDeriv(t, 4), before = def.evalDeriv(t - h, 4), after = def.evalDeriv(t + h, 4);
      EXPECT_TRUE(Near(at[0], expected));
      for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(Near(at[k], (after[k - 1] - before[k - 1]) / (2 * h), 1e-6 * (1 + at[k].Length()))) << k;
    }
    if (def.isPeriodic()) {
      EXPECT_TRUE(Near(def.eval(def.domain().low()), def.eval(def.domain().high())));
    }
  }
}

TEST(Definition, ExtrapolatesJustBelowAnUnclampedStart) {
  const VELMBSplineDef3D def = curveAlongX(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {0, 2, 6});
  EXPECT_NEAR(def.eval(1 - 1e-9)[0], 1 - 2e-9, 1e-14);
}

TEST(Definition, FollowsADecreasingMapAndAnAdjustment) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const double t = def.domain().locate(0.3);
    VELMBSplineDef3D edited = def.Copy();
    edited.apply(Gk_LinMap(-2, 1));
    EXPECT_TRUE(Near(edited.eval(1 - 2 * t), def.eval(t)));
    const VELMWeightPoint3D shift({1, 2, 3}, 0, false);
    edited.adjustError(1 - 2 * t, shift);
    EXPECT_TRUE(Near(edited.eval(1 - 2 * t), def.eval(t) + shift));
  }
}

TEST(Definition, RawArraysHaveTheirWeightsMultipliedIn) {
  const double coords[] = {1, 0, 0, 1, 1, 0, 0, 1, 0}, knots[] = {0, 0, 0, 1, 1, 1}, weights[] = {1, std::sqrt(0.5), 1};
  const VELMBSplineDef3D arc(2, 3, coords, 6, knots, weights, false);
  EXPECT_NEAR(arc.eval(0.3).GetCoords().Length(), 1, 1e-15);
  EXPECT_FALSE(VELMBSplineDef3D(2, 3, coords, 6, knots, nullptr, false).isRational());

  const double twos[] = {2, 2, 2};
  const VELMBSplineDef3D heavy(2, 3, coords, 6, knots, twos, false);
  EXPECT_TRUE(heavy.isRational() && !flattened(heavy).isRational());
}

TEST(Definition, UnsoundDataThrowsInsteadOfReadingOutside) {
  const VELMBSplineDef3D cases[] = {
      {},
      curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1}),
      curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1, 2, 3}),
      curveAlongX(2, {{0, 4}}, {0, 1, 2}),
      curveAlongX(-1, {{0, 1}, {1, 1}}, {0, 1, 2, 3}),
      curveAlongX(1, {{0, 2000000000}, {1, 2000000000}}, {0, 1}),
  };
  for (const VELMBSplineDef3D& def : cases) {
    EXPECT_FALSE(def.isWellFormed());
    EXPECT_THROW(def.eval(0.5), Gk_Exception);
    EXPECT_THROW(def.evalDeriv(0.5, 1), Gk_Exception);
    VELMBSplineDef3D edited = def.Copy();
    EXPECT_THROW(edited.adjustError(0.5, VELMWeightPoint3D({1, 0, 0}, 0, false)), Gk_Exception);
  }
}

TEST(Definition, Dumps) {
  const VELMBSplineDef2D def = flattened(curveAlongX(1, {{0, 1}, {0.5, 1}}, {3, 4}));
  EXPECT_EQ(textOf([&](VELMStreamFormatter& out) { def.dump(out); }),
            "#VELMBSplineDef2D :\n  #Periodicity : 0\n  #Gk_Partition : 2\n#     0 1\n#     0.5 1\n\n"
            "#  VELMPolygonWeight2D : 2\n    (3, 0, 1)\n    (4, 0, 1)\n");
}

TEST(Allocation, OnlyTheLibraryUsesTheMemoryManager) {
  const Gk_Partition knots = partitionOf(1, {{0, 1}, {1, 1}});
  EXPECT_GT(allocationsOf([&] { EXPECT_EQ(knots.knotList(false).size(), 2); }), 0U);
  EXPECT_EQ(allocationsOf([] { ::operator delete(::operator new(8)); }), 0U);
}

}  // namespace
