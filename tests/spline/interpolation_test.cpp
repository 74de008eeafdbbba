/*
 * Checks cubic interpolation of weighted points by curves and nets, and the tridiagonal solver for
 * the equations behind it. An interpolation object holds a row of slots: a point for each break,
 * with a tangent beside it where the knot's multiplicity leaves one free. The tests fill in the
 * points, compute the tangents as derivatives, call fixTangents and only then ask for the spline,
 * which they compare with the function or definition that the data came from. Nets go through the
 * same steps once per direction.
 */
#include <velm/spline/VELMBInterpNet.h>

#include "support/edited_splines.h"
#include "support/sample_nets.h"

namespace {

// All four homogeneous coordinates, the weight included, have degree 2 at most, so a cubic spline
// can match them exactly. The false flag marks coordinates that are already multiplied by the
// weight.
VELMWeightPoint3D parabola(double t) { return {{t, 1 - t * t, 2 + t * (t - 3)}, 1 + 0.1 * t * t, false}; }

VELMWeightPoint3D biquadratic(double u, double v) {
  return {{u + v * v, u * u * v, u * u * v * v - u * v}, 1 + 0.1 * u * u + v * v, false};
}

TEST(TridiagonalSystem, HoldsTheBasisValuesAtTheKnots) {
  // The five rows belong to the slots point, tangent, point, tangent, point. A tangent's row is 0
  // 1 0 because its slot already holds a control point, while at the single knot 1 the three cubic
  // basis functions have the values 1/4, 1/2 and 1/4.
  const Gk_TriDiagSys system(partitionOf(3, {{0, 3}, {1, 1}, {2, 3}}), false);
  EXPECT_EQ(textOf([&](auto& out) { system.debug(out); }),
            "0 1 0\n0 1 0\n      0.25 0.5 0.25\n            0 1 0\n                  0 1 0\n");
}

TEST(TridiagonalSystem, SolvingUndoesTheProduct) {
  Gk_TriDiagSys system;
  VELMPolygonWeight3D x;
  // Each pass adds one equation, so the sizes 1 to 6 are all solved, including those too small for
  // a periodic row to have two distinct neighbours. The diagonal outweighs the other entries: at n
  // = 6 it is 3.8 against 1.8 and -1.4.
  for (int n = 1; n <= 6; ++n) {
    system.addEquation(0.3 * n, 5 - 0.2 * n, 1 - 0.4 * n);
    x.add(parabola(n));
    for (const bool periodic : {false, true}) {
      const VELMPolygonWeight3D b = Gk_TriDiagSys::multiply(system, x, periodic);
      EXPECT_TRUE(Gk_TriDiagSys::solve(system, b, periodic).IsWithinTolerance(x, 1e-12)) << n << " " << periodic;
    }
  }
  // In a periodic product the left neighbour of row 0 is the last unknown. Row 0 was added with n
  // = 1, hence 0.3, 4.8 and 0.6.
  EXPECT_TRUE(Near(Gk_TriDiagSys::multiply(system, x, true)[0], x[5] * 0.3 + x[0] * 4.8 + x[1] * 0.6));

  Gk_TriDiagSys singular;
  singular.addEquation(0, 0, 0);
  EXPECT_THROW(Gk_TriDiagSys::solve(singular, VELMPolygonWeight3D(1), false), Gk_Exception);
  // Six right-hand sides against one equation are reported and give an empty result. As the system
  // is also singular, the sizes have to be compared before the elimination, which would throw.
  EXPECT_TRUE(Reports("gk_tridiagsys", [&] { EXPECT_EQ(Gk_TriDiagSys::solve(singular, x, false).size(), 0); }));
}

TEST(Interpolation, LaysOutPointsAndTangents) {
  // A triple knot has a tangent slot on both sides of its point, a double knot one before it and a
  // single knot none; the ends have just the inner one. The point at 4 thus sits in slot 6 with
  // tangents in 5 and 7, and the 12 knots make 10 slots.
  const Gk_InterpPartition knots(partitionOf(3, {{0, 3}, {1, 2}, {3, 1}, {4, 3}, {6, 3}}), false);
  std::string layout;
  for (int i = 0; i < knots.pointCount(); ++i)
    layout +=
        (knots.hasMinusTangent(i) ? " -" : " ") + std::to_string(knots.slot(i)) + (knots.hasPlusTangent(i) ? "+" : "");
  EXPECT_EQ(layout, " 0+ -3 4 -6+ -9");
  EXPECT_EQ(knots.slotCount(), 10);
}

TEST(Interpolation, EstimatedTangentsReproduceAParabolaInEitherOrientation) {
  for (const double sign : {1, -1}) {
    const Gk_Partition knots = partitionOf(3, {{0, 3}, {0.5, 1}, {1, 2}, {3, 1}, {4, 3}, {6, 1}, {6.5, 3}});
    VELMBInterpWeightPoint3D interp(knots, VELMPolygonWeight3D(knots.n_knots() - 2), false, false);
    // The map comes before the points are set. paramValue then gives the parameters in their new
    // order, so index and data agree in both orientations.
    interp.apply(Gk_LinMap(sign, 0));
    for (int i = 0; i < knots.n_brk(); ++i) interp.iPoint(i) = parabola(interp.paramValue(i));
    for (int i = 0; i < knots.n_brk(); ++i) {
      if (interp.hasMinusTangent(i)) interp.computeMinusTangent(i);
      if (interp.hasPlusTangent(i)) interp.computePlusTangent(i);
    }
    // fixTangents turns the derivatives into control points within the same slots, so they are
    // copied first for the comparison after unFixTangents.
    const VELMPolygonWeight3D derivatives = interp.interpolationPoints().Copy();
    interp.fixTangents();
    const VELMBSplineDef3D curve = interp.bspline();
    for (double t = 0; t <= 6.5; t += 0.125) EXPECT_TRUE(Near(curve.eval(sign * t), parabola(sign * t))) << sign * t;
    interp.unFixTangents();
    EXPECT_TRUE(interp.interpolationPoints().IsWithinTolerance(derivatives, 1e-12));
  }
}

TEST(Interpolation, TwoPointsGiveTheChord) {
  const VELMWeightPoint2D from({1, 2}, 1, true), to({4, 8}, 1, true);
  VELMBInterpWeightPoint2D interp(partitionOf(3, {{1, 3}, {3, 3}}), {from, {}, {}, to}, false, false);
  interp.computeBeginTangent();
  interp.computeEndTangent();
  interp.fixTangents();
  // Six times the slots less `once`, over 5, gives the slots back only if `once` keeps its values
  // while `interp` is multiplied.
  const VELMBInterpWeightPoint2D once = interp.Copy();
  ((interp *= 6) -= once) /= 5;
  EXPECT_TRUE(Near(interp.bspline().eval(1.5), from * 0.75 + to * 0.25));
}

TEST(Interpolation, GivesADefinitionBackAlsoWhenReversed) {
  std::vector<SampleCurve> curves = sampleCurves();
  // Of the knots 0 0 1 2 4 5 5 a cubic's domain spans only 1 to 4, so the double end knots lie
  // outside it.
  curves.push_back({"double first knot", curveAlongX(3, {{0, 2}, {1, 1}, {2, 1}, {4, 1}, {5, 2}}, {0, 1, 3, 7, 8})});
  for (const auto& [name, def] : curves) {
    if (def.degree() != 3) continue;
    SCOPED_TRACE(name);
    const VELMBSplineDef3D original = def.Copy();
    VELMBInterpWeightPoint3D interp(def);
    for (int i = 0; i < interp.knots().pointCount(); ++i)
      EXPECT_TRUE(Near(interp.iPoint(i), def.eval(interp.paramValue(i))));
    // Taken before the map below and compared after it, so that a result still tied to the storage
    // of `interp` would show.
    const VELMBSplineDef3D back = interp.bspline();
    EXPECT_EQ(back.isPeriodic(), def.isPeriodic());

    interp.apply(Gk_LinMap(-2, 1));
    VELMBSplineDef3D mapped = original.Copy();
    mapped.apply(Gk_LinMap(-2, 1));
    EXPECT_TRUE(SameCurve(interp.Copy().bspline(), mapped, 1e-12));
    EXPECT_TRUE(SameCurve(back, original, 1e-12));
    EXPECT_TRUE(SameCurve(def, original, 0));
  }
}

// The gaps across the seam of a periodic direction, in the point and in the first two derivatives.
std::vector<double> seamGaps(const VELMBSplineDef3D& def) {
  const auto low = def.evalDeriv(def.domain().low(), 2), high = def.evalDeriv(def.domain().high(), 2);
  return {low[0].DistanceTo(high[0]), low[1].DistanceTo(high[1]), low[2].DistanceTo(high[2])};
}

// Whether `edited` meets itself at the seam as well as `original` does: always in the point, and where `original` is
// smooth there in the first two derivatives too.
testing::AssertionResult KeepsTheSeam(const VELMBSplineDef3D& edited, const VELMBSplineDef3D& original) {
  if (!edited.isPeriodic()) return testing::AssertionFailure() << "not periodic";
  const std::vector<double> before = seamGaps(original), after = seamGaps(edited);
  // Derivatives count only where the original was smooth: gaps of 0, 0.3 and 5 before the edit
  // leave just the point to test. The negated comparison makes a NaN gap fail too.
  for (int k = 0; k < 3; ++k)
    if ((k == 0 || before[k] < 1e-9) && !(after[k] < 1e-9))
      return testing::AssertionFailure() << "derivative " << k << " parts by " << after[k];
  return testing::AssertionSuccess();
}

TEST(Interpolation, AnEditedPeriodicCurveStaysPeriodic) {
  std::vector<SampleCurve> curves = closedCurves();
  Breaks uniform;
  for (int t = -3; t <= 7; ++t) uniform.emplace_back(t, 1);
  curves.push_back({"uniform", curveAlongX(3, uniform, {0, 5, 1, 4, 2, 6, 0, 5, 1}, true)});
  // Single knots from -3 to 7 give a cubic the domain -1 to 5. With a period of 6, control points
  // 2 and 8 are the same point and have to move together.
  curves.back().def.controlPoint(2) += VELMWeightPoint3D({0, 3, 1}, 0, false);
  curves.back().def.controlPoint(8) += VELMWeightPoint3D({0, 3, 1}, 0, false);
  for (const auto& [name, def] : curves) {
    if (def.degree() != 3) continue;
    const VELMBInterpWeightPoint3D original(def);
    const int count = original.knots().pointCount();
    // The last point is the first one again, a period later, so it is neither edited nor compared
    // below.
    for (int k = 0; k + 1 < count; ++k) {
      SCOPED_TRACE(name + ", point " + std::to_string(k));
      VELMBInterpWeightPoint3D interp = original.Copy();
      interp.iPoint(k) += VELMWeightPoint3D({0.5, -0.25, 0.75}, 0, false);
      const VELMBSplineDef3D edited = interp.bspline();
      EXPECT_TRUE(KeepsTheSeam(edited, def));
      for (int i = 0; i + 1 < count; ++i) EXPECT_TRUE(Near(edited.eval(interp.paramValue(i)), interp.iPoint(i))) << i;
    }
  }
}

TEST(NetInterpolation, AnEditedPeriodicNetStaysPeriodic) {
  for (const auto& [name, def] : sampleNets()) {
    if (def.uDegree() != 3 || def.vDegree() != 3 || !(def.isUPeriodic() || def.isVPeriodic())) continue;
    const VELMBInterpNetWeightPoint3D original(def);
    for (const auto& [i, j] : {std::pair{0, 0}, {1, 2}, {2, 1}}) {
      SCOPED_TRACE(name + ", point " + std::to_string(i) + ", " + std::to_string(j));
      VELMBInterpNetWeightPoint3D interp = original.Copy();
      interp.iPoint(i, j) += VELMWeightPoint3D({0.5, -0.25, 0.75}, 0, false);
      const VELMBSplineNetDef3D edited = interp.bsplineNet();
      ASSERT_TRUE(edited.isWellFormed());
      EXPECT_TRUE(Near(edited.eval({interp.uKnots().paramValue(i), interp.vKnots().paramValue(j)}), interp.iPoint(i, j),
                       1e-12));
      // Each curve across the periodic direction keeps its seam, and so does each along it.
      for (const double f : {0.0, 0.35, 1.0}) {
        const double u = def.span().uDomain().locate(f), v = def.span().vDomain().locate(f);
        if (def.isUPeriodic()) {
          // Evaluating each row of the net at v gives the control points of the curve that runs in
          // u at this v, so the seam check for curves applies to it.
          VELMPolygonWeight3D column, originalColumn;
          for (int r = 0; r < edited.uSize(); ++r) {
            column.add(VELMBSplineDef3D(edited.vKnots(), edited.controlNet()[r], false).eval(v));
            originalColumn.add(VELMBSplineDef3D(def.vKnots(), def.controlNet()[r], false).eval(v));
          }
          EXPECT_TRUE(KeepsTheSeam({edited.uKnots(), column, true}, {def.uKnots(), originalColumn, true})) << "u";
        }
        if (def.isVPeriodic()) {
          VELMPolygonWeight3D row, originalRow;
          for (int c = 0; c < edited.vSize(); ++c) {
            row.add(VELMBSplineDef3D(edited.uKnots(), edited.controlNet().column(c), false).eval(u));
            originalRow.add(VELMBSplineDef3D(def.uKnots(), def.controlNet().column(c), false).eval(u));
          }
          EXPECT_TRUE(KeepsTheSeam({edited.vKnots(), row, true}, {def.vKnots(), originalRow, true})) << "v";
        }
      }
    }
  }
}

TEST(Interpolation, RefusesWhatDoesNotFit) {
  // The first has the wrong degree, the second has 3 control points where its 6 knots need 4, and
  // the third claims a multiplicity so large that it must be refused before anything is sized by
  // it.
  const VELMBSplineDef3D unfit[] = {curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1, 2}),
                                    curveAlongX(3, {{0, 3}, {1, 3}}, {0, 1, 2}),
                                    curveAlongX(3, {{0, 3}, {1, 1 << 30}, {2, 3}}, {0, 1, 2, 3})};
  for (const VELMBSplineDef3D& def : unfit) {
    EXPECT_TRUE(Reports("VELMBInterp", [&] { EXPECT_EQ(VELMBInterpWeightPoint3D(def).knots().n_brk(), 0); }));
    VELMBInterpWeightPoint3D interp(def.knots(), def.controlPoints(), false, false);
    EXPECT_TRUE(Reports("VELMBInterp", [&] { interp.computeEndTangent(); }));
    EXPECT_TRUE(Reports("VELMBInterp", [&] { interp.fixTangents(); }));
    EXPECT_TRUE(Reports("VELMBInterp", [&] { EXPECT_EQ(interp.bspline().degree(), 0); }));
  }
  const Gk_Partition knots = partitionOf(3, {{0, 3}, {1, 3}});
  const VELMBInterpNetWeightPoint3D tooSmall(knots, knots, VELMPolygonNetWeight3D(4, 3), false, false);
  EXPECT_TRUE(Reports("VELMBInterpNet", [&] { EXPECT_EQ(tooSmall.bsplineNet().uSize(), 0); }));
  // This relies on the first sample net being one that the interpolation refuses, so the order of
  // the sample nets matters here.
  EXPECT_TRUE(
      Reports("VELMBInterpNet", [] { EXPECT_EQ(VELMBInterpNetWeightPoint3D(sampleNets()[0].def).uDegree(), 0); }));
}

TEST(NetInterpolation, ReproducesBiquadraticData) {
  const Gk_Partition u = partitionOf(3, {{0, 3}, {0.2, 1}, {1, 3}, {1.5, 1}, {2, 3}});
  const Gk_Partition v = partitionOf(3, {{-1, 3}, {0, 1}, {0.5, 2}, {1, 3}});
  VELMBInterpNetWeightPoint3D interp(u, v, VELMPolygonNetWeight3D(9, 7), false, false);
  for (int i = 0; i < u.n_brk(); ++i)
    for (int j = 0; j < v.n_brk(); ++j) interp.iPoint(i, j) = biquadratic(u.brk(i), v.brk(j));
  for (const bool inU : {true, false}) {
    interp.computeBeginTangent(inU);
    // Break 2 is a triple knot in u but a double one in v, so it has a minus tangent in both
    // directions and a plus tangent in u only.
    interp.computeMinusTangent(inU, 2);
    if (inU) interp.computePlusTangent(inU, 2);
    interp.computeEndTangent(inU);
  }
  // At u = 1, v = 0.5 the derivative in u is (1, 2uv, 2uv² - v) = (1, 1, 0) with weight 0.2u =
  // 0.2. The west tangent is the derivative in v and the north-west one the mixed derivative (0,
  // 2u, 4uv - 1) = (0, 2, 1). They must be read before fixTangents.
  EXPECT_TRUE(Near(interp.southTangent(2, 2), VELMWeightPoint3D({1, 1, 0}, 0.2, false)));
  EXPECT_TRUE(Near(interp.westTangent(2, 2), VELMWeightPoint3D({1, 1, 0}, 1, false)));
  EXPECT_TRUE(Near(interp.northWestTangent(2, 2), VELMWeightPoint3D({0, 2, 1}, 0, false)));

  for (const bool inU : {true, false}) interp.fixTangents(inU);
  const VELMBSplineNetDef3D def = interp.bsplineNet();
  for (double s = 0; s <= 2; s += 0.125)
    for (double t = -1; t <= 1; t += 0.125) EXPECT_TRUE(Near(def.eval({s, t}), biquadratic(s, t)));
}

TEST(NetInterpolation, GivesADefinitionBackUnderEveryKindOfMap) {
  const Gk_BiLinMap maps[] = {{}, {{2, 1}, {-4, 3}, false}, {{2, 1}, {-4, 3}, true}, {{-1, 1}, {3, 0}, true}};
  for (const auto& [name, def] : sampleNets()) {
    if (def.uDegree() != 3 || def.vDegree() != 3) continue;
    SCOPED_TRACE(name);
    for (const Gk_BiLinMap& map : maps) {
      VELMBInterpNetWeightPoint3D interp(def);
      interp.apply(map);
      const VELMBSplineNetDef3D back = interp.Copy().bsplineNet(), expected = def.Copy().apply(map);
      EXPECT_TRUE(SameSurface(back, expected, 1e-11));
      EXPECT_EQ(back.isUPeriodic(), expected.isUPeriodic());
      EXPECT_EQ(back.isVPeriodic(), expected.isVPeriodic());
    }
  }
}

TEST(Interpolation, DumpsItsKnotsAndEverySlotOneStepIn) {
  // The dump shows homogeneous coordinates: (4, 8) with weight 2 and the true flag prints as (8,
  // 16, 2), and unset tangent slots print as zeros.
  const VELMBInterpWeightPoint2D interp(
      partitionOf(3, {{1, 3}, {3, 3}}),
      {VELMWeightPoint2D({1, 2}, 1, true), {}, {}, VELMWeightPoint2D({4, 8}, 2, true)}, false, false);
  EXPECT_EQ(textOf([&](auto& out) { interp.dump(out); }),
            "Gk_BInterp :\n  #Gk_Partition : 2\n#     1 3\n#     3 3\n\n"
            "#  VELMPolygonWeight2D : 4\n    (1, 2, 1)\n    (0, 0, 0)\n    (0, 0, 0)\n    (8, 16, 2)\n");
}

TEST(NetInterpolation, Dumps) {
  const VELMBInterpNetWeightPoint3D interp(VELMBInterpPolygonWeight3D(), true, Gk_Partition());
  EXPECT_EQ(textOf([&](auto& out) { interp.dump(out); }),
            "Gk_BInterpNet :\n  Periodicity : 1\n  #Gk_Partition : 0\n\n"
            "  Gk_BInterp :\n    #Gk_Partition : 0\n\n#    VELMPolygonNetWeight3D : 0\n");
}

}  // namespace
