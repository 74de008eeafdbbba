/*
 * Checks the numeric building blocks: parameter domains, linear maps, spatial transforms, the
 * angle function, the text formatter and the condition check. Expected values are small enough to
 * work out by hand, and exact comparison is used where the arithmetic comes out exactly. The order
 * in which maps and transforms compose is pinned by operands that do not commute.
 */
#include <velm/base/VELMMorph.h>
#include <velm/base/gk_domain.h>

#include "support/support.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;

TEST(Domain, WrapsByArithmeticAndLeavesContainedValuesAlone) {
  const Gk_Domain domain(1, 3);
  for (const auto& [t, expected] : {std::pair{3.0, 3.0}, {1.0, 1.0}, {3.5, 1.5}, {0.5, 2.5}, {1e15 + 0.5, 2.5}})
    EXPECT_EQ(domain.principalParam(t), expected) << t;
  // Stepping by the period would get nowhere at this size, because subtracting 2 from 1e300 is
  // lost to rounding.
  EXPECT_TRUE(domain.isContained(domain.principalParam(-1e300)));
}

TEST(Domain, UnboundedHoldsEverythingButExtendsAsEmpty) {
  Gk_Domain domain;
  domain.apply(Gk_LinMap(-2, 5));
  EXPECT_TRUE(domain.isContained(1e9) && domain.stick(7) == 7 && domain.principalParam(7) == 7);
  EXPECT_FALSE(Gk_Domain(0, 1).isContained(domain));
  // An unbounded domain takes on exactly [2, 3] here instead of staying unbounded. 2.5 then lies
  // inside, so extend reports no change, and -2t + 5 sends 2 to 1 and 3 to -1, with the ends put
  // back in order.
  EXPECT_TRUE(domain.extend(Gk_Domain(2, 3)));
  EXPECT_FALSE(domain.extend(2.5));
  EXPECT_TRUE(domain.apply(Gk_LinMap(-2, 5)).isSame(Gk_Domain(-1, 1)));
}

TEST(LinMap, ComposesInEitherOrder) {
  const Gk_LinMap a(2, 1), b(-3, 4);
  // The flag picks which map runs first. With false it is b: 5 goes to -11, then to -21; with true
  // it is a: 5 goes to 11, then to -29.
  EXPECT_EQ(Gk_LinMap(a).compose(b, false).apply(5), a.apply(b.apply(5)));
  EXPECT_EQ(Gk_LinMap(a).compose(b, true).apply(5), b.apply(a.apply(5)));
  EXPECT_EQ(a.inverse().apply(a.apply(5)), 5);
}

TEST(Morph, ComposesInvertsAndMovesWeightedPointsLikePlainOnes) {
  // The receiver of multiply acts first: (1, 0, 0) turns to (0, 1, 0), moves to (1, 3, 3) and
  // doubles to (2, 6, 6). A direction skips the move.
  const VELMMorph3D morph =
      VELMMorph3D({0, 0, 5}, kPi / 2).multiply(VELMMorph3D(VELMPoint3D(1, 2, 3))).multiply(VELMMorph3D(2.0));
  VELMWeightPoint3D weighted({1, 0, 0}, 0.25, true);
  weighted.Transform(morph, false);
  EXPECT_TRUE(Near(weighted.GetCoords(), VELMPoint3D(2, 6, 6)));
  EXPECT_TRUE(Near(morph.mapDirection({1, 0, 0}), VELMPoint3D(0, 2, 0)));
  EXPECT_TRUE(Near(morph.inverse().mapPosition({2, 6, 6}), VELMPoint3D(1, 0, 0)));
  EXPECT_FALSE(morph.isMirror());
  EXPECT_TRUE(morph.multiply(VELMMorph3D(-1.0)).isMirror());

  // The columns are not orthogonal, so a transpose would not do as the inverse.
  const VELMMorph2D shear(VELMAffine2D::FromColumns({{{1, 2}, {3, 4}}}), {5, 6}, 0.5);
  EXPECT_TRUE(Near(shear.inverse().mapPosition(shear.mapPosition({7, 8})), VELMPoint2D(7, 8)));
}

TEST(Func, AngleOnTheCutIsPositive) {
  EXPECT_EQ(Gk_Func::atan2(-0.0, -1), kPi);
  EXPECT_EQ(Gk_Func::atan2(-0.0, -0.0), 0);
}

TEST(Formatter, IndentsAndWritesShortestRoundTripNumbers) {
  const auto write = [](VELMStreamFormatter& out) {
    {
      const VELMStreamFormatter::Indent indent(out);
      out << out.margin() << VELMPoint2D(0.1, 1.0 / 3) << out.endl();
    }
    out << out.margin() << 12345;
  };
  EXPECT_EQ(textOf(write), "  (0.1, 0.3333333333333333)\n12345");
}

TEST(Check, ReportsOnlyABrokenCondition) {
  EXPECT_TRUE(VELM_CHECK(1 < 2, "here"));
  // Must stay directly above the lambda, whose line it names.
  const int line = __LINE__ + 1;
  const auto broken = [] { EXPECT_FALSE(VELM_CHECK(2 < 1, "here")); };
  EXPECT_TRUE(Reports("here", broken, line));
}

}  // namespace
