#include <velm/poly/glib_conic.h>

#include "support/support.h"

namespace {

VELMBSplineDef3D definitionOf(const VELMBSCurve3DHandle& curve) { return curve->bspline(curve->getDomain()); }

TEST(ConicFromEnds, RecoversAnyConicFromOneOfItsPoints) {
  const VELMPoint3D start(1, -2, 3), apex(4, 5, -1), end(9, 1, 2);
  for (const double weight : {0.01, 0.6, 1.0, 7.0, -0.4}) {
    for (const double t : {0.05, 0.5, 0.8}) {
      SCOPED_TRACE(testing::Message() << "weight " << weight << " at " << t);
      const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * weight, b2 = t * t;
      const VELMPoint3D through = (start * b0 + apex * b1 + end * b2) / (b0 + b1 + b2);
      const auto def = definitionOf(Bola_2_Spline(start, (apex - start) * 1e-3, end, (apex - end) * 40, through));
      ASSERT_EQ(def.degree(), 2);
      EXPECT_TRUE(Near(def.controlPoint(1), VELMWeightPoint3D(apex, weight, true), 1e-10));
      EXPECT_TRUE(Near(def.eval(t).GetCoords(), through, 1e-10));
    }
  }
}

// A middle weight of -1 or less makes the denominator of the segment vanish between its ends.
TEST(ConicFromEnds, RefusesEndConditionsWhoseArcPassesThroughInfinity) {
  const VELMPoint3D start(1, -2, 3), apex(4, 5, -1), end(9, 1, 2);
  for (const double weight : {-1.0, -2.0, -1e3}) {
    for (const double t : {0.05, 0.3, 0.9}) {
      SCOPED_TRACE(testing::Message() << "weight " << weight << " at " << t);
      const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * weight, b2 = t * t;
      const VELMPoint3D through = (start * b0 + apex * b1 + end * b2) / (b0 + b1 + b2);
      EXPECT_TRUE(Reports("glib_util_module", [&] {
        EXPECT_FALSE(Bola_2_Spline(start, apex - start, end, apex - end, through).IsValid());
      }));
    }
  }
}

TEST(ConicFromEnds, SightsTheChordAtAnyAngle) {
  const auto point = [](double x, double y) { return GLIB_Point(VELMPoint3D(x, y, 0)); };
  const auto def = definitionOf(Bola_2_Spline(point(0, 0), point(0, 1), point(2, 2), point(1, 0), point(0.75, 1.75)));
  ASSERT_EQ(def.degree(), 2);
  EXPECT_NEAR(def.controlPoint(1).GetWeight(), 2 / std::sqrt(3.0), 1e-12);
}

TEST(ConicFromEnds, IsTheChordWhereThereIsNoConic) {
  const VELMPoint3D start(0, 0, 0), end(2, 2, 0);
  const struct {
    const char* name;
    VELMPoint3D endTangent, through;
  } cases[] = {
      {"parallel tangents", {0, -1, 0}, {0.5, 1.5, 0}},
      {"skew tangents", {1, 0, 1}, {0.5, 1.5, 0}},
      {"off the plane", {1, 0, 0}, {0.5, 1.5, 0.1}},
      {"on the chord", {1, 0, 0}, {1, 1 + 1e-6, 0}},
      {"beyond the end", {1, 0, 0}, {5, 5, 0}},
      {"on the start tangent", {1, 0, 0}, {0, 1, 0}},
      {"on the start tangent but for rounding", {1, 0, 0}, {1e-15, 1, 0}},
      {"on the end tangent", {1, 0, 0}, {1, 2, 0}},
      {"at the apex", {1, 0, 0}, {0, 2, 0}},
      {"not a number", {1, 0, 0}, {NAN, 1, 0}},
  };
  for (const auto& [name, endTangent, through] : cases) {
    SCOPED_TRACE(name);
    const auto def = definitionOf(Bola_2_Spline(start, VELMPoint3D(0, 1, 0), end, endTangent, through));
    EXPECT_EQ(def.degree(), 1);
    EXPECT_TRUE(Near(def.eval(0).GetCoords(), start));
    EXPECT_TRUE(Near(def.eval(1).GetCoords(), end));
  }
}

}  // namespace
