#include <velm/poly/glib_conic.h>

#include "support/support.h"

namespace {

VELMBSplineDef3D definitionOf(const VELMBSCurve3DHandle& curve) { return curve->bspline(curve->getDomain()); }

TEST(ConicFromEnds, RecoversAnyConicFromOneOfItsPoints) {
  const VELMPoint3D start(1, -2, 3), apex(4, 5, -1), end(9, 1, 2);
  for (const double weight : {0.01, 0.6, 1.0, 7.0}) {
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

// The arc through a point across the chord from the apex, or behind the apex, would leave its ends away from the apex,
// against the tangents, with a weight between -1 and 0; at -1 or less it passes through infinity.
TEST(ConicFromEnds, RefusesEndConditionsThatNoArcBetweenTheTangentsMeets) {
  const VELMPoint3D start(1, -2, 3), apex(4, 5, -1), end(9, 1, 2);
  for (const double weight : {-1e-3, -0.2, -0.6, -0.99, -1.0, -2.0, -1e3}) {
    for (const double t : {0.05, 0.3, 0.7, 0.9}) {
      SCOPED_TRACE(testing::Message() << "weight " << weight << " at " << t);
      const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * weight, b2 = t * t;
      const VELMPoint3D through = (start * b0 + apex * b1 + end * b2) / (b0 + b1 + b2);
      EXPECT_TRUE(Reports("glib_util_module", [&] {
        EXPECT_FALSE(Bola_2_Spline(start, apex - start, end, apex - end, through).IsValid());
      }));
    }
  }
  // A shoulder point behind the chord, as far from it as a point of the arc would be in front.
  const VELMPoint3D middle = (start + end) / 2, shoulder = middle - (apex - middle) * 0.6 * 0.5;
  EXPECT_TRUE(Reports("glib_util_module",
                      [&] { EXPECT_FALSE(Bola_2_Spline(start, apex - start, end, end - apex, shoulder).IsValid()); }));
}

// Every answer runs from its ends towards the apex and stays inside the triangle of the ends and the apex.
TEST(ConicFromEnds, RunsBetweenTheTangents) {
  const VELMPoint3D start(1, -2, 3), apex(4, 5, -1), end(9, 1, 2);
  // Whether p lies on the side of the line from a to b where c is.
  const auto onSideOf = [](const VELMPoint3D& p, const VELMPoint3D& a, const VELMPoint3D& b, const VELMPoint3D& c) {
    return (b - a).VectorProduct(p - a) * (b - a).VectorProduct(c - a) > 0;
  };
  for (const double along : {0.1, 0.5, 0.8}) {
    for (const double height : {0.01, 0.3, 0.6, 0.95}) {
      SCOPED_TRACE(testing::Message() << along << " along the chord, " << height << " of the way to the apex");
      const VELMPoint3D onChord = start + (end - start) * along, through = onChord + (apex - onChord) * height;
      const auto def = definitionOf(Bola_2_Spline(start, start - apex, end, apex - end, through));
      ASSERT_EQ(def.degree(), 2);
      for (int k = 1; k < 20; ++k) {
        const VELMPoint3D p = def.eval(k / 20.0).GetCoords();
        EXPECT_TRUE(onSideOf(p, start, end, apex) && onSideOf(p, start, apex, end) && onSideOf(p, apex, end, start))
            << "at " << k / 20.0;
      }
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
