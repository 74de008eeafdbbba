/*
 * Checks the records that carry a point and its derivatives, and the definition of an intersection
 * curve. For the records the concern is size: what is written, zeroed, left alone or reported when
 * there are fewer or more entries than values. Both kinds of object are also copied and then
 * changed, to show that a copy stands on its own.
 */
#include <velm/curve/VELMCurveDerivatives.h>
#include <velm/curve/VELMIntersectionCurveDef.h>

#include "support/support.h"

namespace {

TEST(CurveDerivatives, CopyDeeplyAtAnySize) {
  for (const int n : {2, 7}) {
    VELMDynamicArray<VELMPoint3D> points(n, {1, 2, 3});
    VELMCurveDerivatives3D record(points);
    const VELMCurveDerivatives3D copy = record;
    // The copy would show one of these two changes if it shared its entries with the record or,
    // through it, with the array.
    points[n - 1] = {};
    record.setDerivative(n - 1, {});
    ASSERT_EQ(copy.size(), n);
    EXPECT_TRUE(Near(copy[n - 1], VELMPoint3D(1, 2, 3)));
  }
}

TEST(CurveDerivatives, GrowFromEmptyOnlyIn3D) {
  VELMCurveDerivatives3D space(-1);
  // Index 4 of an empty record does not leave four gaps: the value becomes the single entry. The
  // record in the plane ignores the call and stays empty.
  space.setDerivative(4, {1, 2, 3});
  EXPECT_EQ(textOf([&](auto& out) { space.dump(out); }), "VELMCurveDerivatives3D : 1\n(1, 2, 3)\n");
  VELMCurveDerivatives2D plane(0);
  plane.setDerivative(0, {1, 2});
  EXPECT_EQ(plane.size(), 0);
}

// Whatever a record held before, it is left with the point, the tangent where there is room, and zeros after them.
TEST(CurveDerivatives, TakeAPointAndTangentAtAnySize) {
  const VELMPoint3D point(1, -2, 3), tangent(0.5, 4, -6), stale(9, 9, 9);
  for (const int n : {0, 1, 2, 3, 6, 7}) {
    SCOPED_TRACE(n);
    VELMCurveDerivatives3D record(n);
    for (int k = 0; k < n; ++k) record.setDerivative(k, stale);
    record.setPointAndTangent(point, tangent);
    // A record without entries grows to one, so that the point is kept even when there is no room
    // for the tangent.
    ASSERT_EQ(record.size(), std::max(n, 1));
    EXPECT_TRUE(Near(record[0], point));
    if (n > 1) {
      EXPECT_TRUE(Near(record[1], tangent));
    }
    for (int k = 2; k < n; ++k) EXPECT_TRUE(Near(record[k], VELMPoint3D())) << k;
  }
  VELMCurveDerivatives2D plane(3);
  plane.setDerivative(2, {9, 9});
  plane.setPointAndTangent({1, 2}, {3, 4});
  EXPECT_TRUE(Near(plane[1], VELMPoint2D(3, 4)));
  EXPECT_TRUE(Near(plane[2], VELMPoint2D()));
}

TEST(CurveDerivatives, DumpTheirEntriesWithoutAMargin) {
  const std::pair<std::string, std::string> cases[] = {
      {textOf([](VELMStreamFormatter& out) {
         // The indentation lasts as long as this named object, so it is still in force during the
         // dump. It shifts the heading but not the entries.
         const VELMStreamFormatter::Indent indent(out);
         VELMCurveDerivatives2D({1, 2}, {3, 4}).dump(out);
       }),
       "  VELMCurveDerivatives2D : 2\n(1, 2)\n(3, 4)\n"},
      {textOf([](VELMStreamFormatter& out) { VELMCurveDerivatives3D(0).dump(out); }), "VELMCurveDerivatives3D : 0\n"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(CurveDerivatives, DivideOutTheWeightAsFarAsTheyReach) {
  // (1, t) / (2 + t) at t = 0.
  const VELMDynamicArray<VELMWeightPoint2D> homogeneous = {{{1, 0}, 2, false}, {{0, 1}, 1, false}, {}};
  VELMCurveDerivatives2D longer(4), shorter(2);
  longer.setDerivative(3, {9, 9});
  longer.extractDeriv(homogeneous);
  // The second derivative is (0 - 2 * 1 * (-0.25, 0.5)) / 2 = (0.25, -0.5), from the weight 2, its
  // derivative 1 and the first derivative.
  EXPECT_TRUE(Near(longer[2], VELMPoint2D(0.25, -0.5)));
  // Three homogeneous entries say nothing about a fourth, so the stale value stays. The shorter
  // record has the opposite problem: it reports, yet fills the two entries it has.
  EXPECT_TRUE(Near(longer[3], VELMPoint2D(9, 9)));
  EXPECT_TRUE(Reports("VELMCurveDerivatives2D", [&] { shorter.extractDeriv(homogeneous); }));
  EXPECT_TRUE(Near(shorter[1], VELMPoint2D(-0.25, 0.5)));
}

TEST(IntersectionCurveDef, IsPeriodicWhenClosedWithEqualEndTangents) {
  const VELMVector tangent = {1, 0, 0};
  const VELMIntersectionCurvePoint withTangent({1, 2, 3}, nullptr, &tangent);
  const VELMIntersectionCurveLimit closing('H', withTangent, nullptr);
  EXPECT_EQ(closing.GetPoint(), nullptr);

  VELMIntersectionCurveDef3D def;
  def.SetStartLimit(closing);
  EXPECT_FALSE(def.IsClosed());
  def.SetEndLimit(closing);
  EXPECT_TRUE(def.IsClosed());
  EXPECT_FALSE(def.IsPeriodic());
  def.AddPoint(withTangent);
  // Closed limits are not enough: the first and last points added must have equal tangents, and
  // this last one has none. Once the copy ends in a point with the tangent, the one in the middle
  // no longer matters.
  def.AddPoint({});
  EXPECT_FALSE(def.IsPeriodic());

  VELMIntersectionCurveDef3D copy = def;
  copy.AddPoint(withTangent);
  EXPECT_TRUE(copy.IsPeriodic());
  EXPECT_EQ(def.GetNumPoints(), 2);
}

}  // namespace
