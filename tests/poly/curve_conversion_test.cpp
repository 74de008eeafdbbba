/*
 * Checks that B-spline definitions survive being cut into polynomial arcs in the power basis and
 * put back together, and that removing knots from a B-spline record moves the curve no farther
 * than the tolerance. Most tests take a definition through GLIB_PP_Crv or GLIB_BS_Crv, read a
 * definition back, and compare points at equal parameters and lists of breaks with multiplicities.
 * A rational curve has no exact polynomial form, so it is measured by distance to the original
 * instead. The tolerance in GLIB_Shared is global state: tests set it before they build or reduce
 * a curve, and the fixture restores it afterwards.
 */
#include <cstdlib>
#include <random>

#include <velm/poly/glib_shared.h>
#include <velm/poly/glib_utilities.h>
#include <velm/spline/VELMBSpline.h>

#include "support/nearest_distance.h"
#include "support/poly_curves.h"
#include "support/sample_curves.h"

namespace {

// SetTol() acts on the whole process, so without this reset a coarse tolerance such as the 100
// used below would leak into whichever test runs next. The tests under TEST() rather than TEST_F()
// have no reset and therefore must not set it.
class PolyConversion : public testing::Test {
  void TearDown() override { GLIB_Shared::ResetTol(); }
};
using KnotRemoval = PolyConversion;

std::vector<SampleCurve> nonRationalCurves() {
  std::vector<SampleCurve> curves = sampleCurves();
  std::erase_if(curves, [](const SampleCurve& curve) { return curve.def.isRational(); });
  return curves;
}

// An exact quarter of the unit circle: the middle weight is the cosine of half the 90 degree
// angle, and the middle point (1, 1) is where the end tangents meet. It runs over [0, 3], not [0,
// 1].
VELMBSplineDef3D quarterCircle() {
  const double coords[] = {1, 0, 0, 1, 1, 0, 0, 1, 0}, weights[] = {1, std::sqrt(0.5), 1}, knots[] = {0, 0, 0, 3, 3, 3};
  return {2, 3, coords, 6, knots, weights, false};
}

TEST_F(PolyConversion, CutsEveryFormOfSplineIntoItsSpans) {
  for (const auto& [name, def] : nonRationalCurves()) {
    SCOPED_TRACE(name);
    GLIB_PP_Arc** arcs = nullptr;
    int count = 0;
    GetPPFromGkBs3(def, &arcs, &count);
    // begin() and end() are the breaks at the ends of the domain, so an unclamped or periodic
    // curve counts only the spans between them. This is an ASSERT because the loop below steps
    // through the breaks by this count.
    ASSERT_EQ(count, def.knots().end() - def.knots().begin());
    int span = def.knots().begin();
    for (GLIB_PP_Arc* given : taken(arcs, count)) {
      const GLIB_PP_Arc arc = taken(given);
      EXPECT_EQ(arc.GetStartParam(), def.knots().brk(span));
      // The increment moves on to the next break, so the following arc must start at the very
      // value where this one ended. Both checks are exact: neighbouring arcs may not differ even
      // by rounding.
      EXPECT_EQ(arc.GetEndParam(), def.knots().brk(++span));
      for (const double u : {arc.GetStartParam(), arc.GetMap().apply(0.7)})
        EXPECT_TRUE(SamePoint(at(arc, u), def.eval(u).GetCoords(), 1e-10));
    }
  }
}

/// A Bezier curve of that degree whose control points wander at random over a cube of size 41.
VELMBSplineDef3D wildBezier(int degree, unsigned seed) {
  // A fixed seed makes the curve repeatable with one C library; another library may give other
  // points for the same seed.
  std::srand(seed);
  std::vector<double> coords, knots(degree + 1, 0);
  for (int i = 0; i < 3 * (degree + 1); ++i) coords.push_back(41.0 * std::rand() / RAND_MAX);
  // Adds degree + 1 ones after the degree + 1 zeros. Degree 3 gives 0, 0, 0, 0, 1, 1, 1, 1 for its
  // four points: a single span over [0, 1].
  knots.resize(2 * (degree + 1), 1);
  return {degree, degree + 1, coords.data(), static_cast<int>(knots.size()), knots.data(), nullptr, false};
}

// Power basis loses digits with the degree: what the conversion takes it gives back to 1e-9 of the size, and a higher
// degree is refused.
TEST_F(PolyConversion, KeepsTheShapeAtEveryDegreeItTakesAndRefusesTheRest) {
  // Far finer than the 41e-9 checked below, which is 1e-9 of the cube's size.
  GLIB_Shared::SetTol(1e-12);
  for (int degree = 1; degree <= 15; ++degree) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << "degree " << degree << " seed " << seed);
      const VELMBSplineDef3D def = wildBezier(degree, seed);
      const GLIB_PP_Crv curve(def);
      ASSERT_EQ(curve.NumArcs(), 1);
      for (const double t : {0.0, 0.1, 0.37, 0.5, 0.81, 0.93, 1.0})
        EXPECT_TRUE(SamePoint(at(curve, t), def.eval(t).GetCoords(), 41e-9));
      EXPECT_TRUE(SameCurve(curve.GetGkBs3(), def, 41e-9));
    }
  }
  // 16 is the first degree beyond the limit. Such a curve must be reported and come out with no
  // arcs, in space and in the plane alike.
  for (const int degree : {16, 25, 40}) {
    SCOPED_TRACE(testing::Message() << "degree " << degree);
    EXPECT_TRUE(Reports("glib_util_module", [&] { EXPECT_EQ(GLIB_PP_Crv(wildBezier(degree, 1)).NumArcs(), 0); }));
    EXPECT_TRUE(
        Reports("glib_util_module", [&] { EXPECT_EQ(GLIB_PP_Crv(flattened(wildBezier(degree, 2))).NumArcs(), 0); }));
  }
}

TEST_F(PolyConversion, GivesNoArcsForWhatIsNoCurve) {
  VELMBSplineDef3D notANumber = quarterCircle(), pointShort = quarterCircle();
  notANumber.controlPoint(1)[0] = NAN;
  pointShort.controlPoints().endShrink(1);
  // In turn: an empty definition, knots that run backwards from 1 to 0, a coordinate that is not a
  // number, and one point fewer than the knots call for.
  for (const auto& def : {VELMBSplineDef3D(), curveAlongX(1, {{1, 1}, {0, 1}}, {0, 1}), notANumber, pointShort}) {
    GLIB_PP_Arc* stale = nullptr;
    // Both outputs start out filled, so the check below fails if the conversion returns early
    // without clearing them.
    GLIB_PP_Arc** arcs = &stale;
    int count = 1;
    GetPPFromGkBs3(def, &arcs, &count);
    EXPECT_TRUE(!arcs && count == 0);
    EXPECT_EQ(GLIB_PP_Crv(def).GetGkBs3().degree(), 0);
  }
  // Points without a single knot. Here the report and its number are checked too, which the loop
  // above does not do.
  const VELMBSplineDef3D knotless(Gk_Partition(2), quarterCircle().controlPoints(), false);
  EXPECT_TRUE(Reports(
      "glib_util_module", [&] { EXPECT_EQ(GLIB_PP_Crv(knotless).NumArcs(), 0); }, 361));
}

TEST_F(PolyConversion, ComesBackWithTheSameShapeAndKnots) {
  GLIB_Shared::SetTol(1e-7);
  for (const auto& [name, def] : nonRationalCurves()) {
    SCOPED_TRACE(name);
    const GLIB_PP_Crv curve(def);
    const VELMBSplineDef3D back = curve.GetGkBs3();
    EXPECT_TRUE(SameCurve(back, def, 1e-9));
    EXPECT_EQ(back.isPeriodic(), def.isPeriodic());
    Breaks clamped = breaksOf(def.knots());
    // Keeps the breaks of the domain alone, then raises both ends to the degree. A cubic with
    // knots -2, -1, 0, 1, 1, 2, 3, 4, 5, 5 has the domain [0, 4], so 0 three times, 1 twice, 2, 3,
    // and 4 three times are expected back. The + 1 takes in the end break itself.
    clamped = Breaks(clamped.begin() + def.knots().begin(), clamped.begin() + def.knots().end() + 1);
    clamped.front().second = clamped.back().second = def.degree();
    EXPECT_EQ(breaksOf(back.knots()), clamped);

    // A range strictly inside the domain, so the part has to be cut out of arcs rather than put
    // together from whole ones, and is open even where the curve is periodic.
    const Gk_Domain range(def.domain().locate(0.21), def.domain().locate(0.83));
    const VELMBSplineDef3D part = curve.GetGkBs3(range.low(), range.high());
    EXPECT_TRUE(SameCurve(part, def, 1e-9, range));
    EXPECT_TRUE(part.domain().isSame(range) && !part.isPeriodic());
  }
}

TEST_F(PolyConversion, DividesOutTheCommonWeightOfAPlaneCurveAndKeepsEveryKnot) {
  VELMBSplineDef2D def = flattened(curveAlongX(3, {{0, 3}, {1, 1}, {2, 3}}, {1, 2, 4, 5, 9}));
  // Scales the weights along with the coordinates, so every weight becomes 2.5 and the shape stays
  // where it was.
  def.controlPoints() *= 2.5;
  const VELMBSplineDef2D back = GLIB_PP_Crv(def).GetGkBs2();
  EXPECT_TRUE(SameCurve(back, def, 1e-12));
  // The inner knot 1 goes in once and comes back three times, which is the degree. The way back in
  // the plane leaves the full multiplicity between arcs, while the test above expects the original
  // multiplicities from GetGkBs3().
  EXPECT_EQ(breaksOf(back.knots()), (Breaks{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_TRUE(SameCurve(GLIB_BS_Crv(def).GetGkBs2(), def, 1e-12));
}

// Weights that are all alike, or differ by rounding only, leave the curve a polynomial one, in the plane and in space.
TEST_F(PolyConversion, CutsACurveOfOneCommonWeightExactly) {
  const auto spans = [](const GLIB_PP_Crv& curve) { return curve.NumArcs(); };
  for (const auto& [name, def] : nonRationalCurves()) {
    for (const double weight : {2.0, 1e-3, 1 + 2e-10, 7e5}) {
      SCOPED_TRACE(testing::Message() << name << " with weights " << weight);
      VELMBSplineDef3D weighted = def.Copy();
      for (int i = 0; i < weighted.controlPoints().size(); ++i) {
        // 1 + 2e-10 stands for the mixed case: even points get the weight 1 and odd ones 1 +
        // 2e-10. The exact comparison holds because both sides come from the same expression.
        const double w = weight == 1 + 2e-10 && i % 2 == 0 ? 1 : weight;
        // Built anew from the Cartesian point, so that only the weight changes and def can serve
        // as the expected shape.
        weighted.controlPoint(i) = {def.controlPoint(i).GetCoords(), w, true};
      }
      const GLIB_PP_Crv inSpace(weighted), inPlane(flattened(weighted));
      // One arc for each span of the domain, just as for the same curve without weights.
      EXPECT_EQ(spans(inSpace), def.knots().end() - def.knots().begin());
      EXPECT_EQ(spans(inPlane), spans(inSpace));
      for (const double f : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        const double u = def.domain().locate(f);
        const VELMPoint3D expected = def.eval(u).GetCoords();
        EXPECT_TRUE(SamePoint(at(inSpace, u), expected, 1e-9));
        EXPECT_TRUE(SamePoint(at(inPlane, u), GLIB_Point(VELMPoint2D(expected[0], expected[1])), 1e-9));
      }
    }
  }
}

/// A circle of radius r about the origin in n rational quadratic arcs, over [0, n].
VELMBSplineDef3D circleOf(int n, double r) {
  std::vector<double> coords, weights, knots{0, 0, 0};
  // Each arc covers twice this angle. For n = 4 it is 45 degrees and w is about 0.7071, so the odd
  // points lie at about 1.414 r, where the tangents meet. n must be at least 3: at 2 the cosine is
  // practically 0 and r / w blows up.
  const double half = Gk_Def::VELMPI / n, w = std::cos(half);
  // Runs through 2 n, so the last point falls on the first one again, up to rounding, and the
  // circle closes.
  for (int i = 0; i <= 2 * n; ++i) {
    const double radius = i % 2 ? r / w : r;
    coords.insert(coords.end(), {radius * std::cos(i * half), radius * std::sin(i * half), 0});
    weights.push_back(i % 2 ? w : 1);
  }
  // Double inner knots separate the quadratic arcs. For n = 4 that makes 3 + 6 + 3 = 12 knots for
  // 9 points, as degree 2 needs.
  for (int i = 1; i < n; ++i) knots.insert(knots.end(), {1.0 * i, 1.0 * i});
  knots.insert(knots.end(), {1.0 * n, 1.0 * n, 1.0 * n});
  return {2, 2 * n + 1, coords.data(), static_cast<int>(knots.size()), knots.data(), weights.data(), false};
}

/// The greatest distance from points of the polynomial curve to the definition.
template <class Def>
double distanceFrom(const GLIB_PP_Crv& curve, const Def& def) {
  using Point = decltype(def.eval(0).GetCoords());
  const NearestDistance<Point> distance([&](double t) { return def.eval(t).GetCoords(); }, def.domain());
  double worst = 0;
  for (int i = 0; i < curve.NumArcs(); ++i) {
    const GLIB_PP_Arc& arc = *curve.GetArc(i);
    // The end of an arc is left out because the next arc starts there; the test below checks the
    // ends of the whole curve on its own.
    for (const double f : {0.0, 0.3, 0.5, 0.8}) {
      const GLIB_Point point = at(arc, arc.GetMap().apply(f));
      Point coords;
      // Copies as many coordinates as the definition has, so one template serves plane and space.
      for (int c = 0; c < coords.GetDimension(); ++c) coords[c] = point[c];
      worst = std::max(worst, distance(coords));
    }
  }
  return worst;
}

// The cubic stand-in lies within the tolerance of the rational curve, as a distance, at every size, and a closed
// curve that is smooth stays smooth at its seam.
TEST_F(PolyConversion, FollowsARationalCurveWithinTheTolerance) {
  std::vector<SampleCurve> curves;
  for (const double r : {1e-3, 1.0, 1e4})
    for (const int n : {3, 4})
      curves.push_back({std::to_string(n) + " arcs of radius " + std::to_string(r), circleOf(n, r)});
  // Weights as uneven as 6 beside 0.3 make the speed along the curve vary strongly, which is
  // harder to follow than a circle.
  const double coords[] = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 0}, weights[] = {1, 6, 0.3, 1},
               knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const VELMBSplineDef3D cubic(3, 4, coords, 8, knots, weights, false);
  curves.push_back({"cubic of weights 1, 6, 0.3, 1", cubic});
  VELMBSplineDef3D large = cubic.Copy(), skewed = circleOf(4, 3);
  large.Transform(VELMMorph3D(VELMAffine3D(), {5e3, -2e3, 1e3}, 1e4), false);
  skewed.Transform(VELMMorph3D(VELMMorph3D({1, 2, 3}, 0.7).affine(), {4, -5, 6}, 2), false);
  curves.push_back({"the cubic at 1e4", large});
  curves.push_back({"a circle turned in space", skewed});
  for (const auto& sample : sampleCurves())
    if (sample.def.isRational()) curves.push_back(sample);

  for (const double tol : {1e-3, 1e-6}) {
    GLIB_Shared::SetTol(tol);
    for (const auto& [name, def] : curves) {
      // At this size a tolerance of 1e-6 is left out; the last step of the test looks at what
      // happens when the samples run out.
      if (tol < 1e-3 && name == "the cubic at 1e4") continue;
      SCOPED_TRACE(testing::Message() << name << " within " << tol);
      GLIB_PP_Crv curve(VELMBSplineDef3D{});
      // The init-capture hands the lambda an ordinary reference, since some compilers do not let
      // it capture a structured binding directly.
      EXPECT_TRUE(reportsOf([&, &def = def] { curve = GLIB_PP_Crv(def); }).empty());
      EXPECT_LE(distanceFrom(curve, def), tol);
      if (name.find("arcs of radius") != std::string::npos) {
        // circleOf() passes false as its last argument, so the conversion has to find out from the
        // ends that the curve closes smoothly.
        EXPECT_TRUE(curve.IsPeriodic());
        EXPECT_EQ(curve.GetG1DiscArcIndices(1e-6).size(), 0);
        const VELMBSplineDef2D flat = flattened(def);
        EXPECT_LE(distanceFrom(GLIB_PP_Crv(flat), flat), tol);
      }
      // The bound grows with the distance from the origin, as rounding does: about 2e-9 on the
      // unit circle, about 1e-5 at radius 1e4.
      for (const double end : {def.domain().low(), def.domain().high()})
        EXPECT_TRUE(
            SamePoint(at(curve, end), def.eval(end).GetCoords(), 1e-9 * (1 + def.eval(end).GetCoords().Length())));
    }
  }
  // Some millionths of a millionth of its size are beyond the samples that the curve may take.
  GLIB_Shared::SetTol(1e-9);
  // Unlike a degree that is too high, this limit still yields a curve of many arcs, together with
  // the report.
  EXPECT_TRUE(Reports("glib_util_module", [&] { EXPECT_GT(GLIB_PP_Crv(large).NumArcs(), 1000); }));
}

TEST_F(PolyConversion, DropsTheSamplesOfARationalCurveThatRests) {
  // A polyline over [0, 3] whose second point is doubled with its weight: the points stay put, but
  // the curve is now rational and has to be sampled. Equal neighbours in xs make it stand still
  // over that span.
  const auto rational = [](const std::vector<double>& xs) {
    VELMBSplineDef3D def = curveAlongX(1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, xs);
    def.controlPoint(1) *= 2;
    return GLIB_PP_Crv(def);
  };
  for (const auto& xs : {std::vector<double>{0, 0, 3, 6}, {0, 3, 3, 6}, {0, 3, 6, 6}}) {
    EXPECT_EQ(rational(xs).NumArcs(), 4);
    // The curve covers 6 units over [0, 3], so x = 2 u is expected wherever it rests: 2.4 at 1.2.
    // The definition itself, with points 0, 0, 3, 6, is at 0.2 * 3 / (0.8 * 2 + 0.2) = 0.33 there,
    // so the parameter is spread evenly and not carried over.
    for (const double u : {0.0, 1.2, 3.0}) EXPECT_TRUE(SamePoint(at(rational(xs), u), pointOf({2 * u, 0, 0})));
  }
  // Nearly at rest throughout: it moves out by 1e-7 and back again. It must still give arcs over
  // the range.
  const GLIB_PP_Crv speck = rational({7, 7, 7 + 1e-7, 7});
  EXPECT_EQ(speck.NumArcs(), 6);
  EXPECT_EQ(speck.GetArc(0)->GetEndParam(), 0.75);
  EXPECT_TRUE(SamePoint(at(speck, 2), pointOf({7, 0, 0})));
}

TEST_F(PolyConversion, TakesAnyRangeOfAClosedCurve) {
  const GLIB_PP_Crv square = unitSquare({0, 1.5, 2, 3, 4});
  // The square has period 4, so its breaks recur shifted by it: 5.5 is 1.5 again and -1 is 3. The
  // range from 2 - 1e-9 to 3 + 1e-9 passes the breaks 2 and 3 by a hair, and must not gain slivers
  // of spans there.
  const std::vector<double> knotLists[] = {{3.5, 4, 5.5, 5.75},  {4.2, 4.7},          {-1.5, -1, 0, 1},    {1.5, 2},
                                           {2 - 1e-9, 3 + 1e-9}, {4e3, 4001.5, 4002}, {1, 1.5, 2, 3, 4, 5}};
  for (const std::vector<double>& knots : knotLists) {
    const VELMBSplineDef3D def = square.GetGkBs3(knots.front(), knots.back());
    Breaks expected;
    for (const double u : knots) {
      expected.emplace_back(u, 1);
      EXPECT_TRUE(SamePoint(def.eval(u).GetCoords(), at(square, u), 1e-8));
    }
    EXPECT_EQ(breaksOf(def.knots()), expected);
    // Only the last list, from 1 to 5, covers a whole period.
    EXPECT_EQ(def.isPeriodic(), knots.back() - knots.front() == 4);
  }
  // From 1, these ends make a range that is empty, reversed, not a number, infinite, or too far
  // away to be brought back into the period.
  for (const double u1 : std::vector<double>{1, 0.5, NAN, INFINITY, 1e300}) EXPECT_EQ(square.GetBsCrv(1, u1), nullptr);
}

TEST_F(PolyConversion, KeepsShortEndArcsAndContinuesAnOpenCurve) {
  // The first arc is only 4e-8 long in the parameter but a whole unit long in space, so dropping
  // it would lose a corner. All four points must remain.
  const GLIB_PP_Crv curve = polyline({0, 4e-8, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  EXPECT_EQ(curve.GetGkBs3().controlPoints().size(), 4);
  // The curve ends at 2. Its last arc goes from (1, 1) to (2, 1) over one unit of the parameter,
  // so carried on to 2.5 it reaches x = 2.5; the extension is reported as well.
  const auto beyond = [&] {
    EXPECT_TRUE(Near(curve.GetGkBs3(2.25, 2.5).eval(2.5).GetCoords(), VELMPoint3D(2.5, 1, 0)));
  };
  EXPECT_TRUE(Reports("glib_pp_crv", beyond, 426));
}

TEST_F(PolyConversion, RaisesArcsToOneDegreeAndSplitsAGapThatWasNotClosed) {
  const GLIB_PP_Crv curve = chainOf(
      {bezierArc(0, 1, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}}), bezierArc(1, 2, {{2.8, 0, 0}, {2.8, 3, 0}})});
  const VELMBSplineDef3D def = taken(curve.GetBsCrv(0, 2)).GetGkBs3();
  // The line is raised to degree 3, giving points at y = 0, 1, 2, 3. Two cubics of four points
  // share one at the joint, hence 7, and that one is halfway across the gap from 3 to 2.8, at 2.9.
  ASSERT_EQ(def.controlPoints().size(), 7);
  EXPECT_TRUE(Near(def.controlPoint(3).GetCoords(), VELMPoint3D(2.9, 0, 0)));
  EXPECT_TRUE(Near(def.controlPoint(4).GetCoords(), VELMPoint3D(2.8, 1, 0)));
}

/// The greatest distance between the Cartesian points of two curves over the domain of the second, densely sampled.
template <class Def>
double farthestApart(const Def& actual, const Def& expected) {
  double farthest = 0;
  // Compares points at equal parameters, so a curve of the same shape that is run through at
  // another pace counts as moved.
  for (int k = 0; k <= 2000; ++k) {
    const double t = expected.domain().locate(k / 2000.0);
    farthest = std::max(farthest, (actual.eval(t).GetCoords() - expected.eval(t).GetCoords()).Length());
  }
  return farthest;
}

// B-splines of every degree that the conversion takes, clamped or not, with their points near 0 or near x = 1e4 at
// several sizes, come back from the polynomial pieces to the rounding that the power basis leaves, whatever the
// tolerance, and with every knot that they had. The tolerance of 1e-3 would close up a curve of size 1e-3, which is
// therefore taken with a finer one.
TEST_F(KnotRemoval, TheWayBackFromPowerBasisIsExactToRounding) {
  // One generator feeds the cases in turn, so the data of a case depends on those run before it;
  // leaving some out changes the rest.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const auto& [tol, sizes] : {std::pair{1e-3, std::vector{1.0, 1e4}}, {1e-9, std::vector{1e-3, 1.0}}}) {
    GLIB_Shared::SetTol(tol);
    for (int degree = 1; degree <= 15; ++degree) {
      for (const double offset : {0.0, 1e4}) {
        for (const double size : sizes) {
          for (const bool clampedEnds : {true, false}) {
            SCOPED_TRACE(testing::Message() << "degree " << degree << " at " << offset << " of size " << size
                                            << (clampedEnds ? " clamped" : " unclamped") << " within " << tol);
            Breaks breaks;
            // Moving each break by at most 0.3 keeps neighbours at least 0.4 apart and so in
            // order. An unclamped curve gets 2 * degree - 2 more breaks, which lie outside its
            // domain: four spans remain inside in either form.
            for (int k = 0; k <= 4 + (clampedEnds ? 0 : 2 * degree - 2); ++k)
              breaks.emplace_back(k + 0.3 * unit(random), 1);
            if (clampedEnds) breaks.front().second = breaks.back().second = degree;
            if (degree > 2) breaks[breaks.size() / 2].second = 2;
            const Gk_Partition knots = partitionOf(degree, breaks);
            VELMPolygonWeight3D points;
            // Lets the knots decide the number of points. A clamped cubic here has 3 + 1 + 2 + 1 +
            // 3 = 10 knots and takes 8 points.
            while (!knots.carries(points.size()))
              points.add({{offset + size * unit(random), size * unit(random), size * unit(random)}, 1, true});
            const VELMBSplineDef3D def(knots, points, false);
            const VELMBSplineDef3D back = GLIB_PP_Crv(def).GetGkBs3();
            // Does not depend on the tolerance. The first term is 1e-9 at an offset of 1e4; the
            // second doubles with each degree and reaches about 3.3e-10 at degree 15 and size 1.
            EXPECT_LE(farthestApart(back, def), 1e-13 * offset + std::pow(2, degree) * 1e-14 * size);
            for (int i = def.knots().begin() + 1; i < def.knots().end(); ++i) {
              int at = 0;
              // find() has to run first, as it sets the index that mltp() reads. More copies than
              // before are accepted, fewer are not.
              EXPECT_TRUE(back.knots().find(def.knots().brk(i), &at) && back.knots().mltp(at) >= def.knots().mltp(i));
            }
          }
        }
      }
    }
  }
}

TEST_F(KnotRemoval, GoesAsFarAsTheToleranceAllows) {
  // Two cubic pieces with evenly spaced points on a line, joined at (3, lift). The knot 1 has
  // three copies, so the curve passes through that point. With copies at 0 the sweep decides what
  // goes; otherwise that many copies of the knot are removed.
  const auto removed = [](double lift, int copies) {
    const double points[] = {0, 0, 1, 0, 2, 0, 3, lift, 4, 0, 5, 0, 6, 0}, knots[] = {0, 1, 2};
    const int mults[] = {4, 3, 4};
    GLIB_BS_Crv curve(3, 7, 2, false, 3, points, mults, knots, false, false);
    const VELMBSplineDef2D before = curve.GetGkBs2();
    copies > 0 ? curve.RemoveIthKnotJtimes(1, copies) : curve.RemoveAllExtraKnots();
    const VELMBSplineDef2D def = curve.GetGkBs2();
    EXPECT_LE(farthestApart(def, before), GLIB_Shared::GetTol());
    return breaksOf(def.knots());
  };
  GLIB_Shared::SetTol(0.25);
  // A straight line needs no knot; a corner as high as the tolerance keeps some copies, and a higher one all.
  EXPECT_EQ(removed(0, 0), (Breaks{{0, 3}, {2, 3}}));
  EXPECT_EQ(removed(0, 1), (Breaks{{0, 3}, {1, 2}, {2, 3}}));
  EXPECT_EQ(removed(0, 3), (Breaks{{0, 3}, {2, 3}}));
  // Bringing the joint down to the line moves the curve by 0.1, which the tolerance of 0.25
  // allows. In the next case it would take 1, so not one copy may go.
  EXPECT_EQ(removed(0.1, 0), (Breaks{{0, 3}, {2, 3}}));
  EXPECT_EQ(removed(1, 0), (Breaks{{0, 3}, {1, 3}, {2, 3}}));
}

// The shape, not the weighted coordinates, decides: the same rational curve with all weights scaled loses the same
// knots, and stays within the tolerance.
TEST_F(KnotRemoval, JudgesARationalCurveInCartesianSpace) {
  GLIB_Shared::SetTol(1e-3);
  for (const auto& [name, def] : sampleCurves()) {
    if (!def.isRational() || def.isPeriodic()) continue;
    SCOPED_TRACE(name);
    VELMBSpline3D refined(def.Copy());
    for (const double f : {0.21, 0.5, 0.77}) refined.insertKnot(def.domain().locate(f), def.degree());
    // Nudged by 8e-4 of the size: the copies of the middle one still go within the tolerance, or not, alike.
    refined.controlPoint(refined.controlPoints().size() / 2) *= 1 + 8e-5;
    std::vector<Breaks> kept;
    // Were the tolerance applied to weighted coordinates, the factor 0.01 would make it a hundred
    // times looser and 100 a hundred times stricter, and the lists of knots would differ.
    for (const double scale : {1.0, 0.01, 100.0}) {
      VELMBSplineDef3D scaled = refined.Copy();
      for (VELMWeightPoint3D& point : scaled.controlPoints()) point *= scale;
      GLIB_BS_Crv record(scaled);
      record.RemoveAllExtraKnots();
      EXPECT_LE(farthestApart(record.GetGkBs3(), VELMBSplineDef3D(refined)), 1e-3);
      kept.push_back(breaksOf(record.GetGkBs3().knots()));
    }
    EXPECT_EQ(kept[1], kept[0]);
    EXPECT_EQ(kept[2], kept[0]);
  }
}

// Removals one after the other never move the shape farther than the tolerance from where it began, in one sweep
// or in many calls, on curves and on nets.
TEST_F(KnotRemoval, KeepsTheMovementOfAllRemovalsWithinTheTolerance) {
  for (const double tol : {0.05, 0.5}) {
    GLIB_Shared::SetTol(tol);
    for (const auto& [name, def] : sampleCurves()) {
      SCOPED_TRACE(testing::Message() << name << " within " << tol);
      const GLIB_PP_Crv curve(def);
      GLIB_BS_Crv swept = taken(curve.GetBsCrv(def.domain().low(), def.domain().high())), stepped = swept;
      const VELMBSplineDef3D before = swept.GetGkBs3();
      swept.RemoveAllExtraKnots();
      EXPECT_LE(farthestApart(swept.GetGkBs3(), before), tol);
      // Goes from the last inner knot down, because removing a knot entirely shifts the indices of
      // those after it. The movement has to be added up from call to call for the check below to
      // hold.
      for (int i = curve.NumArcs() - 1; i >= 1; --i) stepped.RemoveIthKnotJtimes(i, curve.GetMaxDegree());
      EXPECT_LE(farthestApart(stepped.GetGkBs3(), before), tol);
    }
  }
}

// A polynomial that is cut into pieces comes back as one piece.
TEST_F(KnotRemoval, JoinsTheCutsOfOnePolynomial) {
  GLIB_Shared::SetTol(1e-9);
  for (int degree = 1; degree <= 5; ++degree) {
    for (const double size : {1e-3, 1.0, 1e4}) {
      SCOPED_TRACE(testing::Message() << "degree " << degree << " size " << size);
      VELMBSplineDef3D def = wildBezier(degree, degree);
      def.Transform(VELMMorph3D(size / 41), false);
      VELMBSpline3D cut(def.Copy());
      // Nineteen cuts of full multiplicity make 20 pieces. GetGkBs3() has to join them by itself,
      // as no removal is called here.
      for (int k = 1; k < 20; ++k) cut.insertKnot(k / 20.0, degree);
      const VELMBSplineDef3D back = GLIB_PP_Crv(cut).GetGkBs3();
      EXPECT_EQ(breaksOf(back.knots()), (Breaks{{0, degree}, {1, degree}}));
      EXPECT_LE(farthestApart(back, def), 1e-9);
    }
  }
}

// A long chain of cuts of one rational curve: where the removals so far leave too little of the tolerance, a removal is
// measured over a stretch that grows as its neighbours go, so the sweep may run out of the work it may take. The
// copies it then keeps leave the shape where it was, and the sweep still joins the chain at its start.
TEST_F(KnotRemoval, KeepsTheShapeWhenALongSweepRunsOutOfSamples) {
  for (const double tol : {1e-9, 1e-4}) {
    GLIB_Shared::SetTol(tol);
    for (const auto& [name, def] : sampleCurves()) {
      if (!def.isRational() || def.isPeriodic()) continue;
      SCOPED_TRACE(testing::Message() << name << " within " << tol);
      VELMBSpline3D cut(def.Copy());
      constexpr int kCuts = 400;
      // The sine makes the spans uneven, yet neighbouring cuts stay more than half a step apart,
      // so the 399 of them remain distinct, in order and inside the domain.
      for (int k = 1; k < kCuts; ++k)
        cut.insertKnot(def.domain().locate((k + 0.5 * std::sin(k)) / kCuts), def.degree());
      const VELMBSplineDef3D before(cut);
      GLIB_BS_Crv record(before);
      record.RemoveAllExtraKnots();
      const VELMBSplineDef3D after = record.GetGkBs3();
      EXPECT_LE(farthestApart(after, before), tol);
      // Asks only that some points go, since the sweep may stop before it has removed every cut.
      EXPECT_LT(after.controlPoints().size(), before.controlPoints().size());
    }
  }
}

TEST_F(KnotRemoval, UndoesAnInsertionIntoADefinitionOfAnyForm) {
  GLIB_Shared::SetTol(1e-7);
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    VELMBSpline3D refined(def.Copy());
    // A periodic record keeps its knots in a sweep, as the next test shows, so the flag has to be
    // cleared for the inserted knot to go.
    refined.setPeriodicFlag(false);
    const double u = def.domain().locate(0.43);
    refined.insertKnot(u, def.degree());
    int inserted = 0;
    ASSERT_TRUE(refined.knots().find(u, &inserted));

    GLIB_BS_Crv swept(refined), stepped(refined);
    swept.RemoveAllExtraKnots();
    stepped.RemoveIthKnotJtimes(inserted, def.degree());
    for (const GLIB_BS_Crv& record : {swept, stepped}) {
      EXPECT_EQ(breaksOf(record.GetGkBs3().knots()), breaksOf(def.knots()));
      EXPECT_TRUE(SameCurve(record.GetGkBs3(), def, 1e-9));
    }
  }
}

TEST_F(KnotRemoval, LeavesTheRepeatedPointsOfAPeriodicCurveAlone) {
  // Wider than the whole curve, whose points lie between 0 and 9, so the tolerance cannot be what
  // keeps the knots. The last three points repeat the first three, which a removal would upset.
  GLIB_Shared::SetTol(100);
  GLIB_BS_Crv record(curveAlongX(3, {{-2, 1}, {-1, 1}, {0, 1}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 2}},
                                 {0, 1, 5, 9, 3, 0, 1, 5}, true));
  const VELMBSplineDef3D before = record.GetGkBs3();
  record.RemoveAllExtraKnots();
  EXPECT_EQ(breaksOf(record.GetGkBs3().knots()), breaksOf(before.knots()));
}

TEST(FlatCurve, ReadsAFullUnclampedKnotVector) {
  // Three points of degree 2 with 3 + 2 + 1 = 6 simple knots, so the domain is [2, 3]. At its
  // middle the points weigh 1/8, 6/8 and 1/8, which gives x = 1.5 + 0.5 = 2 and y = 6/8 * 2 = 1.5.
  const double points[] = {0, 0, 2, 2, 4, 0}, knots[] = {0, 1, 2, 3, 4, 5};
  const int mults[] = {1, 1, 1, 1, 1, 1};
  const VELMBSplineDef2D def = GLIB_BS_Crv(2, 3, 2, false, 6, points, mults, knots, false, false).GetGkBs2();
  EXPECT_TRUE(def.isWellFormed());
  EXPECT_TRUE(Near(def.eval(2.5).GetCoords(), VELMPoint2D(2, 1.5)));
}

TEST(FlatCurve, ExpandsItsKnotsAndReportsMisuse) {
  GLIB_BS_Crv curve(curveAlongX(2, {{0, 2}, {1, 1}, {2, 2}}, {0, 1, 5, 6}));
  // With false the ends come with as many copies as the degree, 5 knots for 4 points; with true,
  // at the end of the test, each end has one more.
  EXPECT_EQ(taken(curve.GetKnotVector(false), 5), std::vector<double>({0, 0, 1, 2, 2}));
  const char* source = "glib_bs_crv";
  // The misuses in turn: an index past the last knot, two copies of a knot that has one, a knot at
  // the end, a space curve asked for as a plane one, and a sweep of an empty record.
  EXPECT_TRUE(Reports(
      source, [&] { curve.RemoveIthKnotJtimes(7, 1); }, 248));
  EXPECT_TRUE(Reports(
      source, [&] { curve.RemoveIthKnotJtimes(1, 2); }, 249));
  EXPECT_TRUE(Reports(
      source, [&] { curve.RemoveIthKnotJtimes(0, 1); }, 251));
  EXPECT_TRUE(Reports(
      source, [&] { curve.GetGkBs2(); }, 163));
  EXPECT_TRUE(Reports(
      source, [] { GLIB_BS_Crv(VELMBSplineDef3D()).RemoveAllExtraKnots(); }, 81));
  // Comes after the refused calls on purpose: it shows that they left the knots as they were.
  EXPECT_EQ(taken(curve.GetKnotVector(true), 7), std::vector<double>({0, 0, 0, 1, 2, 2, 2}));

  // 1 << 28 copies would expand to more than 268 million knots. The request must end in a report
  // and a null pointer instead of the array.
  const GLIB_BS_Crv crowded(curveAlongX(2, {{0, 2}, {1, 1 << 28}, {2, 2}}, {0, 1, 5, 6}));
  EXPECT_TRUE(Reports("flat_spline", [&] { EXPECT_EQ(crowded.GetKnotVector(true), nullptr); }));
}

}  // namespace
