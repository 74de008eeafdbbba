/*
 * Checks the operations that rewrite a spline's knots and control points without moving its shape:
 * inserting and refining knots, raising the degree, cutting a periodic curve open, wrapping it
 * around its period and splitting it into Bezier segments. Most tests run an edit through a helper
 * that applies it to the same curve in 3D, in 2D and as a column of a net, then compares the
 * results with each other and with the source. Where rounding matters, an independent evaluator in
 * long double takes the place of the library's own. A last test builds a spline from points and
 * tangents.
 */
#include <velm/spline/VELMBSplineMergeUtil.h>
#include <velm/spline/VELMBSplineSplitUtil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "spline/bezier_form.h"
#include "support/edited_splines.h"
#include "support/exact_spline.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether the knots and points that overhang the domain are those of one period away.
testing::AssertionResult Repeats(const VELMBSplineDef3D& def) {
  const Gk_Partition& knots = def.knots();
  // The number of knots in one period, with the seam counted once. For single knots from -3 to 7
  // and the domain -1 to 5 it is 6.
  const int period = knots.knotIndex(knots.end() - 1) - knots.knotIndex(knots.begin() - 1);
  // Without more control points than one period holds there is no repeated point to compare, so
  // such a curve fails instead of passing on an empty loop.
  if (!def.isPeriodic() || def.controlPoints().size() <= period) return testing::AssertionFailure() << "open";
  for (int k = period; k < knots.n_knots(); ++k)
    // To the rounding of the knots' own size, as when the domain lies far from 0.
    if (std::abs(knots.knot(k) - knots.knot(k - period) - def.domain().length()) >
        1e-12 + 1e-15 * std::abs(knots.knot(k)))
      return testing::AssertionFailure() << "knot " << k;
  for (int i = period; i < def.controlPoints().size(); ++i)
    if (auto near = Near(def.controlPoint(i), def.controlPoint(i - period)); !near) return near << " point " << i;
  return testing::AssertionSuccess();
}

int multiplicityAt(const VELMBSplineDef& def, double t) {
  // `find` sets `i` to the break that matches t within the knot tolerance; a parameter without a
  // break counts as multiplicity 0.
  int i = 0;
  return def.knots().find(t, &i) ? def.knots().mltp(i) : 0;
}

// Applies one edit to the curve in 3D, in 2D and as a column of a net, none of which may move, and returns the first.
template <class Edit>
VELMBSpline3D keptByEdit(const VELMBSplineDef3D& def, Edit edit) {
  const VELMBSplineDef3D before = def.Copy();
  // The curves are built straight from `def`, without Copy, so that an edit which writes into
  // shared storage would change `def` and fail the comparison with `before`.
  VELMBSpline3D curve(def);
  VELMBSpline2D flat(flattened(def));
  const VELMBSplinePolygon3D sourceRows = rowsAlong(def);
  VELMBSplinePolygon3D rows(sourceRows);
  edit(curve);
  edit(flat);
  edit(rows);
  EXPECT_TRUE(Identical(def, before)) << "the source shared its storage";
  EXPECT_TRUE(Identical(columnOf(sourceRows, 1), before)) << "the source rows shared their storage";
  // The domain is compared with tolerance 0: an edit may add knots, but its ends have to stay the
  // same doubles.
  EXPECT_TRUE(curve.isWellFormed() && curve.domain().isSame(def.domain(), 0) && curve.isPeriodic() == def.isPeriodic());
  EXPECT_TRUE(SameCurve(curve, def, 1e-12));
  EXPECT_TRUE(SameCurve(flat, flattened(def), 1e-12));
  EXPECT_TRUE(Identical(columnOf(rows, 1), curve));
  return curve;
}

TEST(KnotInsertion, KeepsTheCurveAtEveryPlaceAndMultiplicity) {
  for (const auto& [name, def] : sampleCurves()) {
    // Three places between the ends, one close to each of them, and below every break of the
    // domain with both ends included.
    std::vector<double> places = {def.domain().locate(0.03), def.domain().locate(0.55), def.domain().locate(0.98)};
    for (int i = def.knots().begin(); i <= def.knots().end(); ++i) places.push_back(def.knots().brk(i));
    for (const double t : places) {
      for (const int m : {1, 2, def.degree(), def.degree() + 2}) {
        SCOPED_TRACE(name + " at " + std::to_string(t) + " times " + std::to_string(m));
        // The multiplicity asked for is a total, not an addition, and is capped at the degree. For
        // a cubic, a break that has 1 and is asked for 5 ends with 3, and one that has 3 and is
        // asked for 2 keeps 3 and gets the answer false.
        const int had = multiplicityAt(def, t), wanted = std::max(had, std::min(m, def.degree()));
        const VELMBSpline3D curve = keptByEdit(def, [&](auto& s) { EXPECT_EQ(s.insertKnot(t, m), wanted > had); });
        EXPECT_EQ(multiplicityAt(curve, t), wanted);
        EXPECT_TRUE(!def.isPeriodic() || Repeats(curve));
      }
    }
  }
}

TEST(KnotInsertion, AtAnUnclampedEndKeepsTheOuterKnots) {
  for (const double t : {1.0, 1 + 5e-11}) {
    VELMBSpline3D curve = curveAlongX(3, {{-1, 1}, {0, 2}, {1, 2}, {2, 1}}, {0, 1, 3, 7});
    // Even with the partition's own tolerance this tight, a parameter 5e-11 past the end of the
    // domain has to land on the break at 1.
    curve.knots().setKnotTol(1e-14);
    VELMBSpline3D refined = curve.Copy();
    EXPECT_TRUE(curve.insertKnot(t, 3));
    // The domain is 0 to 1, and the knot 2 beyond it stays. The new control point lies halfway
    // between 3 and 7, as 1 is halfway between the knots 0 and 2 that bound their blend, which
    // gives 5.
    EXPECT_TRUE(Identical(curve, curveAlongX(3, {{-1, 1}, {0, 2}, {1, 3}, {2, 1}}, {0, 1, 3, 5, 7})));
    EXPECT_TRUE(refined.refineKnotVector(partitionOf(1, {{t, 3}})));
    EXPECT_TRUE(Identical(refined, curve));
  }
}

TEST(KnotInsertion, MovesABreakWithinTheTolerance) {
  VELMBSpline3D curve = curveAlongX(2, {{0, 2}, {1, 1}, {2, 2}}, {0, 1, 3, 7});
  EXPECT_TRUE(curve.insertKnot(1 + 5e-11, 2));
  // The old break takes the new parameter. Otherwise two breaks 5e-11 apart would remain, each
  // with a lower multiplicity than was asked for.
  EXPECT_EQ(breaksOf(curve.knots()), (Breaks{{0, 2}, {1 + 5e-11, 2}, {2, 2}}));
}

TEST(KnotInsertion, RefinesByAWholePartition) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const Gk_Domain d = def.domain();
    // Two of the places lie close together near the start, so one interval can receive several new
    // breaks in a single pass.
    const Breaks wanted = {{d.low(), 2}, {d.locate(0.01), 1}, {d.locate(0.02), 3}, {d.locate(0.9), 2}};
    const VELMBSpline3D curve =
        keptByEdit(def, [&](auto& s) { EXPECT_TRUE(s.refineKnotVector(partitionOf(1, wanted))); });
    // The multiplicity may exceed the one wanted, because a sample curve can already have more
    // knots at that place.
    for (const auto& [t, m] : wanted) EXPECT_GE(multiplicityAt(curve, t), std::min(m, def.degree()));
    EXPECT_TRUE(!def.isPeriodic() || Repeats(curve));
  }
}

// Whether the knots, the flag and every control point are those of `before`, to the last bit.
testing::AssertionResult Unchanged(const VELMBSplineDef3D& after, const VELMBSplineDef3D& before) {
  if (breaksOf(after.knots()) != breaksOf(before.knots()) || after.isPeriodic() != before.isPeriodic() ||
      !after.controlPoints().IsWithinTolerance(before.controlPoints(), 0))
    return testing::AssertionFailure() << "the definition changed";
  return testing::AssertionSuccess();
}

// Applies one insertion to copies of the curve in 3D, in 2D and as a column of a net, checks that they give one answer
// and one result, and returns that answer and the 3D curve.
template <class Edit>
std::pair<bool, VELMBSpline3D> insertedEverywhere(const VELMBSplineDef3D& def, Edit edit) {
  VELMBSpline3D curve(def.Copy());
  VELMBSpline2D flat(flattened(def));
  VELMBSplinePolygon3D rows = rowsAlong(def);
  const bool answer = edit(curve);
  EXPECT_EQ(edit(flat), answer);
  EXPECT_EQ(edit(rows), answer);
  EXPECT_TRUE(Identical(columnOf(rows, 1), curve));
  EXPECT_EQ(breaksOf(flat.knots()), breaksOf(curve.knots()));
  return {answer, curve};
}

// The sample curves at the scales of the tolerance: domains of length 1e-3, and far from 0 with a length of 1e4.
std::vector<SampleCurve> curvesAtEveryScale() {
  std::vector<SampleCurve> curves;
  for (const auto& [scale, shift] : {std::pair{1.0, 0.0}, {1e-3 / 4, 0.0}, {1e3, 1e4}}) {
    // The curve is taken by value from a fresh set of samples, so the map for one scale does not
    // build up on the one before.
    for (auto [name, def] : sampleCurves()) {
      def.apply(Gk_LinMap(scale, shift));
      // Set after the map, so that the curves have the same knot tolerance at every scale and the
      // small offsets in the tests below mean the same for each.
      def.knots().setKnotTol(Gk_Def::FuzzKnot);
      curves.push_back({name + " scaled by " + std::to_string(scale), def});
    }
  }
  return curves;
}

TEST(KnotInsertion, AnswersFalseOnlyWhenNothingChangesAndNeverMovesTheDomain) {
  for (const auto& [name, def] : curvesAtEveryScale()) {
    const Gk_Partition& knots = def.knots();
    std::vector<double> places;
    for (int i = knots.begin(); i <= knots.end(); ++i)
      for (const double offset : {-0.9e-10, -0.4e-10, 0.0, 0.4e-10, 0.9e-10}) places.push_back(knots.brk(i) + offset);
    for (const double t : places) {
      // The multiplicities -1 and 0 ask for nothing and must be answered with false, even where t
      // lies slightly off a break.
      for (const int m : {-1, 0, 1, 2, def.degree()}) {
        SCOPED_TRACE(name + " at " + std::to_string(t) + " times " + std::to_string(m));
        const auto [answer, curve] = insertedEverywhere(def, [&](auto& s) { return s.insertKnot(t, m); });
        // The answer false promises that not even a break has moved by its last bit, and the
        // answer true that the multiplicity at t has grown. A break that moved without gaining a
        // knot would break that promise.
        EXPECT_TRUE(answer ? curve.domain().isSame(def.domain(), 0) : Unchanged(curve, def));
        EXPECT_TRUE(m >= 1 || !answer);
        EXPECT_TRUE(!answer || multiplicityAt(curve, t) > multiplicityAt(def, t));
      }
    }
  }
}

// A break that moves onto the new knot takes its images in the other periods along, the outermost ones included, so
// that the knots and points still repeat.
TEST(KnotInsertion, MovesTheImagesOfABreakOnAPeriodicCurve) {
  for (const auto& [name, def] : curvesAtEveryScale()) {
    if (!def.isPeriodic()) continue;
    const Gk_Partition& knots = def.knots();
    for (int i = knots.begin(); i <= knots.end(); ++i) {
      for (const double offset : {-0.9e-10, -0.4e-10, 0.4e-10, 0.9e-10}) {
        const double t = knots.brk(i) + offset;
        for (const int m : {1, def.degree()}) {
          SCOPED_TRACE(name + " at " + std::to_string(t) + " times " + std::to_string(m));
          const auto [answer, curve] = insertedEverywhere(def, [&](auto& s) { return s.insertKnot(t, m); });
          // After the answer false nothing has changed, which the test before this one checks, so
          // only real insertions are examined.
          EXPECT_TRUE(answer ? Repeats(curve) : testing::AssertionSuccess());
        }
      }
    }
  }
}

TEST(KnotInsertion, RefinesWhateverTheDegreeOfTheRefinement) {
  for (const auto& [name, def] : curvesAtEveryScale()) {
    const Gk_Domain d = def.domain();
    const Breaks wanted = {{d.locate(0.21), 1}, {d.locate(0.5), 2}, {d.locate(0.77), 1}};
    VELMBSpline3D oneByOne(def.Copy());
    for (const auto& [t, m] : wanted) oneByOne.insertKnot(t, m);
    // Only the breaks and multiplicities of the refinement may count. With degree 0 or 1 its
    // double knot at the middle exceeds its own degree and still has to arrive as a double knot.
    for (const int degree : {0, 1, 3, 7}) {
      SCOPED_TRACE(name + ", a refinement of degree " + std::to_string(degree));
      const auto [answer, curve] =
          insertedEverywhere(def, [&](auto& s) { return s.refineKnotVector(partitionOf(degree, wanted)); });
      EXPECT_TRUE(answer);
      EXPECT_EQ(breaksOf(curve.knots()), breaksOf(oneByOne.knots()));
      // The tolerance grows with the end of the domain, because the rounding of parameters near
      // 1e4 carries over into the points.
      EXPECT_TRUE(SameCurve(curve, def, 1e-12 * (1 + d.high())));
    }
  }
}

TEST(KnotOperations, RefuseAndChangeNothing) {
  const VELMBSplineDef3D def = curveAlongX(2, {{0, 1}, {1, 1}, {2, 2}, {3, 2}}, {0, 2, 6, 7, 9});
  const VELMBSpline3D curve = keptByEdit(def, [](auto& s) {
    // addKnot takes the index of a break. The domain is 1 to 3, so break 0 lies outside it; -1 is
    // no index, break 1 already has one knot and break 2 already has as many as the degree allows.
    // The chain goes on only while each call refuses.
    EXPECT_FALSE(s.addKnot(0, 2) || s.addKnot(-1, 2) || s.addKnot(1, 1) || s.addKnot(2, 3));
    EXPECT_FALSE(s.insertKnot(0.5, 1) || s.insertKnot(3 + 1e-9, 1) || s.insertKnot(kNaN, 1));
    // One break outside the domain refuses the whole refinement, so the valid one at 1.5 must not
    // be inserted either.
    EXPECT_FALSE(s.insertPeriodicKnots(0.5, 1) || s.refineKnotVector(partitionOf(1, {{0.5, 1}, {1.5, 1}})));
    // Raising by nothing is refused, and so is a step that would overflow the sum of the degrees.
    EXPECT_FALSE(s.degreeElevate(0) || s.degreeElevate(std::numeric_limits<int>::max()));
    // An empty refinement is granted, although it leaves the curve as it is.
    EXPECT_TRUE(s.refineKnotVector(Gk_Partition()));
    EXPECT_EQ(s.splitOpen(1.5).controlPoints().size(), 0);
  });
  EXPECT_TRUE(Identical(curve, def));

  // On the plain definition type the same calls answer true and leave the knots and points alone;
  // the spline types do the work.
  VELMBSplineDef3D plain = def.Copy();
  EXPECT_TRUE(plain.degreeElevate(1) && plain.insertKnot(1.5, 1));
  EXPECT_TRUE(Identical(plain, def));
}

TEST(KnotOperations, RefuseWhatIsNotWellFormed) {
  for (const VELMBSplineDef3D& def : malformedCurves()) {
    const auto refuses = [&def](auto s) {
      EXPECT_FALSE(s.addKnot(1, 2) || s.insertKnot(0.5, 1) || s.insertPeriodicKnots(0.5, 1) || s.degreeElevate(1));
      EXPECT_FALSE(s.refineKnotVector(partitionOf(1, {{0.25, 1}, {0.5, 1}})));
      EXPECT_EQ(s.splitOpen(0.5).controlPoints().size(), 0);
      // These two return nothing, so the unchanged number of control points shows that they left
      // the malformed curve alone.
      s.makePeriodic();
      s.makeOpen(0, 1);
      EXPECT_EQ(s.controlPoints().size(), def.controlPoints().size());
    };
    refuses(VELMBSpline3D(def));
    refuses(rowsAlong(def));
  }
}

TEST(DegreeElevation, KeepsTheCurveAndItsSmoothness) {
  std::vector<SampleCurve> curves = sampleCurves();
  // For degree 2 the triple knot at 1 lets the curve jump, and the fourfold knot at 2 also leaves
  // a control point without influence. Raising the degree has to cope with both.
  curves.push_back(
      {"torn", curveAlongX(2, {{0, 3}, {1, 3}, {1.5, 1}, {2, 4}, {3, 3}}, {9, 0, 1, 4, 7, 2, 5, 3, 9, 8, 1, 6, 9})});
  curves.push_back({"close knots", curveAlongX(5, {{0, 5}, {1e-7, 1}, {0.5, 1}, {0.5 + 1e-8, 1}, {1, 5}},
                                               {0, 4, 1, 7, 2, 9, 3, 8, 5})});
  for (const auto& [name, def] : curves) {
    for (const int n : {1, 3}) {
      SCOPED_TRACE(name);
      const VELMBSpline3D curve = keptByEdit(def, [n](auto& s) { EXPECT_TRUE(s.degreeElevate(n)); });
      EXPECT_EQ(curve.degree(), def.degree() + n);
      EXPECT_TRUE(curve.isClampedEnds());
      EXPECT_EQ(curve.isRational(), def.isRational());
      // Each inner multiplicity grows along with the degree, so the smoothness stays: a cubic's
      // single knot has two continuous derivatives, and so has a double knot of degree 4.
      for (int i = def.knots().begin() + 1; i < def.knots().end(); ++i)
        EXPECT_EQ(multiplicityAt(curve, def.knots().brk(i)), def.knots().mltp(i) + n);
      EXPECT_TRUE(!def.isPeriodic() || Near(curve.controlPoint(0), curve.controlPoints().end()[-1], 0));
    }
  }
}

// The sample curves and the closed ones moved to domains far from 0 and scaled down to knots 1e-4 apart near 1e4, and
// cubics with four
// knots 1e-8 apart far from the start of their domains, as real files bring them.
std::vector<SampleCurve> farAndCloseCurves() {
  std::vector<SampleCurve> shapes = closedCurves(), curves;
  for (const SampleCurve& open : sampleCurves())
    if (!open.def.isPeriodic()) shapes.push_back(open);
  for (const auto& [scale, shift] : {std::pair{1.0, 0.0}, {1.0, -1e3}, {1.0, -1e7}, {1e3, -1e7}, {1e-4, 1e4}}) {
    for (const auto& [name, def] : shapes) {
      VELMBSplineDef3D moved = def.Copy();
      moved.apply(Gk_LinMap(scale, shift));
      curves.push_back({name + " by " + std::to_string(scale) + " from " + std::to_string(shift), moved});
    }
  }
  VELMPolygonWeight3D points;
  for (int i = 0; i < 8; ++i)
    points.add({{std::cos(1.3 * i), std::sin(2.1 * i), 0.3 * i}, 1 + 0.4 * std::sin(i), true});
  // A first interval of about 1e7 beside one of 1e-8 makes a ratio near 1e15, which is about as
  // much as a double can resolve. Formulas that subtract parameters measured from the start of the
  // domain lose the short intervals here.
  for (const auto& [low, at, high] : {std::array{-1e3, 100.0, 200.0}, {-1e7, 100.0, 200.0}, {9e3, 1e4, 1e4 + 1}}) {
    const Gk_Partition knots =
        partitionOf(3, {{low, 3}, {at, 1}, {at + 1e-8, 1}, {at + 2e-8, 1}, {at + 3e-8, 1}, {high, 3}});
    curves.push_back({"knots 1e-8 apart at " + std::to_string(at) + " from " + std::to_string(low),
                      VELMBSplineDef3D(knots, points, false)});
  }
  // Closed, with knots 1e-4 apart near 1e4 at the end of a domain that starts far before.
  VELMPolygonWeight3D loop;
  for (int i = 0; i < 6; ++i) loop.add({{std::cos(i), std::sin(i), 0.1 * i}, 1 + 0.3 * std::sin(2 * i), true});
  // Repeating the first point at the end closes the curve exactly, as a knot vector clamped at
  // both ends passes through its end points.
  loop.add(loop[0]);
  for (const double low : {-1e3, -1e7}) {
    const Gk_Partition seam = partitionOf(2, {{low, 2}, {0, 1}, {5e3, 1}, {1e4 - 2e-4, 1}, {1e4 - 1e-4, 1}, {1e4, 2}});
    curves.push_back({"closed quadratic with knots 1e-4 apart at 1e4 from " + std::to_string(low),
                      VELMBSplineDef3D(seam, loop, true)});
  }
  return curves;
}

// The point by the triangle of Cox and de Boor over the full knot vector, in long double: an evaluator that shares
// nothing with the library.
VELMPoint3D exactPoint(const VELMBSplineDef3D& def, double t) {
  const exact::Knots u = exact::knotsOf(def.knots());
  const auto intervalAt = [&u](double s) {
    return static_cast<int>(std::upper_bound(u.begin(), u.end(), s) - u.begin());
  };
  // The domain's high end closes its last interval.
  const int p = def.degree(),
            span = std::min(intervalAt(t), intervalAt(std::nextafter(def.domain().high(), -1e300))) - 1;
  std::vector<long double> n(p + 1, 0);
  n[p] = 1;
  // The array is updated in place. Ascending j works because n[j] needs the old n[j] and n[j + 1],
  // and the latter has not been overwritten yet.
  for (int d = 1; d <= p; ++d)
    for (int j = p - d; j <= p; ++j) {
      const int i = span - p + j;
      // At the first and last j one of the two terms has no function of the lower degree behind
      // it. Leaving it out also avoids 0 / 0 at multiple knots; the remaining denominators span
      // the interval that holds t and are positive.
      const long double left = j > p - d ? (t - u[i]) / (u[i + d] - u[i]) * n[j] : 0;
      const long double right = j < p ? (u[i + d + 1] - t) / (u[i + d + 1] - u[i + 1]) * n[j + 1] : 0;
      n[j] = left + right;
    }
  exact::Point4 sum{};
  for (int j = 0; j <= p; ++j)
    for (int c = 0; c < 4; ++c) sum[c] += n[j] * exact::homogeneous(def.controlPoint(span - p + j))[c];
  return exact::position(sum);
}

// Whether both curves have the same points, to `tol` of the size of their control points, and as far as `expected`
// misses closing on itself if it is periodic: a periodic curve whose knots lie far from 0 may miss by the rounding of
// its knots, where a closed result does not.
testing::AssertionResult ExactlySameCurve(const VELMBSplineDef3D& actual, const VELMBSplineDef3D& expected,
                                          double tol) {
  double size = 0;
  for (const VELMWeightPoint3D& point : expected.controlPoints()) size = std::max(size, point.GetCoords().Length());
  // Along the domain, and inside each of its intervals however short.
  const Gk_Domain d = expected.domain();
  const double gap =
      expected.isPeriodic() ? (exactPoint(expected, d.low()) - exactPoint(expected, d.high())).Length() : 0;
  std::vector<double> places;
  for (int i = 0; i < 61; ++i) places.push_back(d.locate((i + 0.5) / 61));
  const Gk_Partition& knots = expected.knots();
  // The 61 even places would miss intervals 1e-8 long, so each interval gets three places of its
  // own.
  for (int i = knots.begin(); i < knots.end(); ++i)
    for (const double f : {0.1, 0.5, 0.9}) places.push_back(Gk_Domain(knots.brk(i), knots.brk(i + 1)).locate(f));
  for (const double t : places) {
    if (auto near = Near(exactPoint(actual, t), exactPoint(expected, t), tol * size + gap); !near)
      return near << " at " << t;
  }
  return testing::AssertionSuccess();
}

TEST(DegreeElevation, KeepsTheCurveWhereverItsDomainLies) {
  for (const auto& [name, def] : farAndCloseCurves()) {
    for (const int n : {1, 2}) {
      SCOPED_TRACE(name + ", raised by " + std::to_string(n));
      VELMBSpline3D curve(def.Copy());
      ASSERT_TRUE(curve.degreeElevate(n));
      EXPECT_TRUE(curve.isPeriodic() == def.isPeriodic() && curve.domain().isSame(def.domain(), 0));
      EXPECT_TRUE(ExactlySameCurve(curve, def, 1e-13));
      const VELMPoint3D start = curve.eval(def.domain().low()).GetCoords();
      const VELMPoint3D end = curve.eval(def.domain().high()).GetCoords();
      // The limit is a few units in the last place: raising the degree has to close a periodic
      // curve almost to the bit, even where the source missed by the rounding of its knots.
      EXPECT_TRUE(!def.isPeriodic() || Near(end, start, 1e-15 * start.Length()));
    }
  }
}

// A merge raises the lower degree to the higher one, which must keep both shapes wherever they lie.
TEST(DegreeElevation, KeepsBothShapesOfAMerge) {
  for (const auto& [name, def] : farAndCloseCurves()) {
    if (def.isPeriodic()) continue;
    SCOPED_TRACE(name);
    const Gk_Domain d = def.domain();
    const VELMPoint3D end = def.eval(d.high()).GetCoords();
    VELMPolygonWeight3D points;
    // The factor 0 at i = 0 puts the first point exactly on the end of `def`, so the two curves
    // meet within the merge tolerance. The other points lead away from there.
    for (int i = 0; i < 6; ++i) points.add({end + VELMPoint3D(i, i * i, 1 - i) * (i > 0 ? 1 : 0), 1, true});
    const VELMBSplineDef3D next(partitionOf(5, {{0, 5}, {1, 5}}), points, false);
    // Both orders of the arguments must give `def` followed by `next`, so the degree is raised
    // once on the first curve passed and once on the second.
    for (const bool higherFirst : {false, true}) {
      const VELMBSpline3D whole = higherFirst ? VELMBSplineMergeUtil3D(next, def).merge(false, 1e-6)
                                              : VELMBSplineMergeUtil3D(def, next).merge(true, 1e-6);
      ASSERT_TRUE(whole.isWellFormed() && whole.degree() == std::max(def.degree(), 5));
      // The merged curve starts as `def`, whose parameters give way when it comes second in the call.
      const double shift = whole.domain().low() - d.low();
      VELMBSplineDef3D part = def.Copy();
      if (shift != 0) part.apply(Gk_LinMap(1, shift));
      // The stretch that came from `def` is cut out of the merged curve again, so the exact
      // comparison covers that part alone.
      EXPECT_TRUE(ExactlySameCurve(VELMBSplineSplitUtilWeight3D(whole).subset(part.domain()), part, 1e-13));
    }
  }
}

TEST(DegreeElevation, ClosesAPeriodicCurveAtAnyParameterOffset) {
  for (const auto& [scale, offset] : {std::pair{1.0, 0.0}, {1.0, -3e3}, {1e-2, 1e4}, {1e-3, 2e2}, {10.0, 2e6}}) {
    for (auto [name, def] : closedCurves()) {
      def.apply(Gk_LinMap(scale, offset));
      for (const int n : {1, 2}) {
        SCOPED_TRACE(name + " from " + std::to_string(offset) + " by " + std::to_string(scale) + ", raised by " +
                     std::to_string(n));
        const VELMBSpline3D curve = insertedEverywhere(def, [n](auto& s) { return s.degreeElevate(n); }).second;
        EXPECT_TRUE(curve.isPeriodic() && curve.domain().isSame(def.domain(), 0));
        const VELMPoint3D first = curve.controlPoint(0).GetCoords();
        EXPECT_TRUE(Near(curve.controlPoints().end()[-1].GetCoords(), first, 1e-15 * (1 + first.Length())));
        EXPECT_TRUE(ExactlySameCurve(curve, def, 1e-13));
      }
    }
  }
}

TEST(SplitOpen, RunsOnceAroundFromAnyParameter) {
  for (const auto& [name, def] : closedCurves()) {
    const Gk_Domain d = def.domain();
    // 0 and 1 cut at the seam itself, while 2.3 and -1 lie outside the domain and first have to be
    // brought back by whole periods.
    for (const double f : {0.0, 0.125, 0.4, 0.99, 1.0, 2.3, -1.0}) {
      SCOPED_TRACE(name + " at " + std::to_string(f));
      const double t = d.locate(f);
      // The result is ignored here. Cutting may add knots to the curve it is called on, but must
      // not move it.
      keptByEdit(def, [t](auto& s) { s.splitOpen(t); });
      const VELMBSpline3D open = VELMBSpline3D(def).splitOpen(t);
      EXPECT_TRUE(open.isWellFormed() && open.isClampedEnds() && !open.isPeriodic());
      // The open curve keeps the parameter it was cut at: its domain starts at t, not at the
      // matching place inside the original domain.
      EXPECT_TRUE(FollowsAround(open, def, {t, t + d.length()}));
      EXPECT_TRUE(Identical(columnOf(rowsAlong(def).splitOpen(t), 1), open));
    }
  }
}

TEST(SplitOpen, KeepsASmoothSeamAndReportsAnImpossibleCut) {
  const Breaks uniform = {{-3, 1}, {-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  VELMBSpline3D curve = curveAlongX(4, uniform, {0, 6, 0, 6, 0, 6}, true);
  // The domain is 0 to 2, so one turn from 0.5 ends at 2.5. The old seam at 2 stays a single knot,
  // which keeps the curve as smooth there as before.
  EXPECT_EQ(breaksOf(curve.splitOpen(0.5).knots()), (Breaks{{0.5, 4}, {1, 1}, {2, 1}, {2.5, 4}}));
  EXPECT_EQ(multiplicityAt(curve, 0.5), 4);
  // At a knot the uniform quartic functions are 1/24, 11/24, 11/24 and 1/24. On points alternating
  // between 0 and 6 that gives 6 * 12/24 = 3.
  EXPECT_NEAR(curve.eval(0)[0], 3, 1e-14);
  // Neither NaN nor 1e300 can be brought into the domain by whole periods, so the cut is refused
  // with a report, under the name of the class concerned.
  EXPECT_TRUE(Reports("VELMBSplineDef", [&] { curve.splitOpen(kNaN); }));
  EXPECT_TRUE(Reports("src/VELMBSplinePolygon3D", [&] { rowsAlong(curve).splitOpen(1e300); }));
}

// Around 1e7 a parameter taken by whole periods misses its break by more than the knot tolerance.
TEST(PeriodicKnots, SurviveTheRoundingOfLargeParameters) {
  for (auto [name, def] : sampleCurves()) {
    if (!def.isPeriodic()) continue;
    SCOPED_TRACE(name);
    // Neighbouring doubles near 1e7 are about 1.9e-9 apart, so a single rounding already matters
    // on the scale of the knot tolerance.
    def.apply({1e7 / 3, 0.1});
    def.knots().setKnotTol(Gk_Def::FuzzKnot);
    const double period = def.domain().length();
    for (int i = def.knots().begin(); i <= def.knots().end(); ++i) {
      VELMBSpline3D raised(def);
      raised.addKnot(i, def.degree());
      // Raising a break must find its images in the other periods. If it missed one by rounding, a
      // second break would appear beside it and the count would grow.
      EXPECT_LE(raised.knots().n_brk(), def.knots().n_brk());
      for (const int turns : {-3, 1, 7}) {
        const double t = def.knots().brk(i) + turns * period;
        const VELMBSpline3D open = VELMBSplineSplitUtilWeight3D(def).subset({t, t + period});
        ASSERT_TRUE(open.isWellFormed());
        EXPECT_TRUE(Near(open.eval(t).GetCoords(), def.eval(def.knots().brk(i)).GetCoords()));
      }
    }
  }
}

TEST(PeriodicKnots, ReachEveryPeriodThatTheKnotsOverhang) {
  // For degree 7 the domain is 0 to 2 and the knots reach three periods beyond it on each side. A
  // knot at 0.5 therefore has images at -1.5, 2.5 and further out, not just in the adjacent
  // periods.
  Breaks uniform;
  for (int t = -6; t <= 8; ++t) uniform.emplace_back(t, 1);
  const VELMBSplineDef3D def = curveAlongX(7, uniform, {0, 6, 0, 6, 0, 6, 0, 6, 0}, true);
  EXPECT_TRUE(Repeats(keptByEdit(def, [](auto& s) { EXPECT_TRUE(s.insertKnot(0.5, 1)); })));
}

TEST(PeriodicKnots, AreRefusedOnAnOpenCurve) {
  for (const auto& [name, def] : sampleCurves()) {
    if (def.isPeriodic()) continue;
    // This holds as long as no open sample curve closes on itself, since a closed curve without
    // the flag is accepted, as the next test shows.
    for (const double f : {0.0, 0.37, 1.0}) {
      SCOPED_TRACE(name + " at " + std::to_string(f));
      const auto [answer, curve] =
          insertedEverywhere(def, [t = def.domain().locate(f)](auto& s) { return s.insertPeriodicKnots(t, 1); });
      EXPECT_FALSE(answer);
      EXPECT_TRUE(Unchanged(curve, def));
    }
  }
}

TEST(PeriodicKnots, FlagAClosedCurveThatIsNotFlaggedYet) {
  for (auto [name, def] : closedCurves()) {
    SCOPED_TRACE(name);
    const VELMBSplineDef3D closed = def.Copy();
    def.setPeriodicFlag(false);
    const double t = def.domain().locate(0.37);
    const auto [answer, curve] = insertedEverywhere(def, [&](auto& s) { return s.insertPeriodicKnots(t, 1); });
    EXPECT_TRUE(answer && curve.isPeriodic());
    EXPECT_TRUE(SameCurve(curve, closed, 1e-12));
    VELMBSpline3D cut = curve;
    EXPECT_TRUE(FollowsAround(cut.splitOpen(t), closed, {t, t + def.domain().length()}));

    // The first inner break already has a knot, so there is nothing to insert. The call must then
    // answer false and leave the flag unset too.
    const auto [again, same] = insertedEverywhere(
        def, [inner = def.knots().brk(def.knots().begin() + 1)](auto& s) { return s.insertPeriodicKnots(inner, 1); });
    EXPECT_FALSE(again);
    EXPECT_TRUE(Unchanged(same, def));
  }
}

TEST(WrappedForm, ContinuesThePeriodAndComesBack) {
  for (const auto& [name, def] : sampleCurves()) {
    if (!def.isPeriodic()) continue;
    SCOPED_TRACE(name);
    VELMBSpline3D wrapped(def);
    wrapped.makePeriodic();
    EXPECT_FALSE(wrapped.isPeriodic());
    // The wrapped form is an ordinary open curve that runs on past both ends, with as many extra
    // control points on each side as the degree.
    EXPECT_EQ(wrapped.controlPoints().size(), def.controlPoints().size() + 2 * def.degree());
    EXPECT_TRUE(FollowsAround(wrapped, def, wrapped.domain()));
    const auto thereAndBack = [d = def.domain()](auto& s) {
      s.makePeriodic();
      s.makeOpen(d.low(), d.high());
    };
    EXPECT_TRUE(Identical(keptByEdit(def, thereAndBack), def));
  }
  // Cutting back to the domain always leaves the compact form, which is flagged periodic.
  const VELMBSplineDef3D open = curveAlongX(2, {{0, 2}, {1, 1}, {2, 2}}, {0, 2, 6, 0});
  VELMBSpline3D trimmed(open.Copy());
  trimmed.makeOpen(0, 2);
  EXPECT_TRUE(trimmed.isPeriodic() && SameCurve(trimmed, open, 0));
}

TEST(WrappedForm, ContinuesACurveWhoseKnotsOverhangAMultipleSeam) {
  // The last three points repeat the first ones, and the seam at 1 and 4 is a double knot with knots beyond it.
  const VELMBSplineDef3D closed =
      curveAlongX(3, {{0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 2}, {5, 1}, {6, 1}}, {0, 1, 2, 3, 0, 1, 2}, true);
  VELMBSpline3D curve(closed.Copy());
  VELMBSplinePolygon3D rows(rowsAlong(closed));
  curve.makePeriodic();
  rows.makePeriodic();
  EXPECT_TRUE(FollowsAround(curve, closed, curve.domain()));
  EXPECT_TRUE(Identical(columnOf(rows, 1), curve));
  curve.makeOpen(1, 4);
  EXPECT_TRUE(curve.isPeriodic() && SameCurve(curve, closed, 1e-12));
}

TEST(BezierForm, HasOneFullSegmentForEachInterval) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const auto [knots, points] = velm::detail::bezierForm(velm::detail::splineOf(def));
    // Neighbouring segments share their end point: 4 cubic segments take 4 * 3 + 1 = 13 points.
    EXPECT_EQ(points.size(), (def.knots().end() - def.knots().begin()) * def.degree() + 1);
    EXPECT_TRUE(SameCurve(VELMBSplineDef3D(knots, points, false), def, 1e-12));
  }
}

// Quadratic work would take minutes here.
TEST(KnotOperations, HandleLongCurves) {
  constexpr int kSpans = 100000;
  Breaks breaks, halves;
  for (int i = 0; i <= kSpans; ++i) breaks.emplace_back(i, 1);
  // The domain of this quadratic runs from 1 to 99999, and each of its intervals gets one new knot
  // in the middle, from 1.5 to 99998.5.
  for (int i = 1; i < kSpans - 1; ++i) halves.emplace_back(i + 0.5, 1);
  std::vector<double> xs(kSpans);
  for (int i = 0; i < kSpans; ++i) xs[i] = std::sin(i);
  const VELMBSplineDef3D def = curveAlongX(2, breaks, xs);
  VELMBSpline3D curve(def);
  EXPECT_TRUE(curve.refineKnotVector(partitionOf(1, halves)) && curve.degreeElevate(1));
  EXPECT_TRUE(SameCurve(curve, def, 1e-12));
}

TEST(HermiteSpline, MatchesItsPointsAndTangents) {
  VELMPolygonWeight3D points{{{0, 0, 0}, 1, true}, {{1, 0, 0}, 1, true}, {{2, 1, 0}, 1, true}};
  const VELMPolygonWeight3D tangents{{{1, 0, 0}, 0, false}, {{1, 0, 2}, 0, false}, {{1, 1, 0}, 0, false}};
  const VELMDynamicArray<double> params{0.0, 1.0, 3.5};
  const VELMBSpline3D curve(points, tangents, params);
  // Each point and tangent fixes two control points, six in all. The double inner knot leaves only
  // the first derivative continuous, which is as much as the given tangents determine.
  EXPECT_EQ(breaksOf(curve.knots()), (Breaks{{0, 3}, {1, 2}, {3.5, 3}}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(curve.eval(params[i]), points[i]));
    EXPECT_TRUE(Near(curve.evalDeriv(params[i], 1)[1], tangents[i]));
  }
  EXPECT_FALSE(curve.isPeriodic());
  // Equal end points are enough for the periodic flag; the tangents at the two ends still differ,
  // (1, 0, 0) against (1, 1, 0).
  points[2] = points[0];
  EXPECT_TRUE(VELMBSpline3D(points, tangents, params).isPeriodic());
  // Too few parameters, a repeated one and a NaN each give an empty spline, because the intervals
  // need a positive length.
  for (const VELMDynamicArray<double>& bad : {VELMDynamicArray<double>{0.0, 1.0}, {0.0, 1.0, 1.0}, {0.0, kNaN, 1.0}})
    EXPECT_EQ(VELMBSpline3D(points, tangents, bad).controlPoints().size(), 0);
}

}  // namespace
