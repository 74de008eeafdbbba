/*
 * Checks ellipses, their definitions, their splines and the fitting of circles against values
 * worked out by hand or found by dense sampling. The spline tests convert an ellipse over a range
 * and read the form at parameters given by kQuarters, which has to cut that range just as the
 * conversion does. The inversion tests go from a point to an angle and back to a point, and judge
 * the foot by its place or distance, since two angles may serve equally well. Random points come
 * from fixed seeds, and several tolerances grow with the size of the ellipse.
 */
#include <velm/curve/VELMEllipse.h>
#include <velm/curve/gk_nurbsconic.h>

#include <limits>
#include <memory>
#include <random>

#include "support/sample_curves.h"
#include "support/sample_ellipses.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const Gk_NurbsConic kQuarters(kPi / 2);
// Among these are a full turn, a quarter, a sliver and spans across zero. The range from 0.121 to
// 12.446 stays just under two turns, while the last one, 4084 radians or about 650 turns, is past
// the stated turns and folds.
const Gk_Domain kRanges[] = {{0, 2 * kPi}, {0, kPi / 2}, {0.3, 0.31},     {-2, 2.5},
                             {5, 9},       {-20, -3},    {0.121, 12.446}, {-2042, 2042}};

// The axes are at right angles, as -2 + 1 + 1 = 0, and have lengths 3 and 1.5. They lie in no
// coordinate plane, so all three coordinates vary along the curve.
VELMEllipse3D tiltedEllipse() { return {{1, -2, 3}, {2, 2, 1}, {-1, 0.5, 1}}; }

/// The morphed ellipses, and among their named ones one flattened onto a line, which inverts all the same.
std::vector<NamedEllipse> invertedEllipses() {
  std::vector<NamedEllipse> ellipses = morphedEllipses();
  // The new entry goes in front of the first morphed one; were there no such name, the search
  // would give the end and the entry would be appended.
  const auto named = std::ranges::find_if(ellipses, [](const NamedEllipse& e) { return e.name.starts_with("morph"); });
  // The second axis is -2 times the first, so a point is the first axis times cos t - 2 sin t, and
  // each point between the two ends belongs to two angles of a turn.
  ellipses.insert(named, {"flattened onto a line", {{}, {2, 1, 0}, {-4, -2, 0}}});
  return ellipses;
}

// Either axis may be the longer one, as the second is in the flattened ellipse, so tolerances are
// scaled by the larger radius.
double sizeOf(const VELMEllipseDef3D& def) { return std::max(def.majorRadius(), def.minorRadius()); }

/// The least distance from `point` to the ellipse, by sampling and then closing in on the best sample.
double nearestByBruteForce(const VELMEllipse3D& ellipse, const VELMPoint3D& point) {
  constexpr int kSamples = 3600;
  const auto gap = [&](double t) { return ellipse.eval(t, nullptr).DistanceTo(point); };
  int best = 0;
  for (int i = 1; i < kSamples; ++i)
    if (gap(2 * kPi * i / kSamples) < gap(2 * kPi * best / kSamples)) best = i;
  // The bracket reaches one sample, 0.1 degrees, to either side of the best. For sample 0 it
  // starts below zero, which does no harm on a periodic curve.
  double low = 2 * kPi * (best - 1) / kSamples, high = 2 * kPi * (best + 1) / kSamples;
  // Each step keeps two thirds of the bracket, so a hundred steps leave about 2.5e-18 of its first
  // width, well below rounding.
  for (int step = 0; step < 100; ++step) {
    // The end next to the farther probe moves in to that probe: if left is nearer, high becomes
    // right, otherwise low becomes left.
    const double left = low + (high - low) / 3, right = high - (high - low) / 3;
    (gap(left) < gap(right) ? high : low) = gap(left) < gap(right) ? right : left;
  }
  return gap((low + high) / 2);
}

TEST(NurbsConic, CutsARangeIntoEqualArcs) {
  // Up to the stated turns, each quarter turn has its arc; beyond, the first turn holds all there is.
  const double most = Gk_NurbsConic::kMaxTurns * 2 * kPi;
  // The pairs 1e-9 apart from a limit pin down both sides of it: a hair over a quarter turn takes
  // a second arc, and a hair over the stated turns drops back to the four arcs of one turn. Near
  // 1e17 doubles lie 16 apart, so adding 7 changes nothing and that range has no length.
  const std::pair<Gk_Domain, int> counts[] = {{{0, 2 * kPi}, 4},
                                              {{0.121, 12.446}, 8},
                                              {{-1, -1 + most - 1e-9}, 4 * Gk_NurbsConic::kMaxTurns},
                                              {{-1, -1 + most + 1e-9}, 4},
                                              {{0, kPi / 2}, 1},
                                              {{0, kPi / 2 + 1e-9}, 2},
                                              {{1, 1}, 0},
                                              {{2, 1}, 0},
                                              {{}, 0},
                                              {{0, 1e300}, 4},
                                              {{-2042, 2042}, 4},
                                              {{-kInfinity, 0}, 0},
                                              {{0, kInfinity}, 0},
                                              {{0, std::nan("")}, 0},
                                              {{1e17, 1e17 + 7}, 0}};
  for (const auto& [range, count] : counts) EXPECT_EQ(kQuarters.numArcs(range), count) << range.high();
  EXPECT_EQ(Gk_NurbsConic(0).numArcs({0, 1}), 0);

  // The arc is centred on pi / 4, and its parameter runs tan(pi / 8) = 0.4142 to either side, from
  // about 0.371 to 1.200. The comparison is exact, so the breaks must be formed from this very
  // expression.
  const double t = std::tan(kPi / 8);
  EXPECT_EQ(breaksOf(kQuarters.paramPrtn({0, kPi / 2})), (Breaks{{kPi / 4 - t, 3}, {kPi / 4, 1}, {kPi / 4 + t, 3}}));
  const VELMDynamicArray<double> weights = kQuarters.weights({0, kPi / 2});
  EXPECT_EQ(std::vector(weights.begin(), weights.end()), (std::vector<double>{1 + t * t, 0, 1, 0, 1 + t * t}));
}

TEST(NurbsConic, MapsAnglesOutsideTheRange) {
  // Over a full turn an angle outside the range is the same as one a turn away inside it, so -0.1
  // has to land where 2 pi - 0.1 does.
  const Gk_Domain turn(0, 2 * kPi), quarter(0, kPi / 2);
  EXPECT_NEAR(kQuarters.mapAngle(-0.1, turn), kQuarters.mapAngle(2 * kPi - 0.1, turn), 1e-14);
  EXPECT_NEAR(kQuarters.mapAngle(2 * kPi + 0.1, turn), kQuarters.mapAngle(0.1, turn), 1e-14);
  // Over a quarter there is nothing to wrap onto, and the angle itself has to come back. The error
  // is taken relative to the angle, because doubles near 1e15 are 0.125 apart.
  for (const double angle : {-4.0, 3.0, 1e15})
    EXPECT_NEAR(kQuarters.mapParam(kQuarters.mapAngle(angle, quarter), kQuarters.paramPrtn(quarter)) / angle, 1, 1e-13);
}

// Over a range of up to the stated turns the form runs from end to end of it; over a wider one it covers the first
// turn once, with a report, and every angle of the range maps into it.
TEST(Ellipse, ItsSplineIsExactAtTheConicsParameters) {
  const VELMEllipse3D ellipse = tiltedEllipse();
  for (const Gk_Domain& range : kRanges) {
    SCOPED_TRACE(range.low());
    const bool folds = range.length() > Gk_NurbsConic::kMaxTurns * 2 * kPi;
    VELMBSplineDef3D form;
    const auto convert = [&] { form = ellipse.bspline(range); };
    if (folds)
      EXPECT_TRUE(Reports("gk_nurbsconic", convert));
    else
      convert();
    ASSERT_TRUE(form.isWellFormed());
    const double high = folds ? range.low() + 2 * kPi : range.high();
    // A folded form ends one turn after its start, not at the end of the range, hence the separate
    // high. For the range from 5 to 9, 4 radians need 3 quarter turns, which makes 13 control
    // points.
    EXPECT_TRUE(form.domain().isSame({kQuarters.mapAngle(range.low(), range), kQuarters.mapAngle(high, range)}));
    // The fewest quarter turns, each of four control points.
    EXPECT_EQ(form.controlPoints().size(), 4 * static_cast<int>(std::ceil((high - range.low()) / (kPi / 2))) + 1);
    for (int i = 0; i <= 44; ++i) {
      const double angle = range.locate(i / 44.0), param = kQuarters.mapAngle(angle, range);
      // The tolerance grows with the angle because the angle's own rounding does: near 2042
      // neighbouring doubles are already 2.3e-13 apart.
      EXPECT_TRUE(Near(form.eval(param).GetCoords(), ellipse.eval(angle, nullptr), 1e-12 * (1 + std::abs(angle))));
      // Whole turns are taken out, since a folded range gives back the angle within its first
      // turn. The remainder is signed, so an angle just short of a turn counts as close to zero.
      EXPECT_NEAR(std::remainder(kQuarters.mapParam(param, form.knots()) - angle, 2 * kPi), 0, 1e-11);
    }
  }
}

TEST(Ellipse, ReportsWhatItCannotDo) {
  const VELMEllipse3D ellipse = tiltedEllipse();
  for (const Gk_Domain& range : {Gk_Domain(), Gk_Domain(1, 1), Gk_Domain(2, 1), Gk_Domain(0, kInfinity)})
    EXPECT_TRUE(Reports("VELMEllipse3D", [&] { EXPECT_EQ(ellipse.bspline(range).controlPoints().size(), 0); }));
  EXPECT_TRUE(Reports("VELMEllipse3D", [&] { EXPECT_EQ(ellipse.length({0, 1}), 0); }));
  EXPECT_TRUE(Reports("VELMEllipseUtil", [] { EXPECT_FALSE(VELMEllipseUtil::fitEllipse({}, {}).IsValid()); }));
}

TEST(Ellipse, ItsBoxIsThatOfItsPoints) {
  const VELMEllipse3D ellipse = tiltedEllipse();
  VELMBox3D box;
  // The same box serves all ranges without being cleared, and a quarter turn follows a full one,
  // so GetBoundingBox has to replace what the box held and not extend it.
  for (const Gk_Domain& range : kRanges) {
    VELMBox3D sampled;
    // Samples of the 17 radian range are 0.00085 apart, so with radius 3 they miss an extreme by
    // at most about 3 * 0.000425^2 / 2 = 2.7e-7, within the tolerance. Over the 4084 radians they
    // are coarser, but fall at different places in each of the many turns.
    for (int i = 0; i <= 20000; ++i) sampled.ExtendTo(ellipse.eval(range.locate(i / 20000.0), nullptr));
    EXPECT_EQ(ellipse.GetBoundingBox(range, box), VELMResult::Ok);
    EXPECT_TRUE(Near(box.low(), sampled.low(), 1e-6) && Near(box.high(), sampled.high(), 1e-6)) << range.low();
  }
}

TEST(Ellipse, InvertsPointsOffTheCurveToTheirFoot) {
  const VELMEllipse3D ellipse({}, {2, 0, 0}, {0, 1, 0});
  // At angle 1 the tangent is (-2 sin 1, cos 1, 0), to which this vector is at right angles
  // whatever its last coordinate, so the foot stays at angle 1.
  const VELMPoint3D outward(std::cos(1.0), 2 * std::sin(1.0), 0.7);
  EXPECT_NEAR(ellipse.invert(ellipse.eval(1, nullptr) + outward, nullptr), 1, 1e-9);

  VELMCurveDerivatives3D record(5);
  EXPECT_EQ(VELMEllipse3D({}, {2, 0, 0}, {0, 2, 0}).invert({0, -5, 1}, &record), -kPi / 2);
  // On a circle each derivative is the one before it turned by a quarter, so the fifth entry
  // repeats the first with radius 2.
  const VELMPoint3D expected[] = {{0, -2, 0}, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Near(record[k], expected[k])) << k;

  EXPECT_EQ(VELMEllipse3D().invert({1, 2, 3}, nullptr), 0);
}

TEST(Ellipse, InvertsToTheNearestPointFromAfarAndFromItsAxes) {
  // The longer axis is once the first and once the second, and the third pair is nearly round. The
  // points below include the axes and the spot straight above the centre, where feet can tie.
  for (const VELMPoint2D& radii : {VELMPoint2D(5, 1), VELMPoint2D(0.1, 4), VELMPoint2D(2.2, 2)}) {
    const VELMEllipse3D ellipse({}, {radii[0], 0, 0}, {0, radii[1], 0});
    for (const double x : {-9.0, -3.0, 0.0, 0.3, 6.0})
      for (const double y : {-7.0, -0.01, 0.0, 2.0, 20.0}) {
        const VELMPoint3D point(x, y, 1);
        double sampled = kInfinity;
        for (int i = 0; i < 2000; ++i)
          sampled = std::min(sampled, ellipse.eval(i * kPi / 1000, nullptr).DistanceTo(point));
        VELMCurveDerivatives3D record(2);
        const VELMPoint3D foot = ellipse.eval(ellipse.invert(point, &record), nullptr);
        // No sample can be nearer than the true foot, so the distance found may exceed the best
        // sample by no more than rounding.
        EXPECT_LE(foot.DistanceTo(point), sampled + 1e-12) << radii[0] << ": " << x << " " << y;
        EXPECT_TRUE(Near(record.location(), foot, 1e-8));
      }
  }
}

TEST(Ellipse, EveryMorphedEllipseInvertsItsOwnPointsToThemselves) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> angle(-kPi, kPi);
  for (const auto& [name, def] : invertedEllipses()) {
    SCOPED_TRACE(name);
    const VELMEllipse3D ellipse(def);
    int misses = 0;
    for (int i = 0; i < 1000; ++i) {
      const VELMPoint3D point = ellipse.eval(angle(random), nullptr);
      // Points are compared instead of angles because the flattened ellipse passes most of its
      // points twice. Counting the misses gives one failure for an ellipse in place of up to a
      // thousand.
      misses += !ellipse.eval(ellipse.invert(point, nullptr), nullptr).IsWithinTolerance(point, 1e-10 * sizeOf(def));
    }
    EXPECT_EQ(misses, 0);
  }
}

TEST(Ellipse, EveryMorphedEllipseInvertsPointsOffItToTheNearestFoot) {
  std::mt19937 random(4);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const auto& [name, def] : invertedEllipses()) {
    SCOPED_TRACE(name);
    const VELMEllipse3D ellipse(def);
    const double size = sizeOf(def);
    for (int i = 0; i < 60; ++i) {
      // Near the curve, inside and outside, off its plane, about the center and far away.
      const double reach = std::array{0.01, 0.3, 1.0, 3.0}[i % 4] * size;
      // Every fifth base is the centre and the reach repeats every four, so twenty steps go
      // through every pairing of base and reach, and the sixty do so three times.
      const VELMPoint3D base = i % 5 == 0 ? def.center() : ellipse.eval(kPi * unit(random), nullptr);
      const VELMPoint3D point = base + VELMPoint3D(unit(random), unit(random), unit(random)) * reach;
      VELMCurveDerivatives3D record(3);
      const double t = ellipse.invert(point, &record);
      const VELMPoint3D foot = ellipse.eval(t, nullptr);
      EXPECT_LE(foot.DistanceTo(point), nearestByBruteForce(ellipse, point) + 1e-9 * size) << i;
      EXPECT_TRUE(Near(record.location(), foot, 1e-8 * size));
      // The turn is open at -pi and closed at pi, so the point opposite the start of the curve has
      // one angle only.
      EXPECT_TRUE(-kPi < t && t <= kPi) << t;
    }
  }
}

// Slender ellipses and nearly round ones, whose feet the iteration reaches slowest: from points of the curve, points a
// little off it on either side and points about the cusps of the curve of centres, where feet come close together.
TEST(Ellipse, InvertsToTheNearestFootOfSlenderAndNearlyRoundEllipses) {
  // The second pair swaps the first, so that the longer axis is also tried as the second one; the
  // third differs by only 1e-6.
  const VELMPoint2D radiiOf[] = {{1e3, 1}, {1, 1e3}, {3, 2.999999}, {50, 0.02}};
  for (const VELMPoint2D& radii : radiiOf) {
    // Both vectors have length 3 and are at right angles, as -4 + 2 + 2 = 0, so divided by 3 they
    // make the radii exactly the semi-axes.
    const VELMEllipse3D ellipse({1, -2, 3}, VELMPoint3D(2, 2, 1) / 3 * radii[0], VELMPoint3D(-2, 1, 2) / 3 * radii[1]);
    const double a = std::max(radii[0], radii[1]), b = std::min(radii[0], radii[1]), size = a;
    const bool isLong = radii[0] > radii[1];
    for (const double angle : {0.0, 1e-7, 0.4, 1.5707, 2.9, -0.8, -3.1}) {
      SCOPED_TRACE(testing::Message() << radii[0] << " x " << radii[1] << " at " << angle);
      VELMCurveDerivatives3D at(2);
      const VELMPoint3D onCurve = ellipse.eval(angle, &at);
      EXPECT_TRUE(ellipse.eval(ellipse.invert(onCurve, nullptr), nullptr).IsWithinTolerance(onCurve, 1e-12 * size));
      // A quarter turn on, the offset from the centre equals the tangent here, so across is at
      // right angles to the tangent. The two vector products below remove what rounding left along
      // it. The resulting normal need not lie in the plane of the ellipse.
      const VELMPoint3D across = (ellipse.eval(angle + kPi / 2, nullptr) - VELMPoint3D(1, -2, 3)).Orthogonalize();
      const VELMPoint3D normal = at[1].VectorProduct(across).VectorProduct(at[1]).Normalize();
      // About a cusp of the curve of centres, on the longer axis at (a^2 - b^2) / a from the centre.
      const VELMPoint3D longer = (isLong ? VELMPoint3D(2, 2, 1) : VELMPoint3D(-2, 1, 2)) / 3;
      // Factoring a^2 - b^2 keeps digits that subtracting the squares would lose: for radii 3 and
      // 2.999999 the offset is only about 2e-6.
      const VELMPoint3D cusp = VELMPoint3D(1, -2, 3) + longer * ((a - b) * (a + b) / a);
      for (const VELMPoint3D& point : {onCurve + normal * (0.01 * b), onCurve - normal * (0.01 * b),
                                       cusp + normal * (1e-3 * b), cusp - longer * (1e-2 * b)}) {
        const double t = ellipse.invert(point, nullptr);
        EXPECT_LE(ellipse.eval(t, nullptr).DistanceTo(point), nearestByBruteForce(ellipse, point) + 1e-9 * size);
      }
    }
  }
}

TEST(Ellipse, IsACircleOnlyWithAxesAtRightAnglesAndOfOneLength) {
  const VELMPoint3D x(1, 0, 0), y(0, 1, 0);
  // Neither a fixed nor a purely relative tolerance of 1e-6 would pass all of these: radii 1e-6
  // and 1.9e-6 differ by only 9e-7, and 1e-3 on a radius of 1e4 is only 1e-7 of it, yet both must
  // be refused. The skewed pair has equal squared lengths of 2.5 but a scalar product of -1.5.
  const struct {
    const char* name;
    VELMEllipseDef3D def;
    bool circle;
  } cases[] = {
      {"unit", {{}, x, y}, true},
      {"tilted, scale 1e4", {{}, VELMPoint3D(1, 1, 0) * 1e4, VELMPoint3D(-1, 1, 1e-12) * 1e4}, true},
      {"radius 1e-6", {{}, x * 1e-6, y * 1e-6}, true},
      {"radii 1e-6 and 1.9e-6", {{}, x * 1e-6, y * 1.9e-6}, false},
      {"one length, skewed",
       {{}, VELMPoint3D(std::sqrt(2), 1 / std::sqrt(2), 0), VELMPoint3D(-std::sqrt(2), 1 / std::sqrt(2), 0)},
       false},
      {"one length, slightly skewed", {{}, x, VELMPoint3D(1e-5, 1, 0).Normalize()}, false},
      {"radii 1 and 1 + 1e-5", {{}, x, y * (1 + 1e-5)}, false},
      {"radius 1e4, 1e-3 apart", {{}, x * 1e4, y * (1e4 + 1e-3)}, false},
  };
  for (const auto& [name, def, circle] : cases) EXPECT_EQ(def.isCircle(), circle) << name;
}

TEST(Ellipse, DefinitionsMeasureAndDump) {
  const VELMEllipseDef2D def({1, 2}, {4, 0}, {0, 1});
  EXPECT_EQ(def.radiusRatio(), 0.25);
  EXPECT_EQ(VELMEllipseDef2D().radiusRatio(), 1);
  EXPECT_EQ(textOf([&](auto& out) { def.dump(out); }),
            "Ellipse: \n  Center: (1, 2)\n  Major: (4, 0)\n  Minor: (0, 1)\n");
}

TEST(EllipseUtil, MapsAnglesByHalvedPieces) {
  // A range short of a full turn is one piece, with parameter tan(x / 2) for an angle x from its
  // middle. A full turn would reach the pole of the tangent, so it is made of half turns, each two
  // parameters wide: two turns run from -1 through 1, 3 and 5 to 7, and 2.5 pi, the middle of the
  // third piece, gives 4. The range starts at 1 to show that angles count from its start.
  const struct {
    double turns, angle, param;
  } cases[] = {{0.5, 0, -1},    {0.5, kPi, 1},     {1, kPi, 1},     {1, 1.5 * kPi, 2},
               {1, 2 * kPi, 3}, {2, 2.5 * kPi, 4}, {2, 4 * kPi, 7}, {0.75, 0, -std::tan(3 * kPi / 8)}};
  for (const auto& [turns, angle, param] : cases)
    EXPECT_NEAR(VELMEllipseUtil::mapAngle(angle + 1, {1, 1 + turns * 2 * kPi}), param, 1e-12) << turns << " " << angle;
}

TEST(CircleFit, ThroughThreePoints) {
  VELMSnapController3D controller;
  const VELMLine3D axis({}, {0, 0, 1});
  const std::unique_ptr<VELMSnapper3D> snapper(axis.getSnapper());
  snapper->setCntl(&controller);
  // The circle through these three points has its centre about 1e-7 up the y axis. Only when the
  // snapper draws that centre onto the line does the quarter point come within 1e-15 of (0, 1, 0).
  const auto circle = VELMEllipseUtil::fitCircle({1e-11, 0, 1}, {1, 0, 0}, {0, 1 + 1e-7, 0}, {-1, 0, 0}, snapper.get());
  ASSERT_TRUE(circle.IsValid());
  EXPECT_TRUE(Near(circle->eval(kPi / 2, nullptr), VELMPoint3D(0, 1, 0), 1e-15));

  // These points are in line at a slope of 3, but not exactly so in binary, so the test for it has
  // to allow for rounding.
  EXPECT_FALSE(VELMEllipseUtil::fitCircle({0, 0, 1}, {0, 0, 0}, {0.1, 0.3, 0}, {0.7, 2.1, 0}).IsValid());
  EXPECT_FALSE(VELMEllipseUtil::fitCircle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}).IsValid());
}

TEST(CircleFit, ThroughAPolygon) {
  const VELMEllipse3D circle({1, -2, 3}, {2, 2, 1}, {-2, 1, 2});
  for (const double sweep : {1.0, 2 * kPi - 0.01, 2 * kPi}) {
    SCOPED_TRACE(sweep);
    VELMPolygon3D points;
    for (int i = 0; i <= 8; ++i) points.add(circle.eval(sweep * i / 8, nullptr));
    const VELMEllipse3DHandle fitted = VELMEllipseUtil::fitCircle(points);
    ASSERT_TRUE(fitted.IsValid());
    // Equal points at equal angles mean that the fitted circle starts at the first point and runs
    // the way the polygon does, even beyond the short sweep of 1.
    for (const double t : {0, 2, 4}) EXPECT_TRUE(Near(fitted->eval(t, nullptr), circle.eval(t, nullptr)));
    // The vector (1, -2, 2) is normal to the circle's plane and has length 3, so this lifts one
    // point 3e-6 out of the plane, which is enough to refuse the fit.
    points[1] += VELMPoint3D(1, -2, 2) * 1e-6;
    EXPECT_FALSE(VELMEllipseUtil::fitCircle(points).IsValid());
  }
  EXPECT_TRUE(VELMEllipseUtil::fitCircle(VELMPolygon3D{{5e-4, 0, 0}, {0, 5e-4, 0}, {-5e-4, 0, 0}}).IsValid());
  for (const int count : {0, 2, 5}) EXPECT_FALSE(VELMEllipseUtil::fitCircle(VELMPolygon3D(count)).IsValid());
  EXPECT_TRUE(Reports("VELMEllipseUtil", [] {
    EXPECT_FALSE(VELMEllipseUtil::fitCircle(VELMPolygon3D{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).IsValid());
  }));
}

}  // namespace
