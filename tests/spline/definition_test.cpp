/*
 * Checks evaluation, derivatives and edits of curve and net definitions against references
 * computed another way: the basis recursion, central differences, the evaluator in the exact
 * namespace, or values worked out by hand. The random cases use fixed seeds, so an added draw
 * changes the cases that follow it. Several tests split a multiple knot by a gap of about 1e-11
 * and evaluate close beside it, where choosing the wrong interval shows up strongly. Others cover
 * periodic seams, data that must be refused, the dump text and the allocation counter.
 */
#include <numeric>
#include <random>

#include <velm/spline/VELMBSplineNetDef.h>

#include "support/edited_splines.h"
#include "support/exact_spline.h"
#include "support/sample_nets.h"

namespace {

// The textbook recursion, over the full knot vector.
double basisByRecursion(const VELMDynamicArray<double>& knots, int i, int degree, double t) {
  // Intervals are half-open, so at a multiple knot just one holds t. At the last knot none does
  // and every basis function is 0, so callers must stay below it.
  if (degree == 0) return knots[i] <= t && t < knots[i + 1] ? 1 : 0;
  const auto rising = [&](int k) {
    // An empty support gives 0 instead of 0 / 0. The factor 1 - rising(i + 1) is then 1, but it
    // multiplies a lower basis function over the same empty range, which is 0.
    return knots[k + degree] > knots[k] ? (t - knots[k]) / (knots[k + degree] - knots[k]) : 0;
  };
  return rising(i) * basisByRecursion(knots, i, degree - 1, t) +
         (1 - rising(i + 1)) * basisByRecursion(knots, i + 1, degree - 1, t);
}

TEST(Definition, EvaluatesAsTheRecursionAndItsDifferences) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    for (const double f : {0.013, 0.41, 0.93}) {
      const double t = def.domain().locate(f), h = 1e-6;
      VELMWeightPoint3D expected;
      for (int i = 0; i < def.controlPoints().size(); ++i)
        expected += def.controlPoint(i) * basisByRecursion(def.knots().knotList(true), i, def.degree(), t);
      EXPECT_TRUE(Near(def.eval(t), expected));
      const auto at = def.evalDeriv(t, 4), before = def.evalDeriv(t - h, 4), after = def.evalDeriv(t + h, 4);
      EXPECT_TRUE(Near(at[0], expected));
      // Order k is compared with the central difference of order k - 1, under a bound that grows
      // with the length of the derivative.
      for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(Near(at[k], (after[k - 1] - before[k - 1]) / (2 * h), 1e-6 * (1 + at[k].Length()))) << k;
    }
    if (def.isPeriodic()) {
      EXPECT_TRUE(Near(def.eval(def.domain().low()), def.eval(def.domain().high())));
    }
  }
}

// A curve of about 100 in size, of random degree and weights far from 1, whose domain [offset, offset + length] holds a
// multiple knot written with rounding noise: the breaks (b, p - 1) and (b + gap, 1), with a gap below the tolerance.
struct NoisyKnotCurve {
  VELMBSplineDef3D def;
  double noisyBreak;
  double gap;
};

NoisyKnotCurve noisyKnotCurve(std::mt19937& random, double offset, double length) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int degree = 1 + static_cast<int>(random() % 9);
  const bool clamped = random() % 2 == 0;
  // The gap lies between 1e-11 and 9e-11. Doubles near 1e4 are about 1.8e-12 apart, so the two
  // breaks stay distinct even at that offset.
  const double gap = (1 + 8 * unit(random)) * 1e-11, noisy = offset + length * (0.3 + 0.4 * unit(random));
  Breaks breaks;
  const auto add = [&](double value, int multiplicity) { breaks.emplace_back(value, multiplicity); };
  if (clamped) {
    add(offset, degree);
  } else {
    for (int i = degree; i > 0; --i) add(offset - i * length / 7, 1);
    add(offset, 1);
  }
  add(offset + 0.17 * length, 1);
  // Degree 1 would give multiplicity 0, so it is raised to 1. From degree 2 on, the two breaks
  // together have multiplicity p, one full multiple knot split by the gap.
  add(noisy, std::max(degree - 1, 1));
  add(noisy + gap, 1);
  add(offset + 0.85 * length, 1);
  if (clamped) {
    add(offset + length, degree);
  } else {
    add(offset + length, 1);
    for (int i = 1; i <= degree; ++i) add(offset + length + i * length / 7, 1);
  }
  const Gk_Partition knots = partitionOf(degree, breaks);
  VELMPolygonWeight3D points;
  // The partition leaves out the outermost knot at each end, hence this count: 4 knots at degree 2
  // carry 4 - 2 + 1 = 3 points.
  for (int i = 0; i < knots.n_knots() - degree + 1; ++i) {
    const VELMPoint3D place(100 * unit(random) - 50, 100 * unit(random) - 50, 100 * unit(random) - 50);
    points.add(VELMWeightPoint3D(place, std::pow(10.0, 4 * unit(random) - 2), true));
  }
  return {{knots, points, false}, noisy, gap};
}

TEST(Definition, EvaluatesBesideBreaksCloserThanTheTolerance) {
  std::mt19937 random(13);
  for (const auto& [offset, length] : {std::pair{0.0, 1.0}, {0.0, 1e-3}, {1e4, 1.0}, {-3.0, 1e4}}) {
    for (int round = 0; round < 40; ++round) {
      const auto [def, noisy, gap] = noisyKnotCurve(random, offset, length);
      SCOPED_TRACE(testing::Message() << "degree " << def.degree() << ", break " << noisy << " + " << gap);
      const exact::Knots knots = exact::knotsOf(def.knots());
      const std::vector<exact::Point4> points = exact::pointsOf(def);
      for (const double t : {noisy - 6 * gap, noisy - gap / 2, noisy - 1e-13 * length, noisy, noisy + gap / 3,
                             noisy + gap - 1e-13 * length, noisy + gap, noisy + 2 * gap, noisy + gap + 1e-10}) {
        const exact::Point4 at = exact::curve(knots, def.degree(), points, t, 0);
        EXPECT_TRUE(Near(def.eval(t).GetCoords(), exact::position(at), 1e-8 * 100)) << t;
        const auto derivatives = def.evalDeriv(t, 1);
        const VELMPoint3D tangent = exact::tangent(at, exact::curve(knots, def.degree(), points, t, 1));
        // evalDeriv differentiates the weighted curve, so both sides go through exact::tangent to
        // compare tangents of the position.
        const VELMPoint3D actual =
            exact::tangent(exact::homogeneous(derivatives[0]), exact::homogeneous(derivatives[1]));
        // The bound is relative because tangents can be huge: at degree 1, a step of 100 across a
        // gap of 1e-11 gives a length of about 1e13.
        EXPECT_TRUE(Near(actual, tangent, 1e-4 * tangent.Length())) << t;
      }
    }
  }
}

TEST(NetDefinition, EvaluatesBesideBreaksCloserThanTheTolerance) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 30; ++round) {
    // Only the knots and point counts of these curves are used; the net gets points of its own.
    // The smallest step taken in v, v.gap / 4, is at least 2.5e-12, which doubles near 1e4 can
    // still resolve.
    const NoisyKnotCurve u = noisyKnotCurve(random, 0, 1), v = noisyKnotCurve(random, 1e4, 1e-3);
    const int rows = u.def.controlPoints().size(), columns = v.def.controlPoints().size();
    VELMPolygonNetWeight3D net(rows, columns);
    std::vector<std::vector<exact::Point4>> points(rows);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const VELMPoint3D place(100 * unit(random), 100 * unit(random), 100 * unit(random));
        net[i][j] = VELMWeightPoint3D(place, 0.05 + 20 * unit(random), true);
        points[i].push_back(exact::homogeneous(net[i][j]));
      }
    }
    const VELMBSplineNetDef3D def(u.def.knots(), v.def.knots(), net, false, false, VELMBSplineNetDef3D::NoPole,
                                  VELMBSplineNetDef3D::NoPole, false);
    SCOPED_TRACE(testing::Message() << "degrees " << u.def.degree() << ", " << v.def.degree());
    const exact::Knots uKnots = exact::knotsOf(def.uKnots()), vKnots = exact::knotsOf(def.vKnots());
    for (const double s : {u.noisyBreak - 5 * u.gap, u.noisyBreak + u.gap / 2, u.noisyBreak + u.gap}) {
      for (const double t : {v.noisyBreak - 3 * v.gap, v.noisyBreak - v.gap / 4, v.noisyBreak + v.gap / 2}) {
        std::vector<exact::Point4> across;
        // Evaluates each row in v, then uses the results as control points of one curve in u. They
        // must stay weighted between the two steps, or the weights would be lost.
        for (int i = 0; i < rows; ++i) across.push_back(exact::curve(vKnots, def.vDegree(), points[i], t, 0));
        const exact::Point4 expected = exact::curve(uKnots, def.uDegree(), across, s, 0);
        EXPECT_TRUE(Near(def.eval(VELMPoint2D(s, t)).GetCoords(), exact::position(expected), 1e-8 * 100))
            << s << ", " << t;
      }
    }
  }
}

// Curves of random degree and weights far from 1 whose first or last interval is a multiple knot written with rounding
// noise, shorter than the tolerance: a parameter within the tolerance beyond that end of the domain is at the end,
// in the point and the tangent, as the exact evaluator gives them there, and not on that interval's extrapolation.
TEST(Definition, EvaluatesAHairBeyondAnEndIntervalShorterThanTheTolerance) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const auto& [offset, length] : {std::pair{0.0, 1.0}, {0.0, 1e-3}, {1e4, 1.0}, {-3.0, 1e4}}) {
    for (int round = 0; round < 40; ++round) {
      // The degree starts at 2 because the noisy break has multiplicity degree - 1, which must not
      // be 0.
      const int degree = 2 + static_cast<int>(random() % 8);
      // Four successive rounds cover clamped and unclamped knots with the short interval at the
      // start, then both with it at the end.
      const bool clamped = round % 2 == 0, atStart = round % 4 < 2;
      const double gap = (1 + 8 * unit(random)) * 1e-11, low = offset, high = offset + length;
      Breaks breaks;
      const auto add = [&](double value, int multiplicity) { breaks.emplace_back(value, multiplicity); };
      // With degree - 1 knots before it, low is the knot at which the domain of an unclamped curve
      // starts.
      for (int i = degree - 1; i > 0 && !clamped; --i) add(low - i * length / 7, 1);
      add(low, clamped ? degree : 1);
      if (atStart) add(low + gap, degree - 1);
      add(low + 0.4 * length, 1);
      if (!atStart) add(high - gap, degree - 1);
      add(high, clamped ? degree : 1);
      for (int i = 1; i < degree && !clamped; ++i) add(high + i * length / 7, 1);
      const Gk_Partition knots = partitionOf(degree, breaks);
      VELMPolygonWeight3D points;
      for (int i = 0; i < knots.n_knots() - degree + 1; ++i) {
        const VELMPoint3D place(100 * unit(random) - 50, 100 * unit(random) - 50, 100 * unit(random) - 50);
        points.add(VELMWeightPoint3D(place, std::pow(10.0, 4 * unit(random) - 2), true));
      }
      const VELMBSplineDef3D def(knots, points, false);
      const double end = atStart ? low : high, outward = atStart ? -1 : 1;
      SCOPED_TRACE(testing::Message() << "degree " << degree << (clamped ? ", clamped" : ", unclamped") << ", gap "
                                      << gap << (atStart ? " at the start of " : " at the end of ") << low << " + "
                                      << length);
      // The half-open recursion holds the end when another interval follows it in the full knots.
      const exact::Knots full = exact::knotsOf(knots);
      // At a clamped high end the recursion gives zero, so the last control point, which the curve
      // reaches there, is the expected value, and the tangent is not compared.
      const bool exactAtEnd = atStart || !clamped;
      const exact::Point4 at = exact::curve(full, degree, exact::pointsOf(def), end, 0);
      const VELMPoint3D point = exactAtEnd ? exact::position(at) : points[points.size() - 1].GetCoords();
      // The distance may be nine times the length of the end interval. Extending that interval's
      // polynomial so far would throw a curve of high degree well off, so the expected value is
      // the one at the end for every distance.
      for (const double beyond : {0.0, 4e-16 * (1 + std::abs(end)), 1e-11, 0.5e-10, 0.9e-10}) {
        const double t = end + outward * beyond;
        EXPECT_TRUE(Near(def.eval(t).GetCoords(), point, 1e-8 * 100)) << beyond;
        if (!exactAtEnd) continue;
        const auto derivatives = def.evalDeriv(t, 1);
        const VELMPoint3D tangent = exact::tangent(at, exact::curve(full, degree, exact::pointsOf(def), end, 1));
        EXPECT_TRUE(Near(exact::tangent(exact::homogeneous(derivatives[0]), exact::homogeneous(derivatives[1])),
                         tangent, 1e-4 * tangent.Length()))
            << beyond;
      }
    }
  }
}

// The gap between the two ends of a closed curve, in the point and in the first two derivatives.
std::vector<double> seamGaps(const VELMBSplineDef3D& def) {
  const auto low = def.evalDeriv(def.domain().low(), 2), high = def.evalDeriv(def.domain().high(), 2);
  return {low[0].DistanceTo(high[0]), low[1].DistanceTo(high[1]), low[2].DistanceTo(high[2])};
}

TEST(Definition, AnAdjustmentKeepsAPeriodicSeamAsItWas) {
  std::mt19937 random(6);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const auto& [name, def] : closedCurves()) {
    // Covers the seam itself, places beside it and one away from it. Near the seam, moving a
    // control point without its copy would open the curve.
    for (const double f : {0.0, 1e-3, 0.37, 0.999, 1.0}) {
      SCOPED_TRACE(name + " at " + std::to_string(f));
      const double t = def.domain().locate(f);
      const VELMWeightPoint3D shift({unit(random), unit(random), unit(random)}, 0, false);
      VELMBSplineDef3D adjusted = def.Copy();
      adjusted.adjustError(t, shift);
      EXPECT_TRUE(Near(adjusted.eval(t), def.eval(t) + shift, 1e-12 * (1 + def.eval(t).Length())));
      const std::vector<double> before = seamGaps(def), after = seamGaps(adjusted);
      // The ends still meet, and where the curve was smooth across the seam it still is.
      EXPECT_NEAR(after[0], before[0], 1e-12);
      // A derivative that already jumped by more than 1e-9 is exempt; one that matched across the
      // seam must still match.
      for (int k = 1; k < 3; ++k) EXPECT_TRUE(before[k] > 1e-9 || after[k] < 1e-9) << "derivative " << k;
    }
  }
}

TEST(NetDefinition, AnAdjustmentKeepsAPeriodicSeamAsItWas) {
  for (const auto& [name, def] : sampleNets()) {
    if (!def.isUPeriodic() && !def.isVPeriodic()) continue;
    const Gk_Span span = def.span();
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {0.37, 0.61}, {1.0, 0.999}}) {
      SCOPED_TRACE(name + " at " + std::to_string(u) + ", " + std::to_string(v));
      const VELMPoint2D uv(span.uDomain().locate(u), span.vDomain().locate(v));
      const VELMWeightPoint3D shift({0.3, -0.2, 0.1}, 0, false);
      VELMBSplineNetDef3D adjusted = def.Copy();
      adjusted.adjustError(uv, shift);
      EXPECT_TRUE(Near(adjusted.eval(uv), def.eval(uv) + shift, 1e-12 * (1 + def.eval(uv).Length())));
      for (const double f : {0.0, 0.3, 0.8, 1.0}) {
        // The gap is compared with its earlier value, at several places along the seam, because an
        // adjustment at one uv moves a whole stretch of the net.
        const auto gap = [](const VELMBSplineNetDef3D& net, const VELMPoint2D& a, const VELMPoint2D& b) {
          return net.eval(a).DistanceTo(net.eval(b));
        };
        const Gk_Domain& du = span.uDomain();
        const Gk_Domain& dv = span.vDomain();
        if (def.isUPeriodic()) {
          const VELMPoint2D a(du.low(), dv.locate(f)), b(du.high(), dv.locate(f));
          EXPECT_NEAR(gap(adjusted, a, b), gap(def, a, b), 1e-12) << "across u at " << f;
        }
        if (def.isVPeriodic()) {
          const VELMPoint2D a(du.locate(f), dv.low()), b(du.locate(f), dv.high());
          EXPECT_NEAR(gap(adjusted, a, b), gap(def, a, b), 1e-12) << "across v at " << f;
        }
      }
    }
  }
}

TEST(Definition, ExtrapolatesJustBelowAnUnclampedStart) {
  // The points 0, 2, 6 are the products 0 * 1, 1 * 2, 2 * 3 of neighbouring knots, so the curve is
  // x = t * t on the domain [1, 2]. At 1 - 1e-9 that is 1 - 2e-9 to first order, while holding the
  // parameter at the start would give 1 and fail.
  const VELMBSplineDef3D def = curveAlongX(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {0, 2, 6});
  EXPECT_NEAR(def.eval(1 - 1e-9)[0], 1 - 2e-9, 1e-14);
}

TEST(Definition, FollowsADecreasingMapAndAnAdjustment) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const double t = def.domain().locate(0.3);
    VELMBSplineDef3D edited = def.Copy();
    // Maps t to 1 - 2 * t, which reverses the direction of the parameter; the adjustment below is
    // then given in the new parameter.
    edited.apply(Gk_LinMap(-2, 1));
    EXPECT_TRUE(Near(edited.eval(1 - 2 * t), def.eval(t)));
    const VELMWeightPoint3D shift({1, 2, 3}, 0, false);
    edited.adjustError(1 - 2 * t, shift);
    EXPECT_TRUE(Near(edited.eval(1 - 2 * t), def.eval(t) + shift));
  }
}

TEST(Definition, RawArraysHaveTheirWeightsMultipliedIn) {
  // A quarter of the unit circle. If the middle point (1, 1) were stored without being multiplied
  // by its weight, the curve at 0.5 would lie about 1.24 from the origin instead of 1.
  const double coords[] = {1, 0, 0, 1, 1, 0, 0, 1, 0}, knots[] = {0, 0, 0, 1, 1, 1}, weights[] = {1, std::sqrt(0.5), 1};
  const VELMBSplineDef3D arc(2, 3, coords, 6, knots, weights, false);
  EXPECT_NEAR(arc.eval(0.3).GetCoords().Length(), 1, 1e-15);
  EXPECT_FALSE(VELMBSplineDef3D(2, 3, coords, 6, knots, nullptr, false).isRational());

  // Equal weights of 2 trace the same curve as no weights, yet the definition still counts as
  // rational.
  const double twos[] = {2, 2, 2};
  const VELMBSplineDef3D heavy(2, 3, coords, 6, knots, twos, false);
  EXPECT_TRUE(heavy.isRational() && !flattened(heavy).isRational());
}

TEST(Definition, UnsoundDataThrowsInsteadOfReadingOutside) {
  // Degree 2 with 4 knots needs 3 points, so the second and third cases have one too few and one
  // too many. The single break and degree -1 pass that count, 2 + 1 + 1 = 4 for the latter, but
  // are unsound all the same. The last has 4000000000 knots, more than a 32-bit int holds, and
  // must be refused as well.
  const VELMBSplineDef3D cases[] = {
      {},
      curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1}),
      curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1, 2, 3}),
      curveAlongX(2, {{0, 4}}, {0, 1, 2}),
      curveAlongX(-1, {{0, 1}, {1, 1}}, {0, 1, 2, 3}),
      curveAlongX(1, {{0, 2000000000}, {1, 2000000000}}, {0, 1}),
  };
  for (const VELMBSplineDef3D& def : cases) {
    EXPECT_FALSE(def.isWellFormed());
    EXPECT_THROW(def.eval(0.5), Gk_Exception);
    EXPECT_THROW(def.evalDeriv(0.5, 1), Gk_Exception);
    VELMBSplineDef3D edited = def.Copy();
    EXPECT_THROW(edited.adjustError(0.5, VELMWeightPoint3D({1, 0, 0}, 0, false)), Gk_Exception);
  }
}

// Knot steps of denormal size leave the recurrence nothing to divide by: such data is unsound, however well its
// counts fit, and edits refuse it. Evaluating it gives no number, or throws.
TEST(Definition, KnotStepsOfDenormalSizeAreUnsound) {
  // The reciprocal of this value exceeds the largest double, so dividing by such a step can
  // overflow. Half of it is still above zero, so the parameters below lie strictly inside the two
  // intervals.
  constexpr double kDenormal = 4.94e-321;
  for (const int degree : {1, 2, 3, 5, 7}) {
    SCOPED_TRACE(degree);
    // The 2 * degree + 1 knots call for degree + 2 points, so the counts fit and only the size of
    // the steps is left as a reason to refuse.
    std::vector<double> xs(degree + 2);
    std::iota(xs.begin(), xs.end(), 0.0);
    const VELMBSplineDef3D def = curveAlongX(degree, {{0, degree}, {kDenormal, 1}, {2 * kDenormal, degree}}, xs);
    EXPECT_FALSE(def.isWellFormed());
    VELMBSplineDef3D edited = def.Copy();
    EXPECT_FALSE(edited.insertKnot(kDenormal / 2, 1));
    for (const double t : {kDenormal / 2, 1.5 * kDenormal}) {
      // An exception or a result that is not finite both pass; a finite point fails.
      try {
        EXPECT_FALSE(def.eval(t).GetCoords().IsFinite());
      } catch (const Gk_Exception&) {
      }
    }
  }
}

TEST(Definition, Dumps) {
  const VELMBSplineDef2D def = flattened(curveAlongX(1, {{0, 1}, {0.5, 1}}, {3, 4}));
  // The whole text is compared, indentation and blank line included, so a change to the dump
  // format must be repeated here.
  EXPECT_EQ(textOf([&](VELMStreamFormatter& out) { def.dump(out); }),
            "#VELMBSplineDef2D :\n  #Periodicity : 0\n  #Gk_Partition : 2\n#     0 1\n#     0.5 1\n\n"
            "#  VELMPolygonWeight2D : 2\n    (3, 0, 1)\n    (4, 0, 1)\n");
}

TEST(Allocation, OnlyTheLibraryUsesTheMemoryManager) {
  const Gk_Partition knots = partitionOf(1, {{0, 1}, {1, 1}});
  EXPECT_GT(allocationsOf([&] { EXPECT_EQ(knots.knotList(false).size(), 2); }), 0U);
  // Calls operator new directly because a compiler may leave out a new-expression. The count of 0
  // shows that global allocations do not reach the counter.
  EXPECT_EQ(allocationsOf([] { ::operator delete(::operator new(8)); }), 0U);
}

}  // namespace
