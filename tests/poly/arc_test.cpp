/*
 * Checks polynomial arcs against answers reached another way: closed formulas, de Casteljau's
 * scheme and a brute-force search for the nearest point. Many arcs are built from Bezier points
 * over a parameter range and read at curve parameters, while coefficients and Bezier forms use a
 * local parameter from 0 at the start to 1 at the end. A rational arc stores its points multiplied
 * by their weight, with the weight last, so comparisons in space divide by it first.
 */
#include <velm/base/gk_def.h>
#include <velm/base/gk_domain.h>

#include <cstdlib>
#include <random>

#include "support/poly_curves.h"

namespace {

constexpr const char* kSource = "glib_pp_crv";

// Keeps the first dim of four coordinates; the fourth alternates between 1 and 1.2, a positive
// weight. The degree must be at least 1, as 0 would divide 0 by 0.
Coords wavyPoints(int degree, int dim = 3) {
  Coords points;
  for (int i = 0; i <= degree; ++i) {
    points.push_back({4.0 * i / degree, std::sin(3.0 * i / degree), std::cos(2.0 * i / degree), 1 + 0.2 * (i % 2)});
    points.back().resize(dim);
  }
  return points;
}

GLIB_Point deCasteljau(const GLIB_Bez_CntrPts& bezier, double t) {
  std::vector<GLIB_Point> points;
  for (int i = 0; i <= bezier.m_Degree; ++i) points.push_back(bezier.GetPoint(i));
  // Each pass blends neighbours in place and drops the last point. Going upwards, points[i] still
  // holds its old value when it is read. Points 0, 2, 4 at t = 0.5 become 1, 3 and then 2.
  for (; points.size() > 1; points.pop_back())
    for (std::size_t i = 1; i < points.size(); ++i) points[i - 1] = points[i - 1] * (1 - t) + points[i] * t;
  return points[0];
}

std::vector<double> coeffsOf(const GLIB_PP_Arc& arc) { return taken(arc.GetArcCoeffs()).m_Data; }

TEST(PolyArc, StoresCoefficientsInterleavedAndAConstantAsALine) {
  const double x[] = {1, 2, 3}, y[] = {4, 5, 6};
  GLIB_PP_Arc arc(2, 0, 1, false, x, y, nullptr, nullptr);
  EXPECT_EQ(coeffsOf(arc), std::vector<double>({1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(taken(arc.GetYCoeff(), 3), std::vector<double>({4, 5, 6}));
  EXPECT_EQ(arc.SetStartCoeff(3, x), 1);
  EXPECT_EQ(arc.SetStartCoeff(2, y), 0);
  arc.ReverseU();
  // The refused call, three values for two coordinates, changed nothing; the accepted one set the
  // constant terms to 4 and 5. ReverseU() then negated the first coordinate alone.
  EXPECT_EQ(coeffsOf(arc), std::vector<double>({-4, 5, -2, 5, -3, 6}));

  // Degree 0 is widened to a line of zero slope, so two coordinates take four numbers; degree -1
  // gives four zeros.
  EXPECT_EQ(coeffsOf({0, 0, 1, false, x, y, nullptr, nullptr}), std::vector<double>({1, 4, 0, 0}));
  EXPECT_EQ(coeffsOf({-1, 0, 1, false, x, y, nullptr, nullptr}), std::vector<double>(4));
  const GLIB_PP_Arc constant(0, 0, 1, false, 3, x);
  EXPECT_EQ(coeffsOf(constant), std::vector<double>({1, 2, 3, 0, 0, 0}));
  EXPECT_TRUE(constant.IsDegenerate());
  EXPECT_FALSE(arc.IsDegenerate());
}

TEST(PolyArc, KeepsItsShapeThroughBezierFormCutsAndReversal) {
  for (const int degree : {1, 3, 8, 15}) {
    SCOPED_TRACE(degree);
    const Coords points = wavyPoints(degree);
    const GLIB_PP_Arc arc = bezierArc(2, 4, points);
    const auto own = taken(arc.GetBezCntrPts(0)), raised = taken(arc.GetBezCntrPts(degree + 25));
    // The range from 8.5 lies 6 past the one from 2.5, three times the arc's parameter length of
    // 2, and must give the same piece.
    const auto part = taken(arc.GetBezCntrPts(2.5, 3.5, 4)), shifted = taken(arc.GetBezCntrPts(8.5, 9.5, 4));
    const GLIB_PP_Arc piece = taken(arc.MakePPArc(2.5, 3.5));
    GLIB_PP_Arc reversed = arc;
    reversed.Reverse();

    EXPECT_EQ(raised.m_Degree, degree + 25);
    EXPECT_EQ(piece.GetStartParam(), 2.5);
    EXPECT_EQ(reversed.GetStartParam(), -4);
    for (int i = 0; i <= degree; ++i) EXPECT_TRUE(SamePoint(own.GetPoint(i), pointOf(points[i])));
    for (const double t : {0.0, 0.3, 1.0}) {
      EXPECT_TRUE(SamePoint(deCasteljau(own, t), at(arc, 2 + 2 * t)));
      EXPECT_TRUE(SamePoint(deCasteljau(raised, t), at(arc, 2 + 2 * t)));
      EXPECT_TRUE(SamePoint(at(reversed, -2 - 2 * t), at(arc, 2 + 2 * t)));
      EXPECT_TRUE(SamePoint(deCasteljau(part, t), at(arc, 2.5 + t)));
      EXPECT_TRUE(SamePoint(deCasteljau(shifted, t), at(arc, 2.5 + t)));
      EXPECT_TRUE(SamePoint(at(piece, 2.5 + t), at(arc, 2.5 + t)));
    }
  }
}

TEST(PolyArc, ReparameterizeTakesAPolynomialInTheCurveParameter) {
  const double cubic[] = {1, -2, 0, 1};
  GLIB_PP_Arc arc(3, 2, 5, false, 1, cubic);
  arc.reparameterize();
  // Had the coefficients stayed in the local parameter, 3 would be a third of the way from 2 to 5
  // and give 1 - 2/3 + 1/27, about 0.37, instead of 22.
  EXPECT_NEAR(at(arc, 3)[0], 1 - 2 * 3 + 27, 1e-12);
}

TEST(PolyArc, DerivativesArePerUnitOfTheLocalParameterAndFitTheirPoints) {
  constexpr int kDegree = 15;
  std::vector<double> coeffs(4 * (kDegree + 1));
  // Only the highest power is set, so each of the four stored coordinates is t^15, and parameter 4
  // on the range 2 to 6 is t = 0.5.
  std::fill(coeffs.end() - 4, coeffs.end(), 1);
  const GLIB_PP_Arc arc(kDegree, 2, 6, true, 4, coeffs.data());
  std::vector<GLIB_Point> derivatives(kDegree, GLIB_Point(3));
  derivatives[0].setDim(5);
  ASSERT_TRUE(arc.EvalDeriv(4, kDegree, derivatives.data()));
  // This is 15 * 0.5^14, not divided by the range's length of 4. It belongs to the stored
  // coordinates; divided by the weight they are constant and would give 0. The fifth place, which
  // the arc lacks, is filled with 0.
  EXPECT_TRUE(SamePoint(derivatives[0], pointOf({1, 1, 1, 1, 0}) * (15.0 / (1 << 14))));
  EXPECT_TRUE(SamePoint(derivatives[14], pointOf({1, 1, 1}) * 1307674368000.0));
}

TEST(PolyArc, MeasuresAParabola) {
  // y = x * x from x = -1 to 2.
  const GLIB_PP_Arc arc = bezierArc(0, 3, {{-1, 1}, {0.5, -2}, {2, 4}});
  const auto lengthTo = [](double x) { return x * std::hypot(1, 2 * x) / 2 + std::asinh(2 * x) / 4; };
  EXPECT_NEAR(arc.Length(1), std::hypot(3, 3), 1e-12);
  EXPECT_NEAR(arc.FindCurvedLength(), lengthTo(2) - lengthTo(-1), 3e-4);
  // Here x = u - 1, so going from u = 3 to 2 takes x from 2 to 1, and the area of 7/3 comes out
  // negative.
  EXPECT_NEAR(arc.GetUArea(3, 2), -7.0 / 3, 1e-12);
  // The box encloses the Bezier points: y goes down to -2, though the curve never falls below 0.
  // FindBound() is tight, with y from 1 to 4 as x runs from 1 to 2.
  EXPECT_EQ(taken(arc.GetVol(), 6), std::vector<double>({-1, 2, -2, 4, 0, 0}));
  const GLIB_Interval heights = taken(arc.FindBound(2, 3), 2)[1];
  EXPECT_NEAR(heights.m_First, 1, 1e-12);
  EXPECT_NEAR(heights.m_Second, 4, 1e-12);
}

TEST(PolyArc, TransformsItsCartesianPointsAndNeverItsWeights) {
  const VELMMorph3D morph(VELMMorph3D({0, 0, 1}, 0.7).affine(), {1, 2, 0}, 3);
  for (const auto& [dim, rational] : {std::pair{2, false}, {3, false}, {3, true}, {4, true}}) {
    // Copied under the same names, since a C++17 lambda can't capture structured bindings. In the
    // plane p[2] is the weight or lies past the end, so z is 0 there.
    const auto cartesian = [dim = dim, rational = rational](const GLIB_Point& p) {
      return VELMPoint3D(p[0], p[1], dim - rational == 3 ? p[2] : 0) / (rational ? p[dim - 1] : 1);
    };
    const GLIB_PP_Arc arc = bezierArc(0, 1, wavyPoints(3, dim), rational);
    GLIB_PP_Arc moved = arc;
    moved.apply(morph);
    EXPECT_TRUE(Near(cartesian(at(moved, 0.4)), morph.mapPosition(cartesian(at(arc, 0.4))))) << dim << rational;
  }
}

TEST(PolyArc, ReportsBrokenPreconditions) {
  const GLIB_PP_Arc arc = bezierArc(2, 4, wavyPoints(1));
  const double x[] = {0, 1};
  GLIB_Point out(3);
  EXPECT_TRUE(Reports(
      kSource, [&] { GLIB_PP_Arc(1, 0, 1, true, x, nullptr, nullptr, nullptr); }, 61));
  // Just past the end the arc reports yet still evaluates; an order above the degree, as 2 on this
  // line, reports and returns false.
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_TRUE(arc.EvalDeriv(4.01, 1, &out)); }, 561));
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_FALSE(arc.EvalDeriv(3, 2, &out)); }, 564));
  EXPECT_TRUE(Reports(
      kSource, [&] { delete arc.GetBezCntrPts(3, 1e300, 0); }, 428));
  EXPECT_TRUE(Reports(
      kSource, [&] { delete arc.MakePPArc(3, 3); }, 456));
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_EQ(taken(arc.GetWCoeff(), 2), std::vector<double>(2)); }, 739));
  EXPECT_THROW(at(bezierArc(1, 1, wavyPoints(1)), 1), Gk_Exception);
}

TEST(PolyArcInversion, FindsTheFootOfAPointOnOrBesideTheArc) {
  const GLIB_PP_Arc arc = bezierArc(10, 50, wavyPoints(5));
  for (const double u : {10.0, 17.0, 31.0, 50.0}) {
    GLIB_Point tangent(3), foot;
    arc.EvalDeriv(u, 1, &tangent);
    const VELMPoint3D across = tangent.getGkPt3().Orthogonalize();
    for (const double offset : {0.0, 0.1}) {
      // Stepping off at a right angle to the tangent leaves the foot where it was, so both offsets
      // expect the same parameter.
      EXPECT_NEAR(arc.Invert(at(arc, u) + across * offset, &foot), u, 1e-4);
      EXPECT_TRUE(SamePoint(foot, at(arc, u), 1e-5));
    }
    EXPECT_NEAR(arc.InvertForValue(0, at(arc, u)[0]), u, 1e-4);
  }
  const GLIB_PP_Arc line = bezierArc(0, 1, {{0, 0}, {1, 0}});
  EXPECT_DOUBLE_EQ(line.GuessParam(pointOf({3, 1})), 3);
  EXPECT_EQ(line.Invert(pointOf({3, 1}), nullptr), 1);
}

/// An arc of that degree whose Bezier points wander at random over a cube of `size`, far from the origin.
GLIB_PP_Arc randomArc(int degree, double size, unsigned seed) {
  std::srand(seed);
  Coords points;
  for (int i = 0; i <= degree; ++i) {
    points.push_back({});
    for (int c = 0; c < 3; ++c) points.back().push_back(size * (3 + 1.0 * std::rand() / RAND_MAX));
  }
  return bezierArc(-2 * size, 5 * size, points);
}

/// A point as stored, in Cartesian space.
GLIB_Point cartesian(const GLIB_PP_Arc& arc, const GLIB_Point& stored) {
  if (!arc.IsRational()) return stored;
  GLIB_Point point(stored.GetDim() - 1);
  for (int c = 0; c < point.GetDim(); ++c) point[c] = stored[c] / stored[stored.GetDim() - 1];
  return point;
}

/// The least distance from the point to the arc, in Cartesian space, by brute force.
double nearestDistance(const GLIB_PP_Arc& arc, const GLIB_Point& point) {
  constexpr int kSamples = 4000;
  const Gk_Domain range(arc.GetStartParam(), arc.GetEndParam());
  const auto distance = [&](double f) {
    return (cartesian(arc, at(arc, range.locate(std::clamp(f, 0.0, 1.0)))) - point).Length();
  };
  int nearest = 0;
  for (int k = 1; k <= kSamples; ++k)
    if (distance(1.0 * k / kSamples) < distance(1.0 * nearest / kSamples)) nearest = k;
  double a = (nearest - 1.0) / kSamples, b = (nearest + 1.0) / kSamples;
  // A golden section search: each step keeps 0.618 of the bracket, on the side of the nearer
  // probe. Both comparisons read the same a and b, as the assignment comes last. Sixty steps
  // shrink the bracket to about 3e-13 of its width.
  for (int i = 0; i < 60; ++i)
    (distance(a + (b - a) * 0.382) < distance(a + (b - a) * 0.618) ? b : a) =
        a + (b - a) * (distance(a + (b - a) * 0.382) < distance(a + (b - a) * 0.618) ? 0.618 : 0.382);
  // A bracket may hold more than one low point; with the sample included, the answer is never
  // worse than the best sample.
  return std::min(distance(a), distance(1.0 * nearest / kSamples));
}

// Inversion closes in to the size of the arc, not to an absolute zero, and takes as many steps as it needs.
TEST(PolyArcInversion, FindsFeetToTheSizeOfTheArc) {
  for (const double size : {1e-3, 1.0, 1e4}) {
    for (int degree = 1; degree <= 7; ++degree) {
      for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "size " << size << " degree " << degree << " seed " << seed);
        const GLIB_PP_Arc arc = randomArc(degree, size, seed);
        const Gk_Domain range(arc.GetStartParam(), arc.GetEndParam());
        for (const double f : {0.0, 0.13, 0.5, 0.77, 1.0}) {
          const GLIB_Point point = at(arc, range.locate(f));
          GLIB_Point foot;
          arc.Invert(point, &foot);
          EXPECT_LE((foot - point).Length(), 1e-9 * size);

          GLIB_Point tangent(3);
          arc.EvalDeriv(range.locate(f), 1, &tangent);
          const GLIB_Point beside = point + GLIB_Point(tangent.getGkPt3().Orthogonalize() * (0.01 * size));
          arc.Invert(beside, &foot);
          // Another stretch of the arc may be nearer than the one the point was moved from, so
          // distances are compared, not parameters. The bound is one-sided because Invert() may
          // beat the search.
          EXPECT_LE((foot - beside).Length(), nearestDistance(arc, beside) + 1e-9 * size);
        }
      }
    }
  }
  // x = t^3 is flat at its start, yet every value has its own parameter.
  const double x[] = {0, 0, 0, 1};
  const GLIB_PP_Arc cube(3, 0, 1, false, 1, x);
  // At value 1e-9 the parameter is 1e-3 and the slope only 3e-6, so an error of 1e-9 in the
  // parameter is just 3e-15 in the value.
  for (const double value : {1e-9, 1e-6, 1e-3, 0.2, 0.9})
    EXPECT_NEAR(cube.InvertForValue(0, value), std::cbrt(value), 1e-9) << value;
}

// Points anywhere about the arc, not only beside it: from where several feet compete, the nearest one is found, as a
// brute-force search finds it. Arcs of degrees 2 to 9 and of sizes 1e-3 to 1e4, rational or not.
TEST(PolyArcInversion, FindsTheNearestOfAllFeet) {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const double size : {1e-3, 1.0, 1e3, 1e4}) {
    for (int degree = 2; degree <= 9; ++degree) {
      for (int round = 0; round < 60; ++round) {
        Coords points;
        const bool rational = round % 4 == 3;
        for (int i = 0; i <= degree; ++i) {
          const double w = rational ? 0.3 + 2 * unit(random) : 1;
          points.push_back({});
          // Multiplied by the weight, so that after division each coordinate still lies between 3
          // and 4 sizes. The point to invert ranges from 2.5 to 4.5, half a size beyond that cube.
          for (int c = 0; c < 3; ++c) points.back().push_back(w * size * (3 + unit(random)));
          if (rational) points.back().push_back(w);
        }
        const GLIB_PP_Arc arc = bezierArc(-2 * size, 5 * size, points, rational);
        const GLIB_Point point = pointOf(
            {size * (2.5 + 2 * unit(random)), size * (2.5 + 2 * unit(random)), size * (2.5 + 2 * unit(random))});
        SCOPED_TRACE(testing::Message() << "size " << size << " degree " << degree << " round " << round);
        GLIB_Point foot;
        const double u = arc.Invert(point, &foot);
        EXPECT_TRUE(Gk_Domain(arc.GetStartParam(), arc.GetEndParam()).isContained(u, 0));
        EXPECT_LE((cartesian(arc, foot) - point).Length(), nearestDistance(arc, point) + 1e-9 * size);
      }
    }
  }
}

// A rational arc is measured in Cartesian space: its own points invert to their parameters, given with or without
// their weight.
TEST(PolyArcInversion, FindsThePointsOfARationalArc) {
  const double w = std::sqrt(0.5);
  for (const double scale : {1e-3, 1.0, 1e4}) {
    // The middle point is the corner (scale, scale) stored with weight sqrt(0.5), which makes the
    // arc an exact quarter circle.
    const GLIB_PP_Arc quarter = bezierArc(0, 1, {{scale, 0, 1}, {w * scale, w * scale, w}, {0, scale, 1}}, true);
    for (const double angle : {0.0, 0.3, 0.8, Gk_Def::VELMPI / 2}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << angle);
      const GLIB_Point onCircle = pointOf({scale * std::cos(angle), scale * std::sin(angle)});
      for (const GLIB_Point& point : {onCircle, pointOf({onCircle[0] * 2, onCircle[1] * 2, 2})}) {
        GLIB_Point foot;
        const double u = quarter.Invert(point, &foot);
        EXPECT_NEAR(std::atan2(foot[1], foot[0]), angle, 1e-9);
        EXPECT_NEAR(std::hypot(foot[0], foot[1]) / foot[2], scale, 1e-9 * scale);
        EXPECT_TRUE(SamePoint(foot, at(quarter, u)));
      }
    }
  }
}

TEST(PolyArcInversion, ACollapsedChordDoesNotDisplaceABetterGuess) {
  // x = t (5 - 3 t) is 2 at both ends of the last of its three chords.
  const double x[] = {0, 5, -3};
  // The chords end at x = 0, 4/3, 2 and 2. The value 2/3 is halfway along the first, hence 1/6;
  // the last has no length to divide by and lies 4/3 away.
  EXPECT_NEAR(GLIB_PP_Arc(2, 0, 1, false, 1, x).GuessParam(pointOf({2.0 / 3})), 1.0 / 6, 1e-12);
}

TEST(PolyArcInversion, TurnsBackAfterOvershooting) {
  // From the flat start of x = t^3 + t / 100 the first step lands far beyond the root.
  const double x[] = {0, 0.01, 0, 1};
  const GLIB_PP_Arc arc(3, 0, 1, false, 1, x);
  // The value sought is 0.01 and the slope at 0 is 0.01 too, so a tangent step from 0 lands on 1,
  // five times the root.
  EXPECT_NEAR(arc.InvertForValue(0, at(arc, 0.2)[0], 0), 0.2, 1e-4);
}

TEST(PolyArcSnap, MovesOneEndAndKeepsTheOther) {
  const GLIB_PP_Arc arc = bezierArc(0, 2, wavyPoints(3));
  const GLIB_Point start = at(arc, 0), end = at(arc, 2), ahead = pointOf({0.1, 0, 0});
  GLIB_PP_Arc snapped = arc;
  EXPECT_FALSE(snapped.SnapEndTo(end - ahead));
  EXPECT_EQ(coeffsOf(snapped), coeffsOf(arc));
  EXPECT_TRUE(snapped.SnapEndTo(end + ahead));
  // Index 3 is the first coordinate's linear term, which takes a sixth of the move. At the end the
  // coefficients add up to the point, so the higher powers must carry the rest.
  EXPECT_NEAR(snapped.GetCoeff()[3] - arc.GetCoeff()[3], 0.1 / 6, 1e-12);
  EXPECT_TRUE(SamePoint(at(snapped, 0), start));
  // Keeping the end takes a pull against its tangent here, which SnapEndTo() would refuse.
  EXPECT_TRUE(snapped.SnapStartTo(start + ahead));
  EXPECT_TRUE(SamePoint(at(snapped, 0), start + ahead));
  EXPECT_TRUE(SamePoint(at(snapped, 2), end + ahead));

  // Copied, since the list's elements are const and snapping changes the arc. A straight arc and a
  // planar one accept being pulled back.
  for (GLIB_PP_Arc willing : {bezierArc(0, 2, wavyPoints(1)), bezierArc(0, 2, wavyPoints(3, 2))})
    EXPECT_TRUE(willing.SnapEndTo(at(willing, 1.9)));
}

TEST(PolyArcSnap, PassesThroughThePointAtTheParameterItTells) {
  for (const int degree : {1, 2, 5}) {
    GLIB_PP_Arc arc = bezierArc(1, 3, wavyPoints(degree));
    const GLIB_Point target = at(arc, 1.6) + pointOf({0, 0, 0.05});
    double u = 0;
    EXPECT_TRUE(arc.SnapTo(target, &u));
    // Lifting the target also shifts its nearest point: at degree 1, z falls by 1.42 while x rises
    // by 4, which moves it back by about 0.008. The pass through the target is therefore checked
    // at the parameter returned.
    EXPECT_NEAR(u, 1.6, 0.02);
    EXPECT_TRUE(SamePoint(at(arc, u), target));
  }
}

}  // namespace
