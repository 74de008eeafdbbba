/*
 * Tests arcs, which pair a curve with a parameter domain, and the rays they return. Inversion has
 * to land in the arc's own domain, whatever the curve's period or extent, and negation has to swap
 * the ends without moving the points. An arc without a curve stands for a single point. A ray
 * keeps hold of its curve and evaluates on first request, so the moment of asking matters.
 */
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMEllipse.h>
#include <velm/curve/gk_arc.h>

#include "support/sample_curves.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;

// The map takes the arc's parameter to the curve's own. With {-2, 0}, parameter 2.5 of the arc is
// angle -5 on the circle.
Gk_Arc3 arcOf(VELMBaseCurve3D* curve, const Gk_Domain& domain, Gk_LinMap map = {}) {
  return {VELMCurve3D::Create(curve, &map), domain};
}

VELMBaseCurve3D* circle() { return new VELMEllipse3D({}, {1, 0, 0}, {0, 1, 0}); }
VELMBaseCurve3D* xAxis() { return new VELMLine3D({}, {1, 0, 0}); }
VELMBaseCurve3D* unitSpline() { return new VELMBSCurve3D(VELMBSCurveDef3D(curveAlongX(1, {{0, 1}, {1, 1}}, {0, 1}))); }
// Corners at parameters 0, 1, 2 and 3, the first and last both at the origin. The curve is closed
// but not marked periodic, so the origin has two parameters and an arc over [2, 3] must choose 3.
VELMBaseCurve3D* triangle() {
  const double corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, knots[] = {0, 0, 1, 2, 3, 3};
  return new VELMBSCurve3D(VELMBSCurveDef3D(VELMBSplineDef3D(1, 4, corners, 6, knots, nullptr, false)));
}
// Off the unit circle in radius and height, yet the circle's nearest point is still the one at
// this angle.
VELMPoint3D atAngle(double angle) { return {2 * std::cos(angle), 2 * std::sin(angle), 1}; }

TEST(Arc, InvertsIntoItsDomain) {
  // A point outside a partial circle goes to the end that is nearer around the circle. Angle -3 is
  // the same as 3.28, which is 1.71 past the quarter's end but 3 before its start, so the answer
  // is kPi / 2.
  const struct {
    const char* name;
    Gk_Arc3 arc;
    VELMPoint3D point;
    double parameter;
  } cases[] = {
      {"within a line's", arcOf(xAxis(), {0, 1}), {0.5, 1, 0}, 0.5},
      {"beyond a line's", arcOf(xAxis(), {0, 1}), {1.5, 1, 0}, 1},
      {"before a line's", arcOf(xAxis(), {0, 1}), {-1.5, 1, 0}, 0},
      {"beyond an open spline", arcOf(unitSpline(), {0, 1}), {1.2, 0, 0}, 1},
      {"beyond a piece of one", arcOf(unitSpline(), {0, 0.5}), {1, 0, 0}, 0.5},
      {"full circle", arcOf(circle(), {0, 2 * kPi}), atAngle(-kPi / 2), 1.5 * kPi},
      {"many turns up", arcOf(circle(), {100, 101}), atAngle(100.5), 100.5},
      {"many turns down", arcOf(circle(), {-101, -100}), atAngle(-100.5), -100.5},
      {"before a quarter", arcOf(circle(), {0, kPi / 2}), atAngle(-0.1), 0},
      {"beyond a quarter", arcOf(circle(), {0, kPi / 2}), atAngle(-3), kPi / 2},
      {"corner at the seam", arcOf(triangle(), {2, 3}), {0, 0, 0}, 3},
      {"mapped period", arcOf(circle(), {1, 3}, {-2, 0}), atAngle(-5), 2.5},
  };
  for (const auto& [name, arc, point, parameter] : cases) {
    SCOPED_TRACE(name);
    Gk_Ray3 ray = arc.invert(point);
    EXPECT_NEAR(ray.par(), parameter, 1e-12);
    VELMCurveDerivatives3D expected(2);
    EXPECT_TRUE(Near(ray.pos(), arc.getCurve()->eval(parameter, &expected)));
    EXPECT_TRUE(Near(ray.tangent(), expected[1]));
  }
}

TEST(Arc, NegationKeepsItsPoints) {
  // The map t + 5 puts [1, 3] at x = 6 to 8. After negation x is 5 - t over [-3, -1], so the arc
  // starts at 8. The box below is asked for [-10, 0], beyond the arc's domain, and is not cut to
  // it: x runs from 5 to 15.
  Gk_Arc3 arc = arcOf(xAxis(), {1, 3}, {1, 5});
  arc.negate();
  EXPECT_TRUE(arc.domain().isSame({-3, -1}));
  EXPECT_TRUE(Near(arc.start(), VELMPoint3D(8, 0, 0)) && Near(arc.end(), VELMPoint3D(6, 0, 0)));
  EXPECT_TRUE(Near(arc.eval(-3).pos(), arc.start()));
  EXPECT_TRUE(Near(arc.eval(-3).tangent(), VELMPoint3D(-1, 0, 0)));
  EXPECT_TRUE(Near(arc.bspline(1e-6).eval(-1).GetCoords(), arc.end()));
  EXPECT_EQ(arc.length(), 2);

  VELMBox3D box;
  arc.GetBoundingBox({-10, 0}, box);
  EXPECT_TRUE(Near(box.low(), VELMPoint3D(5, 0, 0)) && Near(box.high(), VELMPoint3D(15, 0, 0)));
}

TEST(Arc, WithoutACurveIsItsStart) {
  const VELMPoint3D point(1, 2, 3);
  const Gk_Arc3 arc(point, {4, 5});
  Gk_Ray3 ray = arc.invert({});
  EXPECT_EQ(ray.par(), 4);
  EXPECT_TRUE(Near(ray.pos(), point) && Near(ray.tangent(), VELMPoint3D()));
  EXPECT_EQ(arc.length(), 0);
  EXPECT_EQ(arc.bspline(1e-6).controlPoints().size(), 0);
  VELMBox3D box;
  // The box already holds the origin, so the expected corners show that GetBoundingBox replaces
  // the contents instead of extending them.
  box.ExtendTo({});
  EXPECT_EQ(arc.GetBoundingBox({}, box), VELMResult::Ok);
  EXPECT_TRUE(Near(box.low(), point) && Near(box.high(), point));

  EXPECT_TRUE(Reports("gk_arc", [] { EXPECT_FALSE(Gk_Arc3(VELMCurve3DHandle(), {0, 1}).isDefined()); }));
  struct Blank : Gk_Ray3 {
  } blank;
  EXPECT_TRUE(Reports(
      "gk_ray", [&] { EXPECT_EQ(blank.par(), 0); }, 56));
}

TEST(Arc, ARayEvaluatesOnceAndOnlyWhenAsked) {
  Gk_Arc3 arc = arcOf(xAxis(), {0, 1});
  // The copy is taken before either ray has been evaluated. Asking fixes the first at x = 0.25,
  // while the second still looks at the curve, which negate() has meanwhile changed in place, and
  // gets -0.25.
  Gk_Ray3 asked = arc.eval(0.25), unasked = asked;
  asked.pos();
  arc.negate();
  EXPECT_EQ(asked.pos()[0], 0.25);
  EXPECT_EQ(unasked.pos()[0], -0.25);
}

}  // namespace
