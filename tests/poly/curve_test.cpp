/*
 * Checks GLIB_PP_Crv, a chain of polynomial or rational arcs, through evaluation, closing,
 * measuring, editing, inversion, snapping and dumping. The tests build small curves whose answers
 * can be worked out by hand, from polylines, a square and four-arc loops, and compare points,
 * parameters and exact text. Helpers at the top build the rounded loop and reduce a chain to its
 * widest joint gap or its corner list. Edits are made on copies, so that the source can still
 * supply the expected points. Error cases also name the reporting source and sometimes a number.
 */
#include <tuple>
#include <utility>

#include "support/poly_curves.h"
#include "support/sample_curves.h"
#include "support/scratch_folder.h"

namespace {

constexpr const char* kSource = "glib_pp_crv";

/// Four cubic arcs round the origin, smooth at every joint; `gap` keeps the last one short of the seam.
GLIB_PP_Crv roundedLoop(int dim, double gap = 0) {
  // Over arc i the points are the first quarter turned by i right angles, with further coordinates
  // zero. Before the last arc, quarter[3] has become (1, 0), and subtracting the gap gives (1,
  // -gap). That moves the end along its own vertical tangent, so the loop stays smooth in
  // direction however large the gap.
  std::vector<GLIB_PP_Arc> arcs;
  Coords quarter = {{1, 0}, {1, 0.55}, {0.55, 1}, {0, 1}};
  for (auto& point : quarter) point.resize(dim);
  for (int i = 0; i < 4; ++i) {
    if (i == 3) quarter[3][1] -= gap;
    arcs.push_back(bezierArc(i, i + 1, quarter));
    // A quarter turn in place, (x, y) to (-y, x): exchange stores the old x in y and hands back
    // the old y, so no temporary is needed.
    for (auto& point : quarter) point[0] = -std::exchange(point[1], point[0]);
  }
  return chainOf(arcs);
}

double widestGap(const GLIB_PP_Crv& curve) {
  double widest = 0;
  // A closed curve has one joint more than an open one, from the last arc back to the first, which
  // the modulo below reaches.
  for (int i = 0, n = curve.NumArcs(); i < (curve.IsClosed() ? n : n - 1); ++i) {
    const GLIB_PP_Arc &before = *curve.GetArc(i), &after = *curve.GetArc((i + 1) % n);
    widest = std::max(widest, (at(before, before.GetEndParam()) - at(after, after.GetStartParam())).Length());
  }
  return widest;
}

std::vector<int> cornersOf(const GLIB_PP_Crv& curve) {
  // Joints whose tangents differ by more than this tolerance count as corners; the copy lets the
  // result be compared with a plain vector.
  const VELMDynamicArray<int> corners = curve.GetG1DiscArcIndices(1e-3);
  return {corners.begin(), corners.end()};
}

TEST(PolyCurve, AnOpenCurveEndsJustBeyondItsInterval) {
  // Just past the joint at 1 the position still comes from the first arc, extended to x = 2 +
  // 1e-6, while the derivative below already comes from the second. Well beyond the end, at 2.5,
  // the point is zero although GetArcIndex still answers the last arc.
  const GLIB_PP_Crv curve = polyline({0, 1, 2}, {{1, 0}, {2, 0}, {2, 1}});
  EXPECT_TRUE(SamePoint(at(curve, 1 + 1e-6), pointOf({2 + 1e-6, 0})));
  EXPECT_TRUE(SamePoint(at(curve, 2 + 1e-6), pointOf({2, 1 + 1e-6})));
  EXPECT_TRUE(SamePoint(at(curve, 2.5), pointOf({0, 0})));
  for (const auto& [u, index] : {std::pair{-1.0, 0}, {1, 0}, {1.1, 1}, {2.5, 1}})
    EXPECT_EQ(curve.GetArcIndex(u), index);

  GLIB_Point derivative(2);
  EXPECT_FALSE(curve.EvalDeriv(2 + 1e-7, 1, &derivative));
  EXPECT_TRUE(curve.EvalDeriv(1 + 1e-7, 1, &derivative));
  EXPECT_TRUE(SamePoint(derivative, pointOf({0, 1})));

  int dim = 0;
  double* coords = nullptr;
  curve.Eval(1.5, &dim, &coords);
  EXPECT_EQ(taken(coords, dim), std::vector({2.0, 0.5}));
}

TEST(PolyCurve, AShortArcDoesNotReachOverItsNeighbours) {
  const GLIB_PP_Crv curve = polyline({0, 4e-8, 1}, {{0, 0}, {1, 0}, {1, 1}});
  // Extending the first arc, only 4e-8 long in parameter, would put x at 5e-6 / 4e-8 = 125. The
  // second arc gives y = 4.96e-6, hence the wider tolerance.
  EXPECT_TRUE(SamePoint(at(curve, 5e-6), pointOf({1, 5e-6}), 1e-7));
  EXPECT_EQ(curve.GetArcIndex(5e-6), 1);
}

TEST(PolyCurve, AClosedCurveRepeatsHoweverFarAway) {
  const GLIB_PP_Crv square = unitSquare();
  // With period 4 all three parameters come down to 1.5. The large one is exact in a double, since
  // 4e15 is a multiple of 4 and doubles there are 0.5 apart.
  for (const double u : {5.5, -2.5, 4e15 + 1.5}) EXPECT_TRUE(SamePoint(at(square, u), pointOf({1, 0.5, 0})));
  GLIB_Point derivative(3);
  // 8 falls on the seam, where the answer is the direction of the closing arc, down the left side,
  // and not that of the first arc.
  EXPECT_TRUE(square.EvalDeriv(8, 1, &derivative));
  EXPECT_TRUE(SamePoint(derivative, pointOf({0, -1, 0})));
  EXPECT_FALSE(square.EvalDeriv(INFINITY, 1, &derivative));
  // The period 0.6 has no exact binary form, so these seam parameters land a rounding error to
  // either side of the seam and must still find an arc.
  const GLIB_PP_Crv awkward = unitSquare({0.1, 0.2, 0.3, 0.5, 0.7});
  for (int k = -50; k < 50; ++k) EXPECT_TRUE(awkward.EvalDeriv(0.1 + 0.6 * k, 1, &derivative));
}

TEST(PolyCurve, JoinsItsArcsAndDecidesHowItEnds) {
  // The gap is what remains after construction. Arcs 0.1 apart are joined but keep their corner. A
  // loop short by 1e-4 counts as closed in both dimensions, yet only in space are its ends brought
  // together. Returning to the start is not enough to close a curve: the single line and the speck
  // stay open.
  const struct {
    const char* name;
    GLIB_PP_Crv curve;
    bool closed, periodic;
    std::vector<int> corners;
    double gap = 0;
  } cases[] = {
      {"one line", polyline({0, 1}, {{0, 0}, {0, 0}}), false, false, {}},
      {"apart", chainOf({bezierArc(0, 1, {{0, 0}, {1, 0}}), bezierArc(1, 2, {{1.1, 0}, {1, 1}})}), false, false, {0}},
      {"a speck", polyline({0, 1, 2}, {{0, 0}, {1e-4, 0}, {0, 0}}), false, false, {0}},
      {"square", unitSquare(), true, false, {0, 1, 2, 3}},
      {"loop", roundedLoop(3), true, true, {}},
      {"nearly shut in space", roundedLoop(3, 1e-4), true, true, {}},
      {"nearly shut in the plane", roundedLoop(2, 1e-4), true, true, {}, 1e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.curve.IsClosed(), c.closed);
    EXPECT_EQ(c.curve.IsPeriodic(), c.periodic);
    EXPECT_NEAR(widestGap(c.curve), c.gap, 1e-12);
    EXPECT_EQ(cornersOf(c.curve), c.corners);
  }
  // A range of one full period closes wherever it starts; a shorter one does not.
  EXPECT_TRUE(roundedLoop(3).IsPeriodic(0.5, 4.5));
  EXPECT_FALSE(roundedLoop(3).IsClosed(0.5, 4));
}

TEST(PolyCurve, MeasuresOverARange) {
  const GLIB_PP_Crv square = unitSquare();
  // The area is the integral of y dx, so a counterclockwise unit square gives -1. From 2.25 to 3.5
  // the top edge runs from x = 0.75 to 0 at y = 1, giving -0.75, and the left side adds nothing.
  EXPECT_DOUBLE_EQ(square.GetUArea(0, 4), -1);
  EXPECT_DOUBLE_EQ(square.GetUArea(2.25, 3.5), -0.75);
  EXPECT_EQ(square.GetUArea(2, 2), 0);
  // Limits in falling order are reported, but the integral is still answered, with its sign
  // turned.
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_DOUBLE_EQ(square.GetUArea(3.5, 2.25), 0.75); }, 1593));

  const auto limits = [&](double u0, double u1) {
    const auto bounds = taken(square.FindBound(u0, u1), 3);
    return pointOf({bounds[0].m_First, bounds[0].m_Second, bounds[1].m_First, bounds[1].m_Second});
  };
  EXPECT_TRUE(SamePoint(limits(0.5, 2.25), pointOf({0.5, 1, 0, 1})));
  // A range only 6e-6 wide keeps its own bounds and is not widened to those of the whole arc.
  EXPECT_TRUE(SamePoint(limits(1 + 2e-6, 1 + 8e-6), pointOf({1, 1, 2e-6, 8e-6})));
}

TEST(PolyCurve, EditsACopyWithoutTouchingItsSource) {
  const GLIB_PP_Crv source = roundedLoop(3);
  GLIB_PP_Crv curve = unitSquare();
  curve = source;
  // The interval [0, 4] becomes [1, 9] by 2u + 1, and after the reversals it starts at -9. Source
  // parameter 0.3 is thus found at -1.6, with x negated and z raised to 5. The expected points are
  // read from the source after the edits, so arcs shared between the two would show.
  curve.Reparameterize(2, 1);
  curve.Reverse();
  curve.ReverseU();
  curve.apply(VELMMorph3D(VELMPoint3D(0, 0, 5)));
  EXPECT_TRUE(curve.IsPeriodic());
  EXPECT_EQ(curve.GetInterval().m_First, -9);
  for (const double u : {0.3, 2.6}) {
    const GLIB_Point point = at(source, u);
    EXPECT_TRUE(SamePoint(at(curve, -(2 * u + 1)), pointOf({-point[0], point[1], 5})));
  }
}

TEST(PolyCurve, RefusesAReparameterizationThatIsNoIncreasingMap) {
  const GLIB_PP_Crv source = roundedLoop(3);
  const GLIB_Interval range = source.GetInterval();
  for (const auto& [a, b] : {std::pair{0.0, 1.0}, {-2.0, 0.0}, {-1.0, 3.0}, {NAN, 0.0}, {2.0, NAN}, {INFINITY, 0.0}}) {
    SCOPED_TRACE(testing::Message() << a << " u + " << b);
    GLIB_PP_Crv curve = source;
    // The init captures are needed because a lambda cannot capture structured bindings by
    // reference before C++20.
    EXPECT_TRUE(Reports(kSource, [&, a = a, b = b] { EXPECT_NE(curve.Reparameterize(a, b), 0); }));
    EXPECT_EQ(curve.GetInterval().m_First, range.m_First);
    EXPECT_EQ(curve.GetInterval().m_Second, range.m_Second);
    for (const double u : {range.m_First, 0.3, range.m_Second}) EXPECT_TRUE(SamePoint(at(curve, u), at(source, u)));
  }
}

TEST(PolyCurve, SkipsMissingArcs) {
  GLIB_PP_Arc* arcs[] = {nullptr, new GLIB_PP_Arc(bezierArc(1, 2, {{1, 1, 0}, {2, 1, 0}})), nullptr, nullptr,
                         new GLIB_PP_Arc(bezierArc(4, 5, {{4, 1, 0}, {4.5, 1, 0}, {5, 1, 0}}))};
  const GLIB_PP_Crv curve(5, arcs, 3);
  // Evaluating a copy shows that copying, too, copes with the null slots.
  for (const double u : {1.5, 4.5}) EXPECT_TRUE(SamePoint(at(GLIB_PP_Crv(curve), u), pointOf({u, 1, 0})));
  EXPECT_EQ(at(curve, 3).GetDim(), 0);
  // An empty slot counts as degree 0, so it sets the minimum but leaves the maximum to the
  // quadratic arc.
  EXPECT_EQ(curve.GetMinDegree(), 0);
  EXPECT_EQ(curve.GetMaxDegree(), 2);
  EXPECT_EQ(curve.FindBound(1, 2), nullptr);
  EXPECT_EQ(curve.GetGkBs3().degree(), 0);
  // The range runs across the empty slots, so there is no single spline for it; 4 to 5 lies within
  // one present arc and converts.
  EXPECT_EQ(curve.GetBsCrv(1.5, 4.5), nullptr);
  EXPECT_EQ(curve.GetGkBs3(4, 5).degree(), 2);
  GLIB_PP_Arc* openEnded[] = {new GLIB_PP_Arc(bezierArc(0, 1, {{0, 0, 0}, {1, 0, 0}})),
                              new GLIB_PP_Arc(bezierArc(1, 2, {{1, 0, 0}, {1, 1, 0}})), nullptr};
  const GLIB_PP_Crv lastMissing(3, openEnded, 3);
  EXPECT_EQ(lastMissing.GetBsCrv(1.5, 2.5), nullptr);
  EXPECT_EQ(lastMissing.GetGkBs3(0.5, 3).degree(), 0);
  // Stopping at 2 avoids the missing last arc, and the spline keeps the chain's parameters: 1.5 is
  // halfway up the second line.
  EXPECT_TRUE(Near(lastMissing.GetGkBs3(0.5, 2).eval(1.5).GetCoords(), VELMPoint3D(1, 0.5, 0)));
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_EQ(curve.GetArc(5), nullptr); }, 1913));
  EXPECT_TRUE(Reports(
      kSource, [] { EXPECT_TRUE(GLIB_PP_Crv(2, nullptr, 3).IsDegenerate()); }, 1265));
}

TEST(PolyCurveInversion, FindsTheCurvesOwnPointsOverUnevenSpans) {
  std::vector<GLIB_PP_Crv> curves = {polyline({0, 1, 11}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
                                     unitSquare({0, 100, 100.01, 101, 500}),
                                     polyline({0, 1, 2, 3}, {{0, 0}, {1, 0}, {1, 1}, {1, 1}})};
  for (const auto& sample : sampleCurves()) curves.emplace_back(sample.def);
  for (const GLIB_PP_Crv& curve : curves)
    for (int i = 0; i < curve.NumArcs(); ++i)
      for (const double t : {0.02, 0.25, 0.6, 1.0}) {
        const GLIB_Point point = at(curve, curve.GetArc(i)->GetMap().apply(t));
        GLIB_Point foot;
        // Points are compared instead of parameters because the last arc of the third polyline has
        // no length, so a whole range of parameters shares one point.
        EXPECT_TRUE(SamePoint(at(curve, curve.Invert(point, &foot)), point, 1e-5)) << &curve - curves.data();
        EXPECT_TRUE(SamePoint(foot, point, 1e-5));
      }
}

/// The exact circle of four rational quadratic arcs, weighted, in the plane or in space, turned and moved by `morph`.
GLIB_PP_Crv rationalCircle(int dim, double radius, const VELMMorph3D& morph) {
  // The cosine of 45 degrees, the middle weight that makes a quadratic quarter arc an exact
  // circle.
  const double w = std::sqrt(0.5);
  std::vector<GLIB_PP_Arc> arcs;
  for (int i = 0; i < 4; ++i) {
    Coords points;
    for (const auto& [x, y, weight] : {std::tuple{1.0, 0.0, 1.0}, {w, w, w}, {0.0, 1.0, 1.0}}) {
      const double c = std::cos(i * Gk_Def::VELMPI / 2), s = std::sin(i * Gk_Def::VELMPI / 2);
      // The table holds coordinates already multiplied by their weight. They are divided first,
      // since a translation is only right on Cartesian points: (w, w, w) becomes the tangent
      // corner (1, 1). The next line multiplies the weight back in.
      const VELMPoint3D point = morph.mapPosition(VELMPoint3D(c * x - s * y, s * x + c * y, 0) * radius / weight);
      points.push_back({point[0] * weight, point[1] * weight, point[2] * weight, weight});
      // The dimension includes the weight, so in the plane z goes and the weight stays last.
      if (dim == 3) points.back().erase(points.back().begin() + 2);
    }
    arcs.push_back(bezierArc(i, i + 1, points, true));
  }
  return chainOf(arcs);
}

// The tangents, the seam and the feet of rational arcs are those of their Cartesian points.
TEST(PolyCurveInversion, MeasuresARationalCurveInCartesianSpace) {
  const VELMMorph3D flat, turned(VELMMorph3D({1, 2, 3}, 0.7).affine(), {4, -5, 6}, 1);
  for (const double radius : {1e-3, 1.0, 1e4}) {
    for (const int dim : {3, 4}) {
      SCOPED_TRACE(testing::Message() << "radius " << radius << " in " << dim << " coordinates");
      const GLIB_PP_Crv circle = rationalCircle(dim, radius, dim == 3 ? flat : turned);
      EXPECT_TRUE(circle.IsPeriodic());
      // In weighted coordinates the direction of the flat unit circle at (0, 1) jumps from (-0.71,
      // 0.29, 0.29) to (-0.71, -0.29, -0.29). Only after division by the weight do the two
      // tangents agree.
      EXPECT_EQ(circle.GetG1DiscArcIndices(1e-9).size(), 0);
      for (const double u : {0.0, 0.3, 1.0, 1.7, 2.5, 3.99}) {
        const GLIB_Point weighted = at(circle, u);
        GLIB_Point cartesian(dim - 1), foot;
        for (int c = 0; c + 1 < dim; ++c) cartesian[c] = weighted[c] / weighted[dim - 1];
        EXPECT_NEAR(circle.Invert(cartesian, &foot), u, 1e-9);
        // Inversion takes the point with its weight as well as without it, and the starting guess
        // may lie past the end, as 3.99 + 0.2 does.
        EXPECT_NEAR(circle.Invert(weighted, u + 0.2, nullptr), u, 1e-9);
        GLIB_Point footInSpace(dim - 1);
        for (int c = 0; c + 1 < dim; ++c) footInSpace[c] = foot[c] / foot[dim - 1];
        EXPECT_TRUE(SamePoint(footInSpace, cartesian, 1e-9 * radius));
      }
    }
  }
}

TEST(PolyCurveInversion, StepsByTheLengthOfTheHoldingArc) {
  std::vector<double> breaks;
  Coords corners;
  for (int i = 0; i <= 40; ++i) {
    // The last arc spans 1000 in parameter but 1 in space, while the others span 1 in both. The
    // foot at x = 39.25 is therefore at 39 + 250 = 289, and steps scaled to a typical arc would be
    // far too short.
    breaks.push_back(i < 40 ? i : 1039);
    corners.push_back({static_cast<double>(i), 0});
  }
  EXPECT_NEAR(polyline(breaks, corners).Invert(pointOf({39.25, 1}), 900, nullptr), 289, 1e-9);
}

TEST(PolyCurveInversion, GuessesByTheChordAfterACornerAndSeesTheEndPoint) {
  // The middle chord of three is the top of the arch, from x = 1 to 2.
  const GLIB_PP_Arc arch = bezierArc(0, 3, {{0, 0}, {1.5, 2.25}, {3, 0}});
  // The nearest corner is (1, 1). Projecting on the chord before it gives (0.8 + 2) / 2 = 1.4, the
  // arc's guess; the chord after it gives x = 0.8, the chain's guess.
  EXPECT_NEAR(arch.GuessParam(pointOf({0.8, 2})), 1.4, 1e-12);
  EXPECT_NEAR(chainOf({arch}).GuessParam(pointOf({0.8, 2})), 0.8, 1e-12);

  // The start of the hook is nearer than the start of its last chord.
  const GLIB_PP_Crv hook = polyline({0, 1, 2, 3}, {{0, 0}, {9, 0}, {9, 1}, {0, 1}});
  // The end point is 0.1 away, the start about 1 and the last chord's start 9.1, so comparing
  // chord starts alone would lead to the wrong end.
  EXPECT_EQ(hook.Invert(pointOf({-0.1, 1}), nullptr), 3);
}

TEST(PolyCurveInversion, ClosesInOnACorner) {
  const GLIB_PP_Crv square = unitSquare({0, 1, 1.01, 11, 12});
  const GLIB_Point outside = pointOf({1.3, 1.2, 0});
  // Seen from outside the corner (1, 1), neither edge has a perpendicular foot within its length,
  // so the search has to settle on the joint itself, between spans of 0.01 and about 10.
  EXPECT_NEAR(square.Invert(outside, nullptr), 1.01, 1e-8);
  EXPECT_NEAR(square.Invert(outside, 5, nullptr), 1.01, 1e-8);
}

TEST(PolyCurveSnap, NeverTearsTheChain) {
  // One arc that starts and ends at the origin, so moving either end has to move the other too.
  const GLIB_PP_Crv teardrop = chainOf({bezierArc(0, 4, {{0, 0, 0}, {3, 1, 0}, {1, 3, 0}, {0, 0, 0}})});
  for (const GLIB_PP_Crv& source : {roundedLoop(3), unitSquare(), teardrop})
    for (const double near : {0.2, 1.5, 3.7})
      for (const double side : {-0.02, 0.02}) {
        GLIB_PP_Crv curve = source;
        // The curves lie in z = 0, so the offset of 0.01 alone keeps the target farther away than
        // the 0.005 passed to SnapTo.
        const GLIB_Point target = at(curve, near) + pointOf({side, side, 0.01});
        double u = 0;
        // With true, a target beyond the tolerance is refused: the parameter is still set, but the
        // curve stays exactly as it was. With false, the curve is bent to pass through the target.
        EXPECT_FALSE(curve.SnapTo(target, &u, 0.005, true));
        EXPECT_NEAR(u, near, 0.05);
        EXPECT_TRUE(SamePoint(at(curve, near), at(source, near), 0));

        EXPECT_TRUE(curve.SnapTo(target, &u, 0.005, false));
        EXPECT_TRUE(SamePoint(at(curve, u), target));
        EXPECT_LT(widestGap(curve), 1e-12);
      }
}

TEST(PolyCurveDump, ListsMembersCoefficientsAndEnds) {
  EXPECT_EQ(textOf([](auto& out) {
              // Coefficients print as index and value without a space, so "10.5" is number 1 with
              // value 0.5. The derivative is taken over the arc's own 0 to 1, giving 0.5 and not
              // the 0.25 per unit of the range 2 to 4.
              polyline({2, 4}, {{5}, {5.5}}).dump(out);
            }),
            "m_NumArcs\t\t: 1\nEndCond_Type\t: 1\n"
            "m_StartParam\t: 2\nm_EndParam\t\t: 4\nm_Degree\t\t: 1\nm_Dim\t\t\t: 1\nm_IsRational\t: 0\n"
            "m_pCoeffs\t\t: 05\nm_pCoeffs\t\t: 10.5\n"
            "Start Point    : 5\t\nEnd Point      : 5.5\t\n"
            "Start Point Derivative\t: 0.5\t\nEnd Point Derivative\t: 0.5\t\n\n");
}

TEST(PolyCurveDump, AppendsSamplesToFiles) {
  // Has to exist before the dumps, which are given no path and whose files are read back through
  // it.
  const ScratchFolder folder;
  const GLIB_PP_Crv curve = polyline({0, 1, 2}, {{0, 0}, {1, 0}, {1, 2}});
  curve.dump(1);
  // Writes the header without samples and adds to the file, so the first dump's text must still
  // stand before it.
  curve.dump(-1);
  const std::string head = "\nm_NumArcs\t\t: 2\nEndCond_Type\t: 1\n";
  EXPECT_EQ(folder.read("glib_pp_crv.txt"), head +
                                                "0.0000000000\t0.0000000000\n1.0000000000\t0.0000000000\n\n"
                                                "1.0000000000\t0.0000000000\n1.0000000000\t2.0000000000\n\n" +
                                                head + "\n\n");
  // The first three coordinates are printed as stored, not divided by the weight 4.
  bezierArc(0, 1, {{1, 2, 3, 4}, {0, 0, 0, 1}}, true).dump(0, nullptr);
  EXPECT_EQ(folder.read("glib_pp_arc.txt"), "1.0000000000\t2.0000000000\t3.0000000000\n");
}

}  // namespace
