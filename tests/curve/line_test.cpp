/*
 * Checks how lines in space and in the plane count their parameter, how they follow morphs,
 * convert to splines and intersect, and how lines are fitted to points. Nearly all expected values
 * rest on one difference: in space a parameter is a distance along the line, in the plane it is a
 * multiple of the stored direction. The fitting tests hand tolerances in through a snapper, which
 * refers to a controller that the test itself owns.
 */
#include <velm/base/VELMMorph.h>
#include <velm/curve/VELMLineUtil.h>

#include <cmath>

#include "support/support.h"

namespace {

TEST(Line, CountsDistanceInSpaceAndDirectionsInThePlane) {
  // The direction has length 2 in both lines. In space a rise of 3 is parameter 3 and the range
  // from 1 to 6 has length 5; in the plane the same rise is 3 / 2 = 1.5 and the same range has
  // length 10.
  const VELMLine3D inSpace({1, 0, 0}, {0, 0, 2});
  VELMCurveDerivatives3D spatial(4);
  // A stale entry is planted beyond the tangent to show that inversion writes zeros over the
  // higher derivatives.
  spatial.setDerivative(3, {9, 9, 9});
  EXPECT_EQ(inSpace.invert({7, 7, 3}, &spatial), 3);
  EXPECT_TRUE(Near(spatial[0], VELMPoint3D(1, 0, 3)));
  EXPECT_TRUE(Near(spatial[1], VELMPoint3D(0, 0, 1)));
  EXPECT_TRUE(Near(spatial[3], VELMPoint3D()));
  EXPECT_EQ(inSpace.length({1, 6}), 5);
  EXPECT_EQ(inSpace.GetParamMap().scale(), 2);

  const VELMLine2D inPlane({1, 0}, {0, 2});
  VELMCurveDerivatives2D planar(2);
  EXPECT_EQ(inPlane.invert({7, 3}, &planar), 1.5);
  EXPECT_TRUE(Near(planar[1], VELMPoint2D(0, 2)));
  EXPECT_EQ(inPlane.length({1, 6}), 10);

  EXPECT_EQ(VELMLine2D().invert({1, 1}, nullptr), 0);
  EXPECT_EQ(VELMLine3D().invert({1, 1, 1}, nullptr), 0);
}

// The unit step is worked out when the line is made or moved; it must follow every change.
TEST(Line, StepsByDistanceAfterEveryMorph) {
  const VELMMorph3D turn(VELMPoint3D(1, -2, 0.5), 0.7), scale(VELMAffine3D(), {3e3, -2e3, 1}, 1e-3);
  const VELMMorph3D mirror(
      VELMAffine3D::FromColumns({VELMPoint3D(1, 0, 0), VELMPoint3D(0, -1, 0), VELMPoint3D(0, 0, 1)}), {}, -4e4);
  for (const VELMPoint3D& direction :
       {VELMPoint3D(0, 0, 2), VELMPoint3D(1e-3, -2e-3, 5e-4), VELMPoint3D(3e4, 1e4, 0)}) {
    VELMLine3D line({1, 2, 3}, direction);
    VELMPoint3D root(1, 2, 3), moved = direction;
    // The line is not reset between morphs, so their effects add up, and the turn comes again
    // after the others have changed the length of the direction.
    for (const VELMMorph3D* morph : {&turn, &scale, &mirror, &turn}) {
      line.apply(*morph);
      root = morph->mapPosition(root);
      moved = morph->mapDirection(moved);
      // This offset is at right angles to the line and as long as its moved direction, so
      // inverting a point shifted by it must still give t.
      const VELMPoint3D unit = moved.Normalize(), across = unit.Orthogonalize() * moved.Length();
      // The allowance follows the size of the coordinates: the distance of the root from the
      // origin plus 1e3, the largest parameter tried.
      const double rounding = 1e-15 * (root.Length() + 1e3);
      for (const double t : {-7.5, 0.25, 1e3}) {
        VELMCurveDerivatives3D record(2), general(4);
        const VELMPoint3D point = line.eval(t, &record);
        line.eval(t, &general);
        EXPECT_TRUE(Near(point, root + unit * t, rounding));
        EXPECT_TRUE(Near(record[1], unit, 1e-15));
        EXPECT_TRUE(Near(general[1], unit, 1e-15));
        EXPECT_TRUE(Near(general[3], VELMPoint3D()));
        EXPECT_NEAR(line.invert(point + across, nullptr), t, rounding + 1e-15 * across.Length());
      }
    }
  }
}

TEST(Line, ConvertsWithItsOwnParameterWhicheverWayTheRangeRuns) {
  const VELMLine2D line({1, 0}, {0, 2});
  for (const Gk_Domain& range : {Gk_Domain(1, 3), Gk_Domain(3, 1)}) {
    // Starting from 1 proves that the conversion writes the error, which is 0 because a line is
    // reproduced exactly.
    double error = 1;
    const VELMBSplineDef2D form = line.bspline(range, 1e-3, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(form.domain().isSame({1, 3}));
    EXPECT_TRUE(Near(form.eval(1.5).GetCoords(), VELMPoint2D(1, 3)));
  }
}

// As the ellipse does: a report and an empty definition, never one that cannot be evaluated.
TEST(Line, RefusesToConvertOverARangeWithoutLength) {
  const double nan = std::nan(""), inf = INFINITY;
  // Comparisons with a NaN are false, so a check for high <= low alone would let such ranges pass.
  // A length of 1e-12 counts as none, while 1e-6, even at 1e4, still converts below.
  const Gk_Domain ranges[] = {{},         {1, 1},   {1, 1 + 1e-12}, {0, nan},  {nan, 1},
                              {nan, nan}, {0, inf}, {-inf, 0},      {1e4, 1e4}};
  const VELMLine3D inSpace({1, 2, 3}, {0, 0, 2});
  const VELMLine2D inPlane({1, 0}, {0, 2});
  for (const Gk_Domain& range : ranges) {
    SCOPED_TRACE(testing::Message() << range.low() << " to " << range.high());
    EXPECT_TRUE(Reports("VELMLine", [&] { EXPECT_EQ(inSpace.bspline(range).controlPoints().size(), 0); }));
    EXPECT_TRUE(
        Reports("VELMLine", [&] { EXPECT_EQ(inPlane.bspline(range, 1e-3, nullptr).controlPoints().size(), 0); }));
  }
  EXPECT_TRUE(inSpace.bspline({-1e300, 1e300}).isWellFormed());
  EXPECT_TRUE(Near(inSpace.bspline({1e4, 1e4 + 1e-6}).eval(1e4).GetCoords(), VELMPoint3D(1, 2, 1e4 + 3), 1e-9));
}

TEST(Line, ExtendsTheBoxAndDumps) {
  const VELMLine2D line({1, 0}, {0, 2});
  VELMBox2D box;
  // The box already reaches to x = -5, and that must remain: a line extends the box it is given.
  // Over the range the line itself adds x = 1 and y from 2 to 6.
  box.ExtendTo({-5, 3});
  EXPECT_EQ(line.GetBoundingBox({1, 3}, box), VELMResult::Ok);
  EXPECT_TRUE(Near(box.low(), VELMPoint2D(-5, 2)) && Near(box.high(), VELMPoint2D(1, 6)));
  EXPECT_EQ(textOf([&](auto& out) { line.dump(out); }), "Line : \n  RootPoint: (1, 0)\n  Direction: (0, 2)\n");
}

TEST(Line, IntersectsAsSeenAlongTheNormal) {
  // Where the lines pass at heights 0 and 4, the result lies halfway, at 2. Parallel lines have no
  // crossing and give the middle of their roots: (0, 1) and (2, 3) make (1, 2).
  const auto crossing = [](const VELMLineDef3D& other) {
    return VELMLineDef3D::intersectPlanarLines({0, 0, 1}, {{0, 1, 0}, {3, 0, 0}}, other);
  };
  EXPECT_TRUE(Near(crossing({{-1, -1, 0}, {2, 2, 0}}), VELMPoint3D(1, 1, 0)));
  EXPECT_TRUE(Near(crossing({{-1, -1, 4}, {2, 2, 0}}), VELMPoint3D(1, 1, 2))) << "passing above";
  EXPECT_TRUE(Near(crossing({{2, 3, 0}, {-1, 0, 0}}), VELMPoint3D(1, 2, 0))) << "parallel";
}

TEST(LineFit, AcceptsOnlyPointsInLine) {
  const struct {
    const char* name;
    VELMPolygon3D points;
    // In the path there and back the two ends coincide, so the direction cannot come from them
    // alone. A middle point may stray by 5e-7 but not by 2e-6.
    bool fits;
  } cases[] = {
      {"in line", {{1, 0, 0}, {2, 5e-7, 0}, {4, 0, 0}}, true},
      {"there and back", {{1, 0, 0}, {3, 0, 0}, {1, 0, 0}}, true},
      {"bent", {{1, 0, 0}, {2, 2e-6, 0}, {4, 0, 0}}, false},
      {"not a number", {{1, 0, 0}, {2, std::nan(""), 0}, {4, 0, 0}}, false},
      {"twice one point", VELMPolygon3D(2), false},
      {"thrice one point", VELMPolygon3D(3), false},
      {"empty", {}, false},
  };
  for (const auto& [name, points, fits] : cases) {
    SCOPED_TRACE(name);
    const VELMLine3DHandle line = VELMLineUtil3D::fitLine(points);
    ASSERT_EQ(line.IsValid(), fits);
    if (!fits) continue;
    // Each fitting case starts at x = 1 and sets out along x, so one unit of distance leads to x =
    // 2.
    EXPECT_TRUE(Near(line->eval(1, nullptr), VELMPoint3D(2, 0, 0)));
    EXPECT_EQ(line->GetParamMap().scale(), 1);
  }
}

// Works over the controller of either dimension, replacing only the position tolerance that it
// reports.
template <class Controller>
struct WithTolerance : Controller {
  explicit WithTolerance(double tol) : m_tol(tol) {}
  double getPosTol() const override { return m_tol; }

  double m_tol;
};

TEST(LineFit, TakesEndsAndToleranceFromTheSnapper) {
  // The first point is 0.71 from the origin and the middle one strays by about 1, so both pass
  // only with the tolerance of 2. The line then starts at the origin and runs to (100, 0), exactly
  // along x.
  const VELMPolygon3D rough{{0.5, 0.5, 0}, {50, 1, 0}, {100, 0, 0}};
  VELMPointSnapper3D origin({0, 0, 0});
  EXPECT_FALSE(VELMLineUtil3D::fitLine(rough, &origin).IsValid());
  WithTolerance<VELMSnapController3D> coarse(2);
  origin.setCntl(&coarse);
  const VELMLine3DHandle line = VELMLineUtil3D::fitLine(rough, &origin);
  ASSERT_TRUE(line.IsValid());
  EXPECT_TRUE(Near(line->eval(1, nullptr), VELMPoint3D(1, 0, 0)));

  WithTolerance<VELMSnapController2D> fine(1e-9);
  VELMSnapper2D snapper;
  snapper.setCntl(&fine);
  // A length of 1e-7 is a hundred times the tolerance and still refused, so a finer tolerance does
  // not allow lines of any length.
  EXPECT_FALSE(VELMLineUtil2D::fitLine({{0, 0}, {1e-7, 0}}, &snapper).IsValid());
  EXPECT_TRUE(VELMLineUtil2D::fitLine({{0, 0}, {1e-5, 0}}, &snapper).IsValid());
}

}  // namespace
