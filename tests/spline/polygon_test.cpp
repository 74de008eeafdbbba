/*
 * Checks polygons of points and nets of them: editing and arithmetic, text dumps, and the searches
 * that locate a point, test planarity and detect collapse. Many cases compare with hand-worked
 * numbers, while others draw random shapes at several scales and compare with a projection or a
 * normal worked out in the test itself. The random generators have fixed seeds, so a failure
 * repeats, and changing the order of the draws changes the shapes tested.
 */
#include <velm/base/gk_def.h>
#include <velm/spline/gk_polygonutil.h>

#include <algorithm>
#include <limits>
#include <random>

#include "support/support.h"

namespace {

// Builds a polygon on the x axis from Cartesian positions. With true as the last argument the
// point multiplies its coordinates by the weight, so 6 with weight 2 is stored as 12, and indexing
// a point reads that product.
VELMPolygonWeight3D alongX(std::initializer_list<double> xs, double weight = 1) {
  VELMPolygonWeight3D polygon;
  for (const double x : xs) polygon.add(VELMWeightPoint3D({x, 0, 0}, weight, true));
  return polygon;
}

TEST(Polygon, WrapsAndUnwrapsEvenAPeriodShorterThanTheGrowth) {
  VELMPolygonWeight3D closed = alongX({0, 1, 2, 3, 4, 0});
  // The period is 5, since the last 0 repeats the first. Three points go on at each end, 2, 3, 4
  // in front and 1, 2, 3 behind, which makes 3 + 6 + 3 = 12.
  EXPECT_TRUE(closed.makePeriodic(3, 5).IsWithinTolerance(alongX({2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3}), 0));
  EXPECT_TRUE(closed.makeOpen(3, 3).IsWithinTolerance(alongX({0, 1, 2, 3, 4, 0}), 0) && closed.isClosed());
  // The wrap goes round more than once here: 6, 0, 6 is added on each side of 0, 6, 0.
  EXPECT_TRUE(alongX({0, 6, 0}).makePeriodic(3, 2).IsWithinTolerance(alongX({6, 0, 6, 0, 6, 0, 6, 0, 6}), 0));
}

TEST(Polygon, FreeArithmeticLeavesItsOperandsAlone) {
  VELMPolygonWeight3D a = alongX({1, 2});
  // The sum is 5a and half of it 2.5a. Scaling acts on the weight too, so the positions 1 and 2
  // stay and the weight becomes 2.5.
  EXPECT_TRUE(((2 * a + a * 4 - a) / 2).IsWithinTolerance(alongX({1, 2}, 2.5), 1e-15));
  EXPECT_TRUE(a.IsWithinTolerance(alongX({1, 2}), 0));
  // One factor for two points: the mismatch is reported, yet the factor at hand is applied, so the
  // first point becomes 3 and the second keeps 2.
  EXPECT_TRUE(Reports("src/VELMPolygon", [&] { a *= VELMDynamicArray<double>{3}; }));
  EXPECT_TRUE(a[0][0] == 3 && a[1][0] == 2);
}

TEST(Polygon, InsertsThroughTheAbstractInterface) {
  VELMPolygon2D polygon{{0, 0}, {2, 2}};
  static_cast<VELMPolygon&>(polygon).insert(1, VELMPoint2D(1, 1));
  EXPECT_TRUE(polygon.IsWithinTolerance(VELMPolygon2D{{0, 0}, {1, 1}, {2, 2}}, 0));
}

TEST(PolygonNet, NoRowIsTransformedTwice) {
  const VELMPolygonWeight3D row = alongX({1});
  // Both nets are filled from one polygon. If two rows shared their points, the shift by 1 would
  // reach those points twice and give 3 instead of 2.
  VELMPolygonNetWeight3D filled(2, row), fromArray(VELMDynamicArray<VELMPolygonWeight3D>(2, row));
  filled.insert(1, filled[0]);
  filled.makePeriodic(2, 3);
  fromArray.frontGrow(2);
  fromArray[0].add(row[0]);
  fromArray[1].add(row[0]);
  for (VELMPolygonNetWeight3D& net : {std::ref(filled), std::ref(fromArray)}) {
    net.Transform(VELMMorph3D(VELMPoint3D(1, 0, 0)), false);
    EXPECT_TRUE(net.IsWithinTolerance(VELMPolygonNetWeight3D(net.size(), alongX({2})), 0));
  }
  EXPECT_EQ(filled.size(), 7);
}

TEST(Polygon, DumpsItsClassWordAndThenEachPointOneStepIn) {
  // One level in: the "#" stands before the margin, the points after it.
  const auto nested = [](const auto& list) {
    return textOf([&](VELMStreamFormatter& out) {
      const VELMStreamFormatter::Indent indent(out);
      out << list;
    });
  };
  VELMPolygonNetWeight2D net;
  net.add(VELMPolygonWeight2D{{{1, 2}, 2, true}});
  const std::pair<std::string, std::string> cases[] = {
      {nested(VELMPolygon2D{{1, 2}, {3, 4}}), "#  VELMPolygon2D : 2\n    (1, 2)\n    (3, 4)\n"},
      {nested(VELMPolygon3D{{1, 2, 3}}), "#  VELMPolygon3D : 1\n    (1, 2, 3)\n"},
      {nested(VELMPolygonWeight2D{{{1, 2}, 2, true}}), "#  VELMPolygonWeight2D : 1\n    (2, 4, 2)\n"},
      {nested(VELMPolygonWeight3D()), "#  VELMPolygonWeight3D : 0\n"},
      {nested(net), "#  VELMPolygonNetWeight2D : 1\n    #    VELMPolygonWeight2D : 1\n      (2, 4, 2)\n\n"},
      {nested(VELMPolygonNetWeight3D()), "#  VELMPolygonNetWeight3D : 0\n"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(PolygonNet, DumpsEachRowOneStepIn) {
  VELMPolygonNetWeight3D net;
  net.add(VELMPolygonWeight3D{{{1, 2, 3}, 2, true}});
  EXPECT_EQ(textOf([&](auto& out) { net.Dump(out); }),
            "#VELMPolygonNetWeight3D : 1\n  #  VELMPolygonWeight3D : 1\n    (2, 4, 6, 2)\n\n");
  // The grid view writes no "#" of its own and no margin before a row.
  EXPECT_EQ(textOf([&](auto& out) { EXPECT_TRUE(VELMPolynetPoint3D(net).dump(out)); }),
            "VELMPolynetPoint3D : 1\n#  VELMPolygonWeight3D : 1\n    (2, 4, 6, 2)\n\n");
}

TEST(PolygonNet, TransposesAndTellsItsRationalDirection) {
  VELMPolygonNetWeight3D net;
  net.add(alongX({1, 2, 3}));
  net.add(alongX({4, 5, 6}, 2));
  // Two rows of three become three rows of two. Entry [2][1] is the old [1][2], at 6 with weight
  // 2, so its stored x is 12.
  const VELMPolynetPoint3D transposed = VELMPolynetPoint3D(net).transpose();
  EXPECT_TRUE(transposed.uSize() == 3 && transposed.vSize() == 2 && transposed[2][1][0] == 12);
  // The weight is 1 all along the first row and 2 all along the second, so it varies from row to
  // row but not within a row. The two checks tell these directions apart, and transposing swaps
  // their answers.
  EXPECT_TRUE(Gk_PolygonUtil::checkRationality(net) && !Gk_PolygonUtil::checkCrossRationality(net));
  EXPECT_TRUE(!Gk_PolygonUtil::checkRationality(transposed.net()) &&
              Gk_PolygonUtil::checkCrossRationality(transposed.net()));
}

TEST(PolygonUtil, LocatesByCartesianDistanceAndRationalRatio) {
  // The unequal weights make the ratio differ from the share of the length. For (5, 3) the foot is
  // (5, 0), halfway along, but the ratio r solves 30r / (1 + 2r) = 5, which gives 0.25.
  const VELMTPolygonUtil2D util(VELMPolygonWeight2D{{{0, 0}, 1, true}, {{10, 0}, 3, true}, {{10, 8}, 1, true}});
  // A query beyond the last point gets the last index with ratio 0. (13, -4) is nearest to the
  // shared point (10, 0), which counts as the start of segment 1, not as the end of segment 0. (5,
  // 5) is 5 away from both segments, and the first one wins.
  const struct {
    VELMPoint2D point;
    int index;
    double ratio, distance;
  } cases[] = {
      {{5, 3}, 0, 0.25, 3}, {{-1, 0}, 0, 0, 1}, {{10, 10}, 2, 0, 2}, {{13, -4}, 1, 0, 5}, {{5, 5}, 0, 0.25, 5}};
  for (const auto& expected : cases) {
    double ratio = -1, distance = -1;
    EXPECT_EQ(util.findLocation(expected.point, &ratio, &distance), expected.index);
    EXPECT_NEAR(ratio, expected.ratio, 1e-14);
    EXPECT_NEAR(distance, expected.distance, 1e-14);
  }
  EXPECT_EQ(util.intrvlDotPoint(1, {0, 2}), 16);
  // A polygon without length has no location, which gives -1, and null outputs are accepted.
  EXPECT_EQ(VELMTPolygonUtil3D(alongX({1, 1})).findLocation({}, nullptr, nullptr), -1);
}

TEST(PolygonUtil, PlanarityHoldsOnBothSidesOfThePlane) {
  VELMPoint3D normal;
  bool planar = false;
  // The last point repeats the first, so the chord between them has no length and cannot help to
  // span the plane.
  Gk_PolygonUtil::checkPlanarity(normal, planar, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, 1e-6);
  EXPECT_TRUE(planar && Near(normal, VELMPoint3D(0, 0, 1)));
  // One steep edge down, then back in steps within the tolerance.
  const VELMPolygon3D dipping{{0, 0, 0}, {3, 0, -0.2}, {6, 0, -0.1}, {9, 0, 0}, {9, 3, 0}, {9, 6, 0}, {9, 9, 0}};
  // Five of the points lie in z = 0. The one at -0.2 is beyond the tolerance and the one at -0.1
  // within it, so distances below the plane must count like those above.
  Gk_PolygonUtil::checkPlanarity(normal, planar, dipping, 0.15);
  EXPECT_FALSE(planar);
}

// Polygons of every scale, with segments down to 1e-9 long, against the nearest place on each segment by projection.
TEST(PolygonUtil, LocatesOnSegmentsOfEveryLength) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const double scale : {1e-8, 1e-6, 1e-3, 1.0, 1e4}) {
    for (int round = 0; round < 50; ++round) {
      VELMPolygonWeight3D polygon;
      VELMPoint3D at(unit(random), unit(random), unit(random));
      for (int i = 0, n = 2 + static_cast<int>(random() % 6); i < n; ++i) {
        polygon.add(VELMWeightPoint3D(at * scale, 1, true));
        at = at + VELMPoint3D(unit(random), unit(random), unit(random));
      }
      const VELMPoint3D query = VELMPoint3D(unit(random), unit(random), unit(random)) * (2 * scale);
      long double nearest = std::numeric_limits<double>::infinity();
      for (int i = 0; i + 1 < polygon.size(); ++i) {
        const VELMPoint3D from = polygon[i].GetCoords(), segment = polygon[i + 1].GetCoords() - from;
        // The product of two points is their dot product. Clamping takes the end point itself when
        // the projection falls beyond the segment.
        const double along = std::clamp((query - from) * segment / segment.LengthSquared(), 0.0, 1.0);
        nearest = std::min<long double>(nearest, (from + segment * along).DistanceTo(query));
      }
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", round " << round);
      double ratio = -1, distance = -1;
      const int index = VELMTPolygonUtil3D(polygon).findLocation(query, &ratio, &distance);
      ASSERT_TRUE(index >= 0 && index < polygon.size());
      EXPECT_NEAR(distance, static_cast<double>(nearest), 1e-12 * scale);
      const VELMPoint3D from = polygon[index].GetCoords();
      // With all weights 1 the ratio is also the share of the length, so linear interpolation
      // gives the place. The last point has no next one and stands for itself.
      const VELMPoint3D place =
          index + 1 < polygon.size() ? from + (polygon[index + 1].GetCoords() - from) * ratio : from;
      EXPECT_NEAR(place.DistanceTo(query), distance, 1e-12 * scale);
    }
  }
}

TEST(PolygonUtil, NaNIsNowhereAndNotPlanar) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const VELMPolygon3D square{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}};
  VELMPolygonWeight3D weighted;
  for (const VELMPoint3D& point : square) weighted.add(VELMWeightPoint3D(point, 1, true));
  for (const VELMPoint3D& query : {VELMPoint3D(kNaN, 0, 0), VELMPoint3D(1, kNaN, 1), VELMPoint3D(0, 0, kNaN)}) {
    double ratio = -1, distance = -1;
    EXPECT_EQ(VELMTPolygonUtil3D(weighted).findLocation(query, &ratio, &distance), -1);
    EXPECT_TRUE(ratio == -1 && distance == -1);
  }
  // A vertex or weight that is not a number leaves no shape to be near, wherever the other segments lie.
  for (int i = 0; i < weighted.size(); ++i) {
    // Index 3 is the weight, so c runs one past the coordinates.
    for (int c = 0; c <= 3; ++c) {
      VELMPolygonWeight3D spoilt = weighted.Copy();
      spoilt[i][c] = kNaN;
      for (const VELMPoint3D& query : {VELMPoint3D(1, 2, 3), VELMPoint3D(2, 0, 0), VELMPoint3D(-1, 1, 0)}) {
        double ratio = -1, distance = -1;
        EXPECT_EQ(VELMTPolygonUtil3D(spoilt).findLocation(query, &ratio, &distance), -1)
            << "point " << i << ", coordinate " << c;
        EXPECT_TRUE(ratio == -1 && distance == -1);
      }
    }
  }
  for (int i = 0; i < square.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      VELMPolygon3D spoilt = square.Copy();
      spoilt[i][c] = kNaN;
      VELMPoint3D normal;
      // Preset to true, so that a check which returned without writing it would fail here.
      bool planar = true;
      Gk_PolygonUtil::checkPlanarity(normal, planar, spoilt, 1e-6);
      EXPECT_FALSE(planar) << "point " << i << ", coordinate " << c;
      EXPECT_TRUE(Near(normal, VELMPoint3D(), 0));
    }
  }
}

TEST(PolygonUtil, BothCollapseTestsMeasureCartesianPositions) {
  const VELMPoint3D place(3, -1, 2);
  // Stored coordinates would mislead in both directions. Weights 1 and 2 at (3, -1, 2) store (3,
  // -1, 2) and (6, -2, 4) for one place, while two points 3 apart with weight 1e-7 store
  // coordinates that differ by 3e-7.
  const struct {
    const char* name;
    std::vector<std::pair<VELMPoint3D, double>> points;  // Cartesian positions with weights
    bool collapsed;
  } cases[] = {
      {"one place, weights 1 and 2", {{place, 1}, {place, 2}}, true},
      {"one place, weights far apart", {{place, 1e-7}, {place, 1e3}, {place, 4}}, true},
      {"within the tolerance", {{place, 1}, {place + VELMPoint3D(4e-7, 0, 0), 5}}, true},
      {"3 apart, tiny weights", {{place, 1e-7}, {place + VELMPoint3D(0, 3, 0), 1e-7}}, false},
      {"apart after a collapsed pair", {{place, 2}, {place, 1}, {place + VELMPoint3D(0, 0, 1e-5), 1}}, false},
  };
  for (const auto& [name, points, collapsed] : cases) {
    SCOPED_TRACE(name);
    VELMPolygonWeight3D polygon;
    VELMPolygonWeight2D flat;
    for (const auto& [point, weight] : points) {
      polygon.add(VELMWeightPoint3D(point, weight, true));
      // Adding z to y keeps the last case, whose points differ by 1e-5 in z alone, apart in two
      // dimensions as well.
      flat.add(VELMWeightPoint2D({point[0], point[1] + point[2]}, weight, true));
    }
    EXPECT_EQ(VELMTPolygonUtil3D::isCollapsed(polygon, Gk_Def::FuzzPos), collapsed);
    EXPECT_EQ(Gk_PolygonUtil::isCollapsed(polygon, Gk_Def::FuzzPos), collapsed);
    EXPECT_EQ(VELMTPolygonUtil2D::isCollapsed(flat, Gk_Def::FuzzPos), collapsed);
    EXPECT_EQ(Gk_PolygonUtil::isCollapsed(flat, Gk_Def::FuzzPos), collapsed);
  }
}

// Regular polygons in a skewed frame, open and closed, of sizes from 1e-4 to 1e4.
TEST(PolygonUtil, AFlatPolygonIsPlanarAtEveryScaleAndAPointOffThePlaneIsNot) {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double kTol = Gk_Def::FuzzPos;
  for (const double scale : {1e-4, 1e-2, 1.0, 1e2, 1e4}) {
    for (int round = 0; round < 20; ++round) {
      // These ranges keep a and b from being parallel: the z part of their vector product is at
      // least 0.7 * 1.5 - 1 * 1 = 0.05.
      const VELMPoint3D a(1 + 0.3 * unit(random), unit(random), unit(random)), b(unit(random), 1.5, unit(random));
      const VELMPoint3D origin = VELMPoint3D(unit(random), unit(random), unit(random)) * (3 * scale);
      const int count = 4 + static_cast<int>(random() % 8);  // three points are always planar
      const bool closed = round % 2 == 1;
      VELMPolygon3D flat;
      for (int i = 0; i < count + (closed ? 1 : 0); ++i) {
        // The remainder gives the closing point angle 0 again, so it equals the first point
        // exactly, without the rounding of a full turn.
        const double angle = Gk_Def::VELM2PI * (i % count) / count;
        flat.add(origin + (a * std::cos(angle) + b * std::sin(angle)) * scale);
      }
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << count << " points" << (closed ? ", closed" : ""));
      VELMPoint3D normal;
      bool planar = false;
      Gk_PolygonUtil::checkPlanarity(normal, planar, flat, kTol);
      EXPECT_TRUE(planar);
      EXPECT_NEAR(std::abs(normal * a.VectorProduct(b).Normalize()), 1, 1e-9);

      // The tolerance is a length, so the lift is ten tolerances at every scale and does not grow
      // with the polygon.
      const VELMPoint3D lift = a.VectorProduct(b).Normalize() * (10 * kTol);
      for (int i = 1; i < count; ++i) {
        VELMPolygon3D raised = flat.Copy();
        raised[i] = raised[i] + lift;
        Gk_PolygonUtil::checkPlanarity(normal, planar, raised, kTol);
        EXPECT_FALSE(planar) << "point " << i;
      }
    }
  }
}

// Flat polygons whose first, middle and last points lie on one line, as those of an S-shaped or zigzag curve do, in
// skewed frames of sizes from 1e-4 to 1e4: the plane is spanned by another point. A straight one stays in line.
TEST(PolygonUtil, AFlatPolygonWithItsMiddleOnTheChordIsPlanar) {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double kTol = Gk_Def::FuzzPos;
  for (const double scale : {1e-4, 1e-2, 1.0, 1e2, 1e4}) {
    for (int round = 0; round < 20; ++round) {
      const VELMPoint3D a(1 + 0.3 * unit(random), unit(random), unit(random)), b(unit(random), 1.5, unit(random));
      const VELMPoint3D origin = VELMPoint3D(unit(random), unit(random), unit(random)) * (3 * scale);
      // Symmetric about the middle point, which lies on the chord: an S, or with `zigzag` a saw tooth.
      const int half = 2 + static_cast<int>(random() % 4);
      const bool zigzag = round % 2 == 1;
      VELMPolygon3D flat;
      // Points i and -i have opposite offsets, so the first, middle and last lie on one line even
      // where the ends are off the a axis, as sin(3.1) puts them in the S.
      for (int i = -half; i <= half; ++i) {
        const double along = static_cast<double>(i) / half;
        // For half = 2 the zigzag offsets are 0, -0.4, 0, 0.4, 0. A negative odd i has remainder
        // -1, hence the comparison with 0 and not with 1.
        const double across = zigzag ? (i % 2 == 0 ? 0 : 0.4) * (i < 0 ? -1 : 1) : std::sin(3.1 * along);
        flat.add(origin + (a * along + b * across) * scale);
      }
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << flat.size() << " points"
                                      << (zigzag ? ", zigzag" : ""));
      VELMPoint3D normal;
      bool planar = false;
      Gk_PolygonUtil::checkPlanarity(normal, planar, flat, kTol);
      EXPECT_TRUE(planar);
      EXPECT_NEAR(std::abs(normal * a.VectorProduct(b).Normalize()), 1, 1e-9);

      const VELMPoint3D lift = a.VectorProduct(b).Normalize() * (10 * kTol);
      for (int i = 1; i < flat.size(); ++i) {
        VELMPolygon3D raised = flat.Copy();
        raised[i] = raised[i] + lift;
        Gk_PolygonUtil::checkPlanarity(normal, planar, raised, kTol);
        EXPECT_FALSE(planar) << "point " << i;
      }

      VELMPolygon3D straight;
      for (int i = -half; i <= half; ++i) straight.add(origin + a * (scale * i / half));
      Gk_PolygonUtil::checkPlanarity(normal, planar, straight, kTol);
      EXPECT_FALSE(planar);
      // The chord is 2 * scale * |a| long, so the leftover normal is judged in proportion to the
      // chord and not against a fixed small number.
      EXPECT_LT(normal.Length(), kTol * 2 * scale * a.Length());
    }
  }
}

}  // namespace
