/*
 * Exercises planes built from a root point with either a normal or two axes, checking their
 * frames, nets, snapping, boxes and Newton inversion. A normal yields unit axes, while axes passed
 * in keep their length and need not be perpendicular, so parameters count multiples of them. Each
 * test builds its own planes and shares no state with the others.
 */
#include <velm/curve/VELMSnapper.h>
#include <velm/surface/gk_plane.h>

#include "support/surface_laws.h"

TEST(Plane, FromANormalIsRightHandedAndKnowsItsFrame) {
  const Gk_Plane3 plane({1, 2, 3}, {0, 0, 2});
  EXPECT_TRUE(Near(plane.normal(), VELMPoint3D(0, 0, 1)));
  // The third coordinate runs along the unit normal: (2, 3, 5) maps to (3, 5, 8), although the
  // normal was given with length 2.
  EXPECT_TRUE(Near(plane.fetchMorph().mapPosition({2, 3, 5}), plane.eval({2, 3}) + VELMPoint3D(0, 0, 5)));
  EXPECT_EQ(textOf([&](VELMStreamFormatter& out) { plane.dump(out); }),
            "Plane\n  RootPoint: (1, 2, 3)\n  U-Axis: (1, 0, 0)\n  V-Axis: (0, 1, 0)\n");
}

// The frame of a plane made from a normal moves no two points nearer or further apart, whatever the normal's length.
TEST(Plane, FromANormalOfAnyLengthHasARigidFrame) {
  for (const VELMPoint3D& direction : {VELMPoint3D(0, 0, 1), VELMPoint3D(1, -2, 0.5), VELMPoint3D(-3, 0.1, 7)})
    for (const double length : {1e-3, 0.5, 1.0, 2.0, 1e4}) {
      const VELMPoint3D normal = direction.Normalize() * length;
      SCOPED_TRACE(testing::Message() << normal[0] << ", " << normal[1] << ", " << normal[2]);
      const Gk_Plane3 plane({1, 2, 3}, normal);
      EXPECT_NEAR(plane.uAxis().Length(), 1, 1e-15);
      EXPECT_NEAR(plane.vAxis().Length(), 1, 1e-15);
      EXPECT_NEAR(plane.uAxis() * plane.vAxis(), 0, 1e-15);
      EXPECT_TRUE(Near(plane.normal(), direction.Normalize(), 1e-15));
      const VELMMorph3D frame = plane.fetchMorph();
      const VELMPoint3D a(2, -1, 0.5), b(-3, 4, 2);
      EXPECT_NEAR(frame.mapPosition(a).DistanceTo(frame.mapPosition(b)), a.DistanceTo(b), 1e-13);
    }
}

TEST(Plane, ReportsANetOverASpanWithoutArea) {
  const Gk_Plane3 plane({1, 0, 0}, {1, 0, 1}, {0, 2, 0});
  // In order: default domains, a default v alone, a decreasing u, a decreasing v, a u of zero
  // width, and a NaN end.
  const Gk_Span spans[] = {
      {}, {{0, 2}, {}}, {{2, 0}, {-1, 1}}, {{0, 2}, {1, -1}}, {{1, 1}, {-1, 1}}, {{0, NAN}, {0, 1}}};
  for (const Gk_Span& span : spans) {
    // Filled beforehand, so that an invalid handle afterwards shows that the refused conversion
    // cleared it.
    Gk_SurfApproxInfoHandle info = new Gk_SurfApproxInfo;
    EXPECT_TRUE(Reports("gk_plane", [&] { EXPECT_EQ(plane.bspline(span, nullptr, &info).uSize(), 0); }));
    EXPECT_FALSE(info.IsValid());
  }
}

TEST(Plane, SnapsWhatIsNearlyOnIt) {
  const Gk_Plane3 plane({0, 0, 1}, {2, 0, 0}, {1, 1, 0});
  // Declared before the snapper that holds its address, so that it is destroyed later.
  VELMSnapController3D controller;
  const std::unique_ptr<VELMSnapper3D> snapper(plane.getSnapper());
  snapper->setCntl(&controller);
  VELMPoint3D close(3, 4, 1 + 1e-7), distant(3, 4, 1.1), direction(1, 1e-11, 0);
  EXPECT_TRUE(snapper->snapPoint(&close));
  EXPECT_TRUE(Near(close, VELMPoint3D(3, 4, 1)));
  EXPECT_FALSE(snapper->snapPoint(&distant));
  EXPECT_TRUE(snapper->snapUnitVector(&direction));
  // Compared exactly, because a tolerance could hide a leftover 1e-11.
  EXPECT_EQ(direction[1], 0);
}

TEST(Plane, HasABoxOnlyByItsOwnOperationAndOverABoundedSpan) {
  const Gk_Plane3 plane({1, 0, 0}, {1, 0, 1}, {0, 2, 0});
  const Gk_BaseSurface3& base = plane;
  const Gk_Span span({0, 2}, {-1, 1});
  VELMBox3D box;
  ASSERT_EQ(plane.GetBoundingBox(span, box), VELMResult::Ok);
  // The u axis adds (0, 0, 0) to (2, 0, 2) to the root, and the v axis adds -2 to 2 in y.
  EXPECT_TRUE(Near(box.low(), VELMPoint3D(1, -2, 0)));
  EXPECT_TRUE(Near(box.high(), VELMPoint3D(3, 2, 2)));
  EXPECT_EQ(plane.GetBoundingBox({{0, 2}, Gk_Domain()}, box), VELMResult::Failure);
  // The box still held the earlier result, so failure has to empty it.
  EXPECT_TRUE(box.isEmpty());
  EXPECT_TRUE(Reports("GetBoundingBox not implemented", [&] { base.GetBoundingBox(span, box); }));
}

TEST(SurfaceNewton, WorksInAnyUnitAndStopsWhereItIsSingular) {
  for (const double unit : {1e-4, 1.0, 1e4}) {
    const Gk_Plane3 plane({}, {unit, 0, 0}, {unit, unit, 0});
    Gk_Flat3 flat(2);
    // The axes are skewed: v = 3 already contributes 3 to x, which leaves u = 5 - 3 = 2.
    EXPECT_TRUE(Near(plane.invertNewton(VELMPoint3D(5, 3, 1) * unit, &flat, {0, 0}), VELMPoint2D(2, 3)));
    EXPECT_EQ(flat.size(), 3);
    EXPECT_TRUE(Near(flat.location() / unit, VELMPoint3D(5, 3, 0)));
  }
  // Parallel axes give no unique solution, so the starting guess comes back unchanged.
  EXPECT_TRUE(Near(Gk_Plane3({}, {1, 0, 0}, {2, 0, 0}).invertNewton({5, 3, 1}, nullptr, {7, 8}), VELMPoint2D(7, 8)));
}
