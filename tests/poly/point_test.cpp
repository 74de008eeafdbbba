/*
 * Checks points of any dimension, the Bezier record that stores them, and the meeting of two lines
 * in space, against values worked out by hand. Input that does not fit runs inside Reports(), and
 * what the operation still yields after its report is checked in the same lambda. The line tests
 * start the parameters at 9, so that one left alone can be told from one set to 0.
 */
#include <velm/poly/glib_records.h>
#include <velm/poly/glib_utilities.h>

#include "support/poly_points.h"

namespace {

TEST(PolyPoint, IsAVectorOfAnyDimension) {
  const GLIB_Point a = pointOf({1, 2, 2, 4}), b = pointOf({0, 1, 0, -1});
  // The sum is 2a + b/2 = (2, 4, 4, 8) + (0, 0.5, 0, -0.5).
  EXPECT_TRUE(SamePoint(2 * a - b / 2 + b, pointOf({2, 4.5, 4, 7.5})));
  EXPECT_EQ(a * b, -2);
  GLIB_Point unit = a, zero(3);
  unit.Normalize();
  // A zero vector has no direction and stays zero, whereas `a` has the length sqrt(1 + 4 + 4 + 16)
  // = 5.
  zero.Normalize();
  EXPECT_TRUE(SamePoint(unit, a / 5));
  EXPECT_TRUE(SamePoint(zero, VELMPoint3D()));
  EXPECT_TRUE(SamePoint(GLIB_Point::VectorProduct(pointOf({1, 0, 0}), pointOf({0, 1, 0})), pointOf({0, 0, 1})));
  EXPECT_TRUE(a == a + unit * 5e-7);
  EXPECT_TRUE(a != a + unit * 2e-6);
  EXPECT_TRUE(Near(a.getGkPt3(), VELMPoint3D()));
  EXPECT_EQ(textOf([](auto& out) { out << pointOf({1.5, 2}); }), "1.5\t2\t");
}

TEST(PolyPoint, ReportsAMissingCoordinateAndStaysWithinItsOwn) {
  GLIB_Point flat = pointOf({1, 2});
  const GLIB_Point tall = pointOf({1, 1, 5});
  const char* source = "glib_utilities";
  EXPECT_TRUE(Reports(
      source,
      [&] {
        // The coordinate that `flat` lacks counts as 0, so z is 5 - 0.
        EXPECT_TRUE(SamePoint(tall - flat, pointOf({0, -1, 5})));
      },
      180));
  EXPECT_TRUE(Reports(
      source, [&] { EXPECT_EQ(tall * flat, 3); }, 207));
  EXPECT_TRUE(Reports(
      source, [&] { GLIB_Point::VectorProduct(tall, flat); }, 166));
  EXPECT_TRUE(Reports(
      source, [&] { EXPECT_EQ(tall[-1], 0); }, 270));
  // The write past the end must not grow the point: the sum that follows still has two
  // coordinates, (1 + 1, 2 + 1).
  EXPECT_TRUE(Reports(
      source, [&] { flat[2] = 9; }, 262));
  EXPECT_TRUE(Reports(
      source, [&] { flat += tall; }, 309));
  EXPECT_TRUE(SamePoint(flat, pointOf({2, 3})));
}

TEST(BezierRecord, TakesOnlyPointsThatFit) {
  const double coords[] = {1, 2, 3, 4, 5, 6};
  GLIB_Bez_CntrPts segment(1, 3, coords);
  EXPECT_FALSE(segment.SetPoint(pointOf({7, 8}), 0));
  EXPECT_TRUE(segment.SetPoint(pointOf({7, 8, 9}), 1));
  // A segment of degree 1 has the points 0 and 1, so index 2 is refused.
  EXPECT_TRUE(Reports("glib_utilities", [&] { EXPECT_FALSE(segment.SetPoint(segment.GetPoint(0), 2)); }));
  EXPECT_EQ(segment.m_Points, std::vector<double>({1, 2, 3, 7, 8, 9}));
}

TEST(LineIntersection, MeetsOnlyWhereAllThreeCoordinatesAgree) {
  const struct {
    const char* name;
    VELMPoint3D d1, p2, d2;
    bool meet = false;
    double t1 = 0, t2 = 0;
  } cases[] = {
      {"square", {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, true, 1, -1},
      {"oblique", {1, 0, 0}, {3, 4, 0}, {0.6, 0.8, 0}, true, 0, -5},
      {"a dot product of 1", {1, 0, 0}, {3, 1, 0}, {1, 1, 0}, true, 2, -1},
      {"tiny directions", {0, 0, 1e-4}, {1e-4, 0, 2e-4}, {1e-4, 0, 0}, true, 2, -1},
      {"apart in x", {0, 1, 0}, {5, 1, 1}, {0, 0, 1}},
      {"apart in y", {0, 0, 1}, {1, 5, 1}, {1, 0, 0}},
      {"apart in z", {1, 0, 0}, {1, 1, 5}, {0, 1, 0}},
      {"opposite", {2, 0, 0}, {1, 0, 0}, {-3, 1e-6, 0}},
      {"no direction", {1, 0, 0}, {1, 0, 0}, {}},
      {"not a number", {1, 0, 0}, {NAN, 1, 0}, {0, 1, 0}},
  };
  const VELMPoint3D root(1, 2, 3), untouched(9, 9, 9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = 9, t2 = 9;
    GLIB_Point point = untouched;
    // A miss sets both parameters to 0 and leaves the point as it was. In "oblique", (3, 4) + t2 *
    // (0.6, 0.8) comes back to the root at t2 = -5, hence t1 = 0.
    EXPECT_EQ(Intersect3DLines(root, c.d1, root + c.p2, c.d2, &t1, &t2, &point), c.meet);
    EXPECT_NEAR(t1, c.t1, 1e-10);
    EXPECT_NEAR(t2, c.t2, 1e-10);
    EXPECT_TRUE(SamePoint(point, c.meet ? root + c.d1 * c.t1 : untouched));
  }
}

// Whether lines meet is a matter of their own size: the same figure meets, or misses, at every scale.
TEST(LineIntersection, MissesInProportionToTheLines) {
  for (const double scale : {1e-3, 1.0, 1e4}) {
    // No fixed distance could pass here: the gap of 1e-7 that meets is 1e-3 long at scale 1e4,
    // while the gap of 5e-3 that misses is 5e-6 long at scale 1e-3.
    for (const auto& [gap, meet] : {std::pair{0.0, true}, {1e-7, true}, {5e-3, false}, {0.5, false}}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " gap " << gap);
      const VELMPoint3D p1(3 * scale, -scale, 2 * scale), d1(1, 0, 0), d2(0, 1, 0);
      const VELMPoint3D p2 = p1 + VELMPoint3D(scale, scale, gap * scale);
      double t1 = 9, t2 = 9;
      EXPECT_EQ(Intersect3DLines(p1, d1, p2, d2, &t1, &t2, nullptr), meet);
      EXPECT_NEAR(t1, meet ? scale : 0, 1e-12 * scale);
      EXPECT_NEAR(t2, meet ? -scale : 0, 1e-12 * scale);
    }
  }
}

}  // namespace
