/*
 * Checks polynomial patches by reaching the same point along two routes: power coefficients
 * against de Casteljau's scheme, derivatives against differences, isoparametric arcs against the
 * patch they were cut from. The coefficients apply to a local parameter that runs from 0 to 1 over
 * each side, whatever the side's range, and are stored with the power of u running fastest. The
 * joint tests lay a second patch against the end of the first in u, then swap u and v in both and
 * expect the same figures from the V methods. The tests share only the two spans and the helpers,
 * and read the tolerance of GLIB_Shared without setting it, so their order does not matter.
 */
#include <velm/poly/glib_shared.h>

#include "support/poly_patches.h"

namespace {

// The sides have lengths 2 and 0.5 and neither starts at 0, so a swapped direction, a forgotten
// offset or a forgotten scale changes the result. Over kUnit global and local parameters are the
// same.
const Gk_Span kSpan({1, 3}, Gk_Domain(-2, -1.5));
const Gk_Span kUnit({0, 1}, Gk_Domain(0, 1));

// Works in its own copy of the points and needs at least one. Each round blends neighbours in
// place and drops the last point: 0, 2, 4 at t = 0.5 become 1, 3 and then 2. Going upwards is what
// makes this work, since points[i + 1] is read before it is overwritten.
VELMPoint3D deCasteljau(std::vector<VELMPoint3D> points, double t) {
  for (; points.size() > 1; points.pop_back())
    for (std::size_t i = 0; i + 1 < points.size(); ++i) points[i] = points[i] * (1 - t) + points[i + 1] * t;
  return points[0];
}

// Takes s and t from 0 to 1 and reads three numbers a point, so it suits nets without weights
// only. The flag picks the layout: with degrees 1 and 2, the point i = 1, j = 0 is number 1 where
// u runs fastest, but number 3 where v does.
VELMPoint3D bezierPoint(const GLIB_Bez_CntrMat& bezier, bool uFastest, double s, double t) {
  std::vector<VELMPoint3D> alongU;
  for (int i = 0; i <= bezier.m_UDegree; ++i) {
    std::vector<VELMPoint3D> alongV;
    for (int j = 0; j <= bezier.m_VDegree; ++j) {
      const int at = 3 * (uFastest ? j * (bezier.m_UDegree + 1) + i : i * (bezier.m_VDegree + 1) + j);
      alongV.emplace_back(bezier.m_Points[at], bezier.m_Points[at + 1], bezier.m_Points[at + 2]);
    }
    alongU.push_back(deCasteljau(alongV, t));
  }
  return deCasteljau(alongU, s);
}

// Samples over the range of the expected arc, so the arcs may differ in how they are stored but
// not in which parameter gives which point. The first mismatch is returned with its message.
testing::AssertionResult SameArc(const GLIB_PP_Arc& actual, const GLIB_PP_Arc& expected) {
  for (const double fraction : {0.0, 0.3, 0.6, 0.8, 1.0}) {
    const double param = Gk_Domain(expected.GetStartParam(), expected.GetEndParam()).locate(fraction);
    if (auto same = SamePoint(taken(actual.Eval(param)), taken(expected.Eval(param))); !same) return same;
  }
  return testing::AssertionSuccess();
}

TEST(Patch, ReadsCoordinateArraysWithTheUPowerFastest) {
  const double x[] = {0, 1, 0, 0}, y[] = {0, 0, 1, 0}, z[] = {0, 0, 0, 1};
  // The four coefficients belong to 1, u, v and uv, which makes the patch (s, t, s * t) in local
  // parameters. At u = 1 on the side from 0 to 2, s is 0.5, and with t = 0.25 the point is (0.5,
  // 0.25, 0.125).
  const GLIB_PP_Patch saddle(1, 1, 0, 2, 0, 1, false, x, y, z, nullptr);
  EXPECT_TRUE(SamePoint(taken(saddle.Eval(1, 0.25)), pointOf({0.5, 0.25, 0.125})));
  EXPECT_EQ(taken(saddle.GetYCoeff(), 4), std::vector<double>(y, y + 4));
  EXPECT_EQ(taken(saddle.GetPatchBox(), 6), (std::vector<double>{0, 1, 0, 1, 0, 1}));
  // The length in U is that of the curve at a fixed u: at u = 2 it is the line (1, t, t), of
  // length sqrt(2). At v = 0 the curve is (s, 0, 0), of length 1.
  EXPECT_NEAR(saddle.FindLenInU(2), std::sqrt(2), 1e-12);
  EXPECT_NEAR(saddle.FindLenInV(0), 1, 1e-12);

  // Asking a patch without weights for them is reported, yet still yields an array of four zeros.
  EXPECT_TRUE(Reports(
      "glib_pp_surf", [&] { EXPECT_EQ(taken(saddle.GetWCoeff(), 4), std::vector<double>(4)); }, 1250));
  EXPECT_TRUE(Reports(
      "glib_pp_surf", [&] { GLIB_PP_Patch(1, 1, 0, 2, 0, 1, true, x, y, z, nullptr); }, 62));
}

// Past a side the polynomial soon leaves the surface, so a point is always one of the patch: a parameter a little past
// a side gives the side's point, and one past the tolerance of GLIB_Shared, or a thousandth of the side if that is
// less, does so with a report. Over patches of several degrees, rational or not, far from 0, narrow and wide.
TEST(Patch, NeverLeavesItsSides) {
  const struct {
    int uDegree, vDegree, dim;
    Gk_Span span;
  } cases[] = {{1, 1, 3, kUnit},
               {3, 2, 3, kSpan},
               {5, 5, 4, kSpan},
               {2, 4, 3, Gk_Span({1e4, 1e4 + 0.5}, Gk_Domain(-3, -2.5))},
               {3, 3, 4, Gk_Span({2, 2 + 1e-5}, Gk_Domain(-1, -1 + 1e-2))},
               {4, 1, 3, Gk_Span({-10, 0}, Gk_Domain(0, 10))}};
  for (const auto& [uDegree, vDegree, dim, span] : cases) {
    const GLIB_PP_Patch patch = wavyPatch(uDegree, vDegree, span, dim);
    for (const int direction : {0, 1}) {
      const Gk_Domain range = direction == 0 ? span.uDomain() : span.vDomain();
      // For the side of length 1e-5 the second bound holds the band to 1e-8 at most. The shares
      // 0.99 and 2 lie on either side of its edge, where the report begins.
      const double band = std::min(GLIB_Shared::GetTol(), range.length() / 1000);
      for (const double share : {1e-3, 0.5, 0.99, 2.0, 1e3}) {
        for (const bool atHigh : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << "degrees " << uDegree << ", " << vDegree << " past the " << (atHigh ? "high " : "low ")
                       << "side in " << direction << " by " << share << " of the band");
          const double side = atHigh ? range.high() : range.low(), past = side + (atHigh ? 1 : -1) * share * band;
          const double across = (direction == 0 ? span.vDomain() : span.uDomain()).locate(0.3);
          const VELMPoint2D beyond = direction == 0 ? VELMPoint2D(past, across) : VELMPoint2D(across, past);
          const VELMPoint2D onSide = direction == 0 ? VELMPoint2D(side, across) : VELMPoint2D(across, side);
          VELMPoint3D point;
          const auto evaluate = [&] { point = pointInSpace(patch, beyond); };
          if (share > 1)
            EXPECT_TRUE(Reports("glib_pp_surf", evaluate, direction == 0 ? 288 : 298));
          else
            evaluate();
          // The allowance grows with the distance from the origin, as rounding does.
          EXPECT_TRUE(Near(point, pointInSpace(patch, onSide), 1e-12 * (1 + pointInSpace(patch, onSide).Length())));
        }
      }
    }
  }
  // A side of no length gives no local parameter, so this must throw and not return a point.
  EXPECT_THROW(taken(wavyPatch(2, 2, {{1, 1}, Gk_Domain(0, 1)}).Eval(1, 0)), Gk_Exception);
}

TEST(Patch, AgreesWithItsBezierPointsBothWays) {
  // In the last case the products of the binomials pass 32 bits.
  for (const auto& [n, m, tol] : {std::tuple{1, 1, 1e-13}, {2, 4, 1e-12}, {19, 19, 1e-9}}) {
    // At degree 19 the largest binomial is 92378, and its square is about 8.5e9, while 32 bits end
    // near 4.3e9.
    SCOPED_TRACE(n);
    const GLIB_PP_Patch patch = wavyPatch(n, m, kSpan);
    // The arguments are the degrees wanted; 0 leaves v at its degree m, while u is raised by two
    // without moving the surface.
    const GLIB_Bez_CntrMat raised = taken(patch.GetBezCntrMat(n + 2, 0));
    EXPECT_EQ(std::pair(raised.m_UDegree, raised.m_VDegree), std::pair(n + 2, m));

    // Whole numbers have exact differences.
    GLIB_Bez_CntrMat given(n, m, 3, nullptr);
    // Squares modulo 7 are 0, 1, 2 or 4, so the points stay small whole numbers however large the
    // net is.
    for (int k = 0; k < std::ssize(given.m_Points); ++k) given.m_Points[k] = k * k % 7;
    const GLIB_PP_Patch converted(0, 1, 0, 1, false, given);
    for (const VELMPoint2D& st : gridOver(kUnit)) {
      const VELMPoint2D uv(kSpan.uDomain().locate(st[0]), kSpan.vDomain().locate(st[1]));
      // The two conversions use opposite layouts: GetBezCntrMat returns a net with v fastest,
      // while the constructor reads one with u fastest. Hence false here and true for the given
      // net below.
      EXPECT_TRUE(Near(bezierPoint(raised, false, st[0], st[1]), pointInSpace(patch, uv), tol));
      // At high degree the power coefficients are large and cancel each other near 1, so there the
      // comparison keeps to parameters up to 1/8, where high powers hardly count.
      const VELMPoint2D early = n < 10 ? st : st / 8;
      EXPECT_TRUE(Near(pointInSpace(converted, early), bezierPoint(given, true, early[0], early[1]), tol));
    }
  }
}

TEST(Patch, ArcsDerivativesAndNormalsAgreeWithItsPoints) {
  constexpr double h = 1e-6;
  for (const int dim : {3, 4}) {
    SCOPED_TRACE(dim);
    const GLIB_PP_Patch patch = wavyPatch(3, 2, kSpan, dim);
    const auto at = [&](double u, double v) { return taken(patch.Eval(u, v)); };
    for (const VELMPoint2D& uv : gridOver(kSpan)) {
      const double u = uv[0], v = uv[1];
      EXPECT_TRUE(SamePoint(taken(taken(patch.MakeArcUIsoparam(u)).Eval(v)), at(u, v)));
      EXPECT_TRUE(SamePoint(taken(taken(patch.MakeArcVIsoparam(v)).Eval(u)), at(u, v)));

      // Differences of the second order, by the local parameter, that keep inside the patch, which gives no point
      // beyond its sides.
      const auto difference = [&](const Gk_Domain& range, double x, const auto& f) {
        // The step h is taken in u or v itself, and the length of the range turns the slope into
        // one by the local parameter. Over kSpan that is twice the derivative by u, and half the
        // derivative by v.
        const double scale = range.length() / (2 * h);
        if (x + h > range.high()) return (f(x) * 3 - f(x - h) * 4 + f(x - 2 * h)) * scale;
        if (x - h < range.low()) return (f(x + h) * 4 - f(x) * 3 - f(x + 2 * h)) * scale;
        return (f(x + h) - f(x - h)) * scale;
      };
      GLIB_Point du(dim), dv(dim), narrow(3);
      EXPECT_TRUE(patch.EvalUDeriv(u, v, 1, &du) && patch.EvalVDeriv(u, v, 1, &dv));
      EXPECT_TRUE(SamePoint(du, difference(kSpan.uDomain(), u, [&](double x) { return at(x, v); }), 1e-7));
      EXPECT_TRUE(SamePoint(dv, difference(kSpan.vDomain(), v, [&](double y) { return at(u, y); }), 1e-7));
      // A result point with room for three coordinates is accepted for a patch of dimension 4 too,
      // and gets the first three numbers of du as they stand, not a derivative in space.
      EXPECT_TRUE(patch.EvalUDeriv(u, v, 1, &narrow));
      EXPECT_TRUE(SamePoint(narrow, pointOf({du[0], du[1], du[2]})));

      const VELMPoint3D alongU = difference(kSpan.uDomain(), u, [&](double x) { return pointInSpace(patch, {x, v}); });
      const VELMPoint3D alongV = difference(kSpan.vDomain(), v, [&](double y) { return pointInSpace(patch, {u, y}); });
      // The normal is the product of the two unit tangents and is not made a unit itself: its
      // length is the sine of the angle between them.
      EXPECT_TRUE(Near(patch.EvalNormal(u, v).getGkPt3(), alongU.Normalize().VectorProduct(alongV.Normalize()), 1e-7));
    }
  }
}

// Moving a patch and then evaluating it must give the same point as evaluating and then moving,
// with weights or without.
TEST(Patch, TransformsItsPointsInSpace) {
  const VELMMorph3D morph = VELMMorph3D({1, 2, 3}, 0.7).multiply({VELMAffine3D(), {4, -5, 6}, 2});
  for (const int dim : {3, 4}) {
    const GLIB_PP_Patch patch = wavyPatch(2, 3, kSpan, dim);
    GLIB_PP_Patch moved = patch;
    moved.apply(morph);
    for (const VELMPoint2D& uv : gridOver(kSpan))
      EXPECT_TRUE(Near(pointInSpace(moved, uv), morph.mapPosition(pointInSpace(patch, uv))));
  }
}

TEST(Patch, ReparameterizeReadsItsCoefficientsOverOffsets) {
  const GLIB_PP_Patch overOffsets = wavyPatch(2, 3, kUnit);
  GLIB_PP_Patch patch = wavyPatch(2, 3, {{4, 4.5}, Gk_Domain(5, 5.75)});
  patch.reparameterize();
  // Afterwards the coefficients apply to u - 4 and v - 5. So (4.4, 5.6) is read at 0.4 and 0.6, no
  // longer at 0.8 and 0.8, its fractions of the sides.
  EXPECT_TRUE(Near(pointInSpace(patch, {4.4, 5.6}), pointInSpace(overOffsets, {0.4, 0.6})));
}

TEST(Patch, TakesOverBoundaries) {
  const GLIB_PP_Patch before = wavyPatch(2, 3, kSpan);
  // Each arc has the patch's degree in its own direction, 3 along v and 2 along u, but comes from
  // a patch of another shape, so taking it over really changes the boundary.
  const GLIB_PP_Arc inV = taken(wavyPatch(4, 3, kSpan).MakeArcUIsoparam(2));
  const GLIB_PP_Arc inU = taken(wavyPatch(2, 5, kSpan).MakeArcVIsoparam(-1.7));
  const auto atU = [](const GLIB_PP_Patch& patch, double u) { return taken(patch.MakeArcUIsoparam(u)); };
  const auto atV = [](const GLIB_PP_Patch& patch, double v) { return taken(patch.MakeArcVIsoparam(v)); };

  GLIB_PP_Patch patch = before;
  EXPECT_TRUE(patch.SnapUEndTo(&inV));
  EXPECT_TRUE(SameArc(atU(patch, 3), inV));
  EXPECT_TRUE(SameArc(atU(patch, 1), atU(before, 1)));
  patch = before;
  EXPECT_TRUE(patch.SnapVEndTo(&inU));
  EXPECT_TRUE(SameArc(atV(patch, -1.5), inU));
  EXPECT_TRUE(SameArc(atV(patch, -2), atV(before, -2)));
  // The letter in the name means something else here than in the Snap methods. SetUStartCoeffs
  // takes a curve that runs in u and lays it along v = -2, whereas SnapUEndTo takes one that runs
  // in v and lays it along u = 3.
  patch.SetUStartCoeffs(&inU);
  EXPECT_TRUE(SameArc(atV(patch, -2), inU));
  patch.SetVStartCoeffs(&inV);
  EXPECT_TRUE(SameArc(atU(patch, 1), inV));

  patch = before;
  const GLIB_PP_Arc weighted = atU(wavyPatch(2, 3, kSpan, 4), 2);
  // Refused in turn: an arc of degree 2 where v has degree 3, an arc with weights for a patch
  // without, and no arc at all.
  EXPECT_FALSE(patch.SnapUEndTo(&inU) || patch.SnapUEndTo(&weighted) || patch.SnapVEndTo(nullptr));
  patch.SetUStartCoeffs(&inV);
  // The tolerance of 0 demands that the refused calls left the patch exactly as it was.
  EXPECT_TRUE(Near(pointInSpace(patch, {2, -1.6}), pointInSpace(before, {2, -1.6}), 0));
  EXPECT_TRUE(Reports(
      "glib_pp_surf", [&] { patch.SetVStartCoeffs(&weighted); }, 435));
}

/// The patch with u and v exchanged.
GLIB_PP_Patch exchanged(const GLIB_PP_Patch& patch) {
  // Swapping the degrees is enough, with no point moved, because the net comes out with v fastest
  // and is read back with u fastest. For degrees 1 and 2, point number 3 is i = 1, j = 0 before
  // and i = 0, j = 1 after. Weights are not carried over.
  GLIB_Bez_CntrMat bezier = taken(patch.GetBezCntrMat(0, 0));
  std::swap(bezier.m_UDegree, bezier.m_VDegree);
  return {patch.GetVStartParam(), patch.GetVEndParam(), patch.GetUStartParam(), patch.GetUEndParam(), false, bezier};
}

// A boundary that nearly touches itself offers a second foot close to the first; only the nearest one is no gap.
TEST(PatchJoint, FindsNoGapAlongABoundaryThatNearlyTouchesItself) {
  for (const double touch : {1e-3, 5.5e-3, 2e-2}) {
    using Coords = std::vector<std::vector<double>>;
    // The first loop is a cubic that ends near its start. The second, of degree 5, sets out along
    // y = 0 and comes in along y = touch.
    for (const auto& loop : {Coords{{0, 0, 0}, {4, 2.5, 0}, {-3, 2.5, 0}, {1, touch, 0}},
                             Coords{{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {-1, 1, 0}, {-1, touch, 0}, {2.5, touch, 0}}}) {
      SCOPED_TRACE(testing::Message() << "degree " << loop.size() - 1 << " touching at " << touch);
      // The boundary in v, swept along z in u; the next patch goes on from where this one ends.
      const int degree = static_cast<int>(loop.size()) - 1;
      std::vector<std::vector<double>> own, next;
      GLIB_Bez_CntrPts bezier(degree, 3, nullptr);
      for (int j = 0; j <= degree; ++j) bezier.SetPoint(pointOf(loop[j]), j);
      // The arc is there to turn the Bezier points into the power coefficients that patchOf takes.
      const GLIB_PP_Arc boundary(0, 1, false, bezier);
      for (int j = 0; j <= degree; ++j) {
        const std::vector<double> coeff(boundary.GetCoeff() + 3 * j, boundary.GetCoeff() + 3 * j + 3);
        own.push_back(coeff);
        own.push_back(j == 0 ? std::vector<double>{0, 0, 1} : std::vector<double>(3));
        next.push_back(coeff);
        next.push_back(j == 0 ? std::vector<double>{0, 0, 1} : std::vector<double>(3));
      }
      // The first patch now rises from z = -1 to 0 and the second from 0 to 1, so they meet at z =
      // 0 in the whole boundary.
      own[0][2] = -1;
      const GLIB_PP_Patch first = patchOf(1, degree, kUnit, own);
      const GLIB_PP_Patch second = patchOf(1, degree, {{1, 2}, Gk_Domain(0, 1)}, next);
      EXPECT_NEAR(first.FindDistAdjPatchInU(&second), 0, 1e-9);
      EXPECT_NEAR(first.FindNormalDeviationInU(&second), 0, 1e-6);
      const GLIB_PP_Patch secondInV = exchanged(second);
      EXPECT_NEAR(exchanged(first).FindDistAdjPatchInV(&secondInV), 0, 1e-9);
    }
  }
}

TEST(PatchJoint, IsMeasuredAlikeInBothDirections) {
  // Troughs that are swept along `across` from the parabola z = y * y.
  const auto trough = [](const std::vector<double>& start, const std::vector<double>& across, bool backwards = false) {
    const std::vector<double> none(3);
    if (!backwards) return patchOf(1, 2, kUnit, {start, across, {0, 1, 0}, none, {0, 0, 1}, none});
    // Here y = 1 - v and z = 1 - 2v + v * v, which is the same parabola run from y = 1 down to 0.
    // Only the x of the start is used.
    return patchOf(1, 2, kUnit, {{start[0], 1, 1}, across, {0, -1, -2}, none, {0, 0, 1}, none});
  };
  const GLIB_PP_Patch own = trough({0, 0, 0}, {1, 0, 0});
  const double right = Gk_Def::VELMPI / 2;
  // The angles are the greatest along the joint. For the creased case the normals differ by 45
  // degrees at y = 0 but by only some 24 at y = 1. Running backwards costs nothing but the gap at
  // equal parameters, where (0, 0) faces (1, 1), and a neighbour without extent has no normal and
  // counts as 0.
  const struct {
    const char* name;
    GLIB_PP_Patch next;
    double gap, gapAtParam, normals, tangents;
  } cases[] = {
      {"smooth", trough({1, 0, 0}, {2, 0, 0}), 0, 0, 0, 0},
      {"apart", trough({1.01, 0, 0}, {1, 0, 0}), 0.01, 0.01, 0, 0},
      {"backwards", trough({1, 0, 0}, {1, 0, 0}, true), 0, std::sqrt(2), 0, 0},
      {"folded back", trough({1, 0, 0}, {-1, 0, 0}), 0, 0, 2 * right, 2 * right},
      {"at a right angle", trough({1, 0, 0}, {0, 0, 1}), 0, 0, right, right},
      {"creased", trough({1, 0, 0}, {1, 0, 1}), 0, 0, right / 2, right / 2},
      {"degenerate", trough({1, 0, 0}, {0, 0, 0}), 0, 0, 0, 0},
  };
  for (const auto& [name, next, gap, gapAtParam, normals, tangents] : cases) {
    SCOPED_TRACE(name);
    const GLIB_PP_Patch ownInV = exchanged(own), nextInV = exchanged(next);
    const std::tuple<double, double, double> figures[] = {
        {own.FindDistAdjPatchInU(&next), ownInV.FindDistAdjPatchInV(&nextInV), gap},
        {own.FindDistAdjPatchAtPrmInU(&next), ownInV.FindDistAdjPatchAtPrmInV(&nextInV), gapAtParam},
        {own.FindNormalDeviationInU(&next), ownInV.FindNormalDeviationInV(&nextInV), normals},
        {own.FindTagentDiscInU(&next), ownInV.FindTagentDiscInV(&nextInV), tangents},
    };
    for (const auto& [inU, inV, expected] : figures) {
      EXPECT_NEAR(inU, expected, 1e-9);
      EXPECT_NEAR(inV, expected, 1e-9);
    }
  }

  // Flat neighbours turned about the joint: the normals and the tangents across turn by just that angle.
  const auto flat = [](const std::vector<double>& across, bool backwards = false) {
    const std::vector<double> start{1, backwards ? 1.0 : 0.0, 0}, along{0, backwards ? -1.0 : 1.0, 0};
    return patchOf(1, 1, kUnit, {start, across, along, std::vector<double>(3)});
  };
  const GLIB_PP_Patch plane = flat({1, 0, 0});
  // The angles run up to a half turn, so a measure that folded them back at a right angle would
  // fail from 2.5 on.
  for (const double angle : {0.3, 1.2, right, 2.5, 3.0, 2 * right}) {
    SCOPED_TRACE(testing::Message() << "turned by " << angle);
    for (const bool backwards : {false, true}) {
      const GLIB_PP_Patch turned = flat({std::cos(angle), 0, std::sin(angle)}, backwards);
      const GLIB_PP_Patch planeInV = exchanged(plane), turnedInV = exchanged(turned);
      EXPECT_NEAR(plane.FindNormalDeviationInU(&turned), angle, 1e-9);
      EXPECT_NEAR(plane.FindTagentDiscInU(&turned), angle, 1e-9);
      EXPECT_NEAR(planeInV.FindNormalDeviationInV(&turnedInV), angle, 1e-9);
      EXPECT_NEAR(planeInV.FindTagentDiscInV(&turnedInV), angle, 1e-9);
    }
  }
  EXPECT_EQ(own.FindDistAdjPatchInU(nullptr) + own.FindDistAdjPatchAtPrmInV(nullptr) +
                own.FindNormalDeviationInV(nullptr) + own.FindTagentDiscInU(nullptr),
            0);
}

}  // namespace
