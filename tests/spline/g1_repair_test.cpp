/*
 * Checks the repairs that smooth the joints of B-spline curves and nets, a joint being an interior
 * break whose multiplicity equals the degree, so that the curve passes through a control point
 * there. Helpers build definitions with known joints, a utility repairs them in place through a
 * pointer, and the result is compared with a worked-out definition or measured against an earlier
 * copy. That copy has to come from Copy(), because a plain copy shares its data and can change
 * along with the original. Several net tests repair the transpose too, which holds u and v to the
 * same result.
 */
#include <velm/spline/VELMBSplineDiscUtil.h>
#include <velm/spline/VELMBSplineNetPoint3D.h>
#include <velm/spline/gk_bsplnetdiscutil.h>

#include <algorithm>
#include <cmath>

#include "support/edited_splines.h"
#include "support/sample_nets.h"

namespace {

// Its meaning depends on the call: the tweak and the seam test allow a deviation in proportion to
// the distance of the neighbours, the test of interior joints limits the turn, and makeG1() also
// limits how far the curve moves.
constexpr double kTol = 0.01;

// The number of points has to be the number of knots minus the degree plus 1. In bent() the
// multiplicities add up to 6 knots, which at degree 2 takes 5 points.
VELMBSplineDef3D planeCurve(int degree, const Breaks& breaks, const std::vector<VELMPoint2D>& points,
                            bool periodic = false) {
  VELMPolygonWeight3D polygon;
  for (const VELMPoint2D& point : points) polygon.add({{point[0], point[1], 0}, 1, true});
  return {partitionOf(degree, breaks), polygon, periodic};
}

// The neighbours of the joint are 4 apart on the x axis.
VELMBSplineDef3D bent(const VELMPoint2D& joint) {
  // The break at 1 has the full multiplicity 2, so the curve passes through the joint, which is
  // point 2. The intervals beside it are 1 and 3 long.
  return planeCurve(2, {{0, 2}, {1, 2}, {4, 2}}, {{-1, -1}, {0, 0}, joint, {4, 0}, {5, 3}});
}

// The same at the seam, which has an interval of 3 before it and one of 1 after it.
VELMBSplineDef3D loop(const VELMPoint2D& seam) {
  // The seam is given as the first and as the last point, which closes the curve. The inner breaks
  // are single, so the seam is the one place where a repair can act.
  return planeCurve(2, {{0, 2}, {1, 1}, {2, 1}, {5, 2}}, {seam, {4, 0}, {2, 5}, {0, 0}, seam}, true);
}

// The two repairs in the order that makeG1() takes them, without its bounds on how far they may move.
template <class Util>
void repairWithoutBounds(Util util) {
  // Removal comes first because it takes whole knots out of a curve without weights; the tweak
  // then deals with the joints that remain, such as those of rational curves.
  util.makeG1KnotRemoval();
  util.makeG1BezFootTweak();
}

TEST(CurveRepair, KnotRemovalUndoesTheRaisingOfBreaksAlsoForSharingCopies) {
  for (const auto& [name, def] : sampleCurves()) {
    if (def.degree() < 2) continue;
    SCOPED_TRACE(name);
    // The sample is repaired once beforehand, so that the only full knots left for the second
    // repair are the two that are raised below.
    VELMBSpline3D smooth(def.Copy());
    VELMBSplineDiscUtil3D(&smooth, kTol).makeG1KnotRemoval();
    for (const double f : {0.13, 0.71}) smooth.insertKnot(def.domain().locate(f), def.degree() - 1);
    VELMBSpline3D raised = smooth.Copy();
    for (const double f : {0.13, 0.71}) raised.insertKnot(def.domain().locate(f), def.degree());
    // The sharer is a plain copy and has to show the repaired curve afterwards. A rational curve
    // keeps its raised knots, hence the separate copy of it as the expected result.
    const VELMBSplineDef3D sharer = raised, expected = def.isRational() ? raised.Copy() : smooth;
    VELMBSplineDiscUtil3D(&raised, kTol).makeG1KnotRemoval();
    EXPECT_TRUE(Identical(raised, expected));
    EXPECT_TRUE(Identical(sharer, expected));
  }
}

TEST(CurveRepair, RemovesACornerOfAnySizeButNotTheEndsOfTheDomain) {
  VELMBSplineDef3D corner = bent({2, 9});
  VELMBSplineDef2D flat = flattened(corner);
  repairWithoutBounds(VELMBSplineDiscUtil3D(&corner, kTol));
  repairWithoutBounds(VELMBSplineDiscUtil2D(&flat, kTol));
  // The knot at 1 drops from 2 to 1 and the joint goes with it, however far off it was. The other
  // four points stay exactly where they are.
  EXPECT_TRUE(Identical(corner, planeCurve(2, {{0, 2}, {1, 1}, {4, 2}}, {{-1, -1}, {0, 0}, {4, 0}, {5, 3}})));
  EXPECT_TRUE(SameCurve(flat, flattened(corner), 0));

  // The domain here runs from 0 to 1, with one more knot outside on either side. The breaks at 0
  // and 1 have full multiplicity but are the ends of the domain, so nothing may be removed or
  // moved.
  VELMBSplineDef3D padded = planeCurve(2, {{-1, 1}, {0, 2}, {1, 2}, {2, 1}}, {{7, 7}, {0, 0}, {1, 2}, {3, 0}, {9, 9}});
  const VELMBSplineDef3D before = padded.Copy();
  repairWithoutBounds(VELMBSplineDiscUtil3D(&padded, kTol));
  EXPECT_TRUE(Identical(padded, before));
}

TEST(CurveRepair, TweakMovesADeviatingJointAndKeepsItsWeight) {
  const struct {
    // The neighbours are 4 apart, so the limit is 0.01 * 4 = 0.04: a joint 0.041 off their line is
    // moved, one that is 0.039 off stays.
    VELMPoint2D joint;
    VELMPoint3D expected;
  } cases[] = {{{3, 0.041}, {2, 0, 0}}, {{3, 0.039}, {3, 0.039, 0}}};
  for (const auto& [joint, expected] : cases) {
    VELMBSplineDef3D def = bent(joint);
    // The weights keep the knot from being removed and also decide where the joint lands. Each
    // neighbour counts with its weight times the opposite interval: (3 * 1 * 0 + 1 * 3 * 4) / (3 *
    // 1 + 1 * 3) = 2. The joint's own weight of 5 has no part in this.
    def.controlPoints() *= VELMDynamicArray<double>{1, 1, 5, 3, 1};
    repairWithoutBounds(VELMBSplineDiscUtil3D(&def, kTol));
    EXPECT_TRUE(Near(def.controlPoint(2), VELMWeightPoint3D(expected, 5, true)));
  }
}

TEST(CurveRepair, TweaksOnlyASeamThatIsNearlySmooth) {
  VELMBSplineDef3D nearly = loop({1, 0.039}), sharp = loop({1, 0.041}), open = loop({1, 0});
  open.setPeriodicFlag(false);
  for (VELMBSplineDef3D* def : {&nearly, &sharp, &open}) {
    // The neighbours of the seam are (0, 0) before it and (4, 0) after it, with intervals of 3 and
    // 1, which puts the smooth seam at (1 * 0 + 3 * 4) / 4 = 3 on the x axis.
    const VELMBSplineDef3D expected = def == &nearly ? loop({3, 0}) : def->Copy();
    VELMBSplineDiscUtil3D util(def, kTol);
    EXPECT_EQ(util.isG1AtSeam(), def == &nearly);
    repairWithoutBounds(util);
    EXPECT_TRUE(Identical(*def, expected));
  }
  // Not only the directions agree but the derivatives too: 2 * (4 - 3) / 1 at the start and 2 * (3
  // - 0) / 3 at the end are both 2.
  EXPECT_TRUE(Near(nearly.evalDeriv(0, 1)[1], nearly.evalDeriv(5, 1)[1]));

  // The end knots are single although the degree is 2, so the curve does not begin and end in a
  // control point. It is periodic, but the answer for the seam is still no.
  VELMBSplineDef3D unclamped = curveAlongX(2, {{-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, {0, 2, 6, 0, 2}, true);
  EXPECT_FALSE(VELMBSplineDiscUtil3D(&unclamped, kTol).isG1AtSeam());
}

// The greatest distance between the two at one parameter, over the domain of `before`, its breaks included.
double movement(const VELMBSplineDef3D& after, const VELMBSplineDef3D& before) {
  const Gk_Domain d = before.domain();
  std::vector<double> ts;
  for (int i = 0; i <= 500; ++i) ts.push_back(d.locate(i / 500.0));
  // A curve passes through a joint exactly at its break, where a shift of that point shows in
  // full; the even steps alone could miss the place.
  for (const Gk_BreakPt& point : before.knots().breaks()) ts.push_back(d.stick(point.value()));
  double largest = 0;
  for (const double t : ts)
    largest = std::max(largest, after.eval(t).GetCoords().DistanceTo(before.eval(t).GetCoords()));
  return largest;
}

// The sample curves, scaled, with two corners made at interior places: full knots, whose points are then pushed
// aside by the given distances.
struct Cornered {
  VELMBSplineDef3D def;
  std::vector<double> at;
};

Cornered cornered(const VELMBSplineDef3D& sample, double scale, const std::vector<double>& pushes) {
  VELMBSpline3D def(sample.Copy());
  // Scaling comes before the pushes, so these are absolute distances that can be compared with the
  // tolerance at every scale.
  def.Transform(VELMMorph<3>(scale), false);
  const Gk_Domain d = def.domain();
  Cornered result{{}, {d.locate(0.31), d.locate(0.73)}};
  for (const double t : result.at) def.insertKnot(t, def.degree());
  const Gk_Partition& knots = def.knots();
  for (std::size_t k = 0; k < result.at.size(); ++k) {
    int i = 0;
    knots.find(result.at[k], &i);
    // The joint's index equals the number of knots before its break. In bent() two knots lie
    // before the break at 1, and the joint is point 2.
    VELMWeightPoint3D& joint = def.controlPoint(knots.knotIndex(i - 1) + 1);
    const VELMPoint3D push = VELMPoint3D(std::sin(3.1 * k + 1), std::cos(2.3 * k), 0.4).Normalize() * pushes[k];
    // The push is added to the plain coordinates and the sum is multiplied by the weight again.
    // Added to the weighted ones, it would move the point by the push divided by the weight.
    joint.SetWeightedCoords((joint.GetCoords() + push) * joint.GetWeight());
  }
  result.def = def;
  return result;
}

// The answer is the test's, and the curve moves no further than the tolerance. A corner that needs more stays as it
// was; one that needs less loses its knot if the curve is not rational, and in any case comes back to pass the test
// if it passed before it was pushed.
TEST(CurveRepair, RepairsWhatTheToleranceAllowsAndSaysWhetherItIsSmooth) {
  constexpr double tol = 1e-3;
  const struct {
    const char* name;
    std::vector<double> pushes;
  } cases[] = {
      {"slight", {0.5 * tol, 0.9 * tol}}, {"far", {50 * tol, 9 * tol}}, {"one of each", {50 * tol, 0.5 * tol}}};
  const auto isSmooth = [](VELMBSplineDef3D def) {
    return VELMBSplineDiscUtil3D(&def, tol).isG1AtAllKnotDegreeMultiplicities();
  };
  for (const auto& [name, sample] : sampleCurves()) {
    for (const double scale : {1e-3, 0.05, 1.0, 1e4}) {
      // A sample can have sharp joints of its own, or legs that become too short at a small scale.
      // Success can therefore be demanded only where the curve passes the test with its knots
      // raised but nothing pushed.
      const bool smoothUnpushed = isSmooth(cornered(sample, scale, {0, 0}).def);
      for (const auto& [kind, pushes] : cases) {
        SCOPED_TRACE(testing::Message() << name << " at scale " << scale << ", " << kind);
        const auto [given, at] = cornered(sample, scale, pushes);
        VELMBSplineDef3D repaired = given.Copy();
        const bool smooth = VELMBSplineDiscUtil3D(&repaired, tol).makeG1();
        EXPECT_EQ(smooth, isSmooth(repaired));
        EXPECT_LE(movement(repaired, given), tol * (1 + 1e-9));
        for (std::size_t k = 0; k < at.size(); ++k) {
          const double moved = repaired.eval(at[k]).GetCoords().DistanceTo(given.eval(at[k]).GetCoords());
          if (pushes[k] > tol) {
            EXPECT_LE(moved, 1e-12 * scale) << k;
          } else if (!sample.isRational()) {
            // Without the knot the curve is back where it was before the push, so at the break it
            // has moved by just the length of the push.
            EXPECT_NEAR(moved, pushes[k], 1e-9 * scale + 1e-15) << k;
          }
        }
        // Only "slight" begins with an s. In the other cases a corner is pushed beyond the
        // tolerance and may stay, so either answer is accepted.
        EXPECT_TRUE(smooth || !smoothUnpushed || kind[0] != 's');
      }
    }
  }
}

// A joint that turns by 5.7 degrees although it lies within 1e-5 of its neighbours' chord. The tweak would move it by
// 0.4999 onto the chord, and so would the removal of its knot without weights.
TEST(CurveRepair, LeavesAJointThatOnlyALargeMoveCouldSmooth) {
  for (const bool rational : {true, false}) {
    VELMBSplineDef3D def = planeCurve(3, {{0, 3}, {1, 3}, {2, 3}},
                                      {{-2, -1}, {-1, -0.5}, {0, 0}, {0.9999, 1e-5}, {1, 0}, {2, 0.3}, {3, 1}});
    // The weights of 2 are on the points next to the ends, which makes the curve rational. The
    // joint and its neighbours keep the weight 1, so the tweak still aims at the middle of the
    // chord, x = 0.5.
    if (rational) def.controlPoints() *= VELMDynamicArray<double>{1, 2, 1, 1, 1, 2, 1};
    const VELMBSplineDef3D before = def.Copy();
    VELMBSplineDiscUtil3D util(&def, 1e-3);
    EXPECT_FALSE(util.makeG1()) << rational;
    EXPECT_FALSE(util.isG1AtAllKnotDegreeMultiplicities());
    EXPECT_TRUE(Identical(def, before));
  }
}

// The seam moves as the tweak moves it, but only if that is within the tolerance; the last point keeps its weight.
TEST(CurveRepair, MovesANearlySmoothSeamOnlyWithinTheTolerance) {
  // The smooth place is (3, 0) in both cases. The first seam is 2 away from it and stays, but
  // passes as nearly smooth, since 0.039 is below 0.01 * 4; the second needs a move of only 0.005,
  // less than the 0.01 allowed.
  const std::pair<VELMPoint2D, VELMPoint2D> cases[] = {{{1, 0.039}, {1, 0.039}}, {{3, 0.005}, {3, 0}}};
  for (const auto& [seam, expected] : cases) {
    VELMBSplineDef3D def = loop(seam), result = loop(expected);
    def.controlPoint(4) *= 2;
    result.controlPoint(4) *= 2;
    EXPECT_TRUE(VELMBSplineDiscUtil3D(&def, kTol).makeG1());
    EXPECT_TRUE(Identical(def, result)) << seam[0];
  }
}

TEST(CurveRepair, CoincidentNeighboursAreReportedAndTheJointStays) {
  // Both neighbours of the joint lie at x = 1, so their chord has no length and gives no direction
  // in which to place the joint.
  VELMBSplineDef3D cusp = curveAlongX(2, {{0, 2}, {1, 2}, {2, 2}}, {0, 1, 2, 1, 0});
  VELMBSplineDef2D flat = flattened(cusp);
  EXPECT_TRUE(Reports("VELMBSplineDiscUtil3D", [&] { VELMBSplineDiscUtil3D(&cusp, kTol).makeG1BezFootTweak(); }));
  EXPECT_TRUE(Reports("VELMBSplineDiscUtil2D", [&] { VELMBSplineDiscUtil2D(&flat, kTol).makeG1BezFootTweak(); }));
  EXPECT_EQ(cusp.controlPoint(2)[0], 2);
}

TEST(CurveRepair, TestsTheTurnAtEveryJoint) {
  // The turn decides here, not the deviation relative to the chord: 0.011 in the middle of a chord
  // of 4 is far below 0.04, but turns the curve by about 0.011, more than 0.01. A leg of 0.005 is
  // shorter than the tolerance and fails although the joint is on the line. A single knot at
  // degree 2 is no joint, and the seam is not tested here.
  const struct {
    const char* name;
    VELMBSplineDef3D def;
    bool smooth;
  } cases[] = {{"no joint", loop({1, 1}), true},
               {"slight turn", bent({2, 0.009}), true},
               {"small deviation, larger turn", bent({2, 0.011}), false},
               {"doubles back", bent({5, 0}), false},
               {"short leg", bent({0.005, 0}), false}};
  for (auto [name, def, smooth] : cases)
    EXPECT_EQ(VELMBSplineDiscUtil3D(&def, kTol).isG1AtAllKnotDegreeMultiplicities(), smooth) << name;
}

TEST(CurveRepair, APolylineBecomesItsChord) {
  const VELMBSplineDef3D chord = curveAlongX(1, {{0, 1}, {5, 1}}, {1, 4});
  VELMBSplineDef3D polyline = curveAlongX(1, {{0, 1}, {1, 1}, {3, 1}, {5, 1}}, {1, 9, 2, 4});
  VELMBSplineDiscUtil3D(&polyline, kTol).makeG1KnotRemoval();
  EXPECT_TRUE(Identical(polyline, chord));

  // The ends have one knot more than degree 1 needs, and the curve is marked periodic. Both have
  // to go along with the inner break for the plain chord to remain, while a curve of degree 2 is
  // left as it is.
  VELMBSplineDef3D overFull = curveAlongX(1, {{0, 2}, {1, 1}, {5, 2}}, {1, 1, 9, 4, 4}, true), curved = bent({2, 1});
  for (VELMBSplineDef3D* def : {&overFull, &curved}) VELMBSplineDiscUtil3D(def, kTol).removeFirstOrderKnots();
  EXPECT_TRUE(Identical(overFull, chord));
  EXPECT_TRUE(Identical(curved, bent({2, 1})));
}

// The curve with `extra` more knots at each end than it has, and as many points there that have no effect.
VELMBSplineDef3D overFull(const VELMBSplineDef3D& def, int extraAtStart, int extraAtEnd) {
  Gk_Partition knots = def.knots().Copy();
  // The second argument is the number of knots to add, not the multiplicity to reach. Each added
  // knot needs an added point, or the counts would no longer match.
  knots.raiseMltp(0, extraAtStart);
  knots.raiseMltp(knots.n_brk() - 1, extraAtEnd);
  const VELMWeightPoint3D stray({9, -9, 9}, 1, true);
  VELMPolygonWeight3D points = def.controlPoints().Copy();
  for (int k = 0; k < extraAtStart; ++k) points.insert(0, stray);
  for (int k = 0; k < extraAtEnd; ++k) points.add(stray);
  return {knots, points, false};
}

TEST(CurveRepair, LowersOverFullEndsToTheDegreeAndKeepsTheCurve) {
  for (const auto& [name, def] : sampleCurves()) {
    if (def.isPeriodic() || !def.knots().isClamped(true) || !def.knots().isClamped(false)) continue;
    SCOPED_TRACE(name);
    for (const auto& [atStart, atEnd] : {std::pair{0, 1}, {2, 0}, {1, 3}}) {
      VELMBSplineDef3D padded = overFull(def, atStart, atEnd);
      ASSERT_TRUE(SameCurve(padded, def, 1e-9));
      VELMBSplineDiscUtil3D(&padded, kTol).fixKnotsMuliplicityAtEnds();
      // A rational curve is expected to keep its surplus knots and points, like the knots of its
      // joints.
      EXPECT_TRUE(Identical(padded, def.isRational() ? overFull(def, atStart, atEnd) : def)) << atStart << atEnd;
    }
  }
  // Written out by hand for one case: of the 4 knots at the end one is surplus, and the last
  // point, 9, goes with it. The curve then ends in the point at 4.
  VELMBSplineDef3D cubic = curveAlongX(3, {{0, 3}, {1, 1}, {2, 4}}, {0, 1, 2, 3, 4, 9}), expected = cubic.Copy();
  expected.controlPoints().endShrink(1);
  expected.knots().raiseMltp(2, -1);
  VELMBSplineDiscUtil3D(&cubic, kTol).fixKnotsMuliplicityAtEnds();
  EXPECT_TRUE(Identical(cubic, expected));
  EXPECT_TRUE(Near(cubic.eval(2).GetCoords(), VELMPoint3D(4, 0, 0)));
}

// A wavy net. Its rows repeat after `period` of them, unless that is 0.
VELMBSplineNetDef3D wavyNet(const Gk_Partition& u, const Gk_Partition& v, int period = 0) {
  // The same count as for a curve, in both directions: jointedCubic() has 9 knots and so gives 9 -
  // 3 + 1 = 7 rows or columns.
  VELMPolygonNetWeight3D net(u.n_knots() - u.degree() + 1, v.n_knots() - v.degree() + 1);
  for (int i = 0; i < net.size(); ++i) {
    const int phase = period > 0 ? i % period : i;
    const double angle = Gk_Def::VELM2PI * phase / (period > 0 ? period : 20);
    for (int j = 0; j < net.columns(); ++j) {
      const double radius = 8 + std::sin(2.3 * phase + 1.1 * j * j);
      net[i][j] = {{radius * std::cos(angle), radius * std::sin(angle), 2 * j + 0.3 * std::cos(phase * j)}, 1, true};
    }
  }
  return {VELMBSplineDefPolygon3D(u, net, period > 0), false, v};
}

Gk_Partition jointedCubic() { return partitionOf(3, {{0, 3}, {1, 3}, {4, 3}}); }

// The angle between the normals at two places, roughly.
double crease(const VELMBSplineNetDef3D& def, const VELMPoint2D& a, const VELMPoint2D& b) {
  const auto normal = [&def](const VELMPoint2D& uv) {
    const auto d = def.evalDeriv(uv, 1);
    const auto tangent = [&](const VELMWeightPoint3D& partial) {
      // This is the quotient rule without its division by the weight: that changes the length of
      // the tangent only, and the normal is normalized afterwards.
      return partial.GetWeightedCoords() - d.elem(0, 0).GetCoords() * partial.GetWeight();
    };
    return tangent(d.elem(1, 0)).VectorProduct(tangent(d.elem(0, 1))).Normalize();
  };
  // For unit vectors this is twice the sine of half the angle, so nearly the angle itself when it
  // is small, and 2 for opposite normals.
  return normal(a).DistanceTo(normal(b));
}

// Runs a repair on the net, and on its transpose, which must fare alike.
template <class Repair>
VELMBSplineNetDef3D repairedBothWays(const VELMBSplineNetDef3D& def, double tolerance, Repair repair) {
  VELMBSplineNetDef3D inU = def.Copy(), inV = def.transpose();
  // std::invoke lets the repair be a member function, a free function or a lambda. The utility is
  // a temporary, but its work stays in the net it points to.
  for (VELMBSplineNetDef3D* net : {&inU, &inV}) std::invoke(repair, Gk_BSplNetDiscUtil(net, tolerance));
  EXPECT_TRUE(inU.isWellFormed() && inV.isWellFormed());
  EXPECT_TRUE(inV.controlNet().transpose().IsWithinTolerance(inU.controlNet(), 1e-12));
  EXPECT_EQ(breaksOf(inV.vKnots()), breaksOf(inU.uKnots()));
  EXPECT_EQ(inV.isVPeriodic(), inU.isUPeriodic());
  return inU;
}

TEST(NetRepair, RemovesTheJointsOfNonRationalDirectionsAlsoForSharingCopies) {
  VELMBSplineNetDef3D def = wavyNet(jointedCubic(), partitionOf(2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
  const VELMBSplineNetDef3D sharer = def, before = def.Copy();
  repairWithoutBounds(Gk_BSplNetDiscUtil(&def, kTol));
  ASSERT_TRUE(sharer.isWellFormed() && sharer.uSize() == 6 && sharer.vSize() == 5);
  EXPECT_EQ(breaksOf(sharer.vKnots()), (Breaks{{0, 2}, {1, 1}, {2, 1}, {3, 2}}));
  // These are the indices that survive. The cubic direction loses row 3, its only joint, and the
  // quadratic one loses columns 2 and 4; the remaining points must not move at all.
  const int rows[] = {0, 1, 2, 4, 5, 6}, columns[] = {0, 1, 3, 5, 6};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(Near(def.controlPoint(i, j), before.controlPoint(rows[i], columns[j]), 0));

  VELMBSplineNetDef3D rationalInU = before.Copy();
  // The factor applies to a whole row, so the weights differ from row to row but not within one.
  // Only v counts as free of weights and loses its joints; u keeps its 7 rows and is smoothed by
  // the tweak.
  rationalInU.controlPoint(1) *= 2;
  const VELMBSplineNetDef3D result = repairedBothWays(rationalInU, kTol, &repairWithoutBounds<Gk_BSplNetDiscUtil>);
  EXPECT_TRUE(result.uSize() == 7 && result.vSize() == 5);
  EXPECT_LT(crease(result, {1 - 1e-9, 0.7}, {1 + 1e-9, 0.7}), 1e-7);
}

TEST(NetRepair, TheOrderOfContinuitySelectsTheBreaks) {
  const VELMBSplineNetDef3D def =
      wavyNet(partitionOf(2, {{0, 2}, {1, 3}, {2, 2}, {3, 2}}), partitionOf(1, {{0, 1}, {1, 2}, {2, 1}, {3, 1}}));
  // At degree 2, order 0 lowers the break of multiplicity 3 and order 1 the one of multiplicity 2,
  // each by one knot, while the other break stays. Order 2 finds no inner break of multiplicity 1.
  // The direction of degree 1 is left alone throughout.
  const Breaks expected[] = {{{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {{0, 2}, {1, 3}, {2, 1}, {3, 2}}, breaksOf(def.knots())};
  for (int n = 0; n < 3; ++n) {
    const auto result = repairedBothWays(def, kTol, [n](Gk_BSplNetDiscUtil util) { util.makeGnKnotRemoval(n); });
    EXPECT_EQ(breaksOf(result.uKnots()), expected[n]);
    EXPECT_EQ(result.vSize(), def.vSize());
  }
}

TEST(NetRepair, TweakSmoothsCrossingJointsAndKeepsTheWeights) {
  VELMBSplineNetDef3D def = wavyNet(jointedCubic(), jointedCubic());
  // The weights vary along both directions, so no knot can be removed in either and the smoothing
  // is left to the tweak.
  const auto weight = [](int i, int j) { return (1 + 0.1 * i * i) * (2 - 0.2 * j); };
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) def.controlPoint(i, j) *= weight(i, j);
  const auto at = [&def](int i, int j) { return def.controlPoint(i, j).GetCoords(); };
  // Taken before the repair as the plane to be reached: it passes through the point where the
  // joints cross and is spanned by the chords of its neighbours in u and v. All nine points around
  // the crossing have to lie in it afterwards.
  const VELMPoint3D centre = at(3, 3), normal = (at(4, 3) - at(2, 3)).VectorProduct(at(3, 4) - at(3, 2)).Normalize();
  ASSERT_GT(crease(def, {1 - 1e-9, 0.5}, {1 + 1e-9, 0.5}), 0.1);

  repairWithoutBounds(Gk_BSplNetDiscUtil(&def, kTol));
  for (const double t : {0.0, 0.5, 1.0, 2.7}) {
    EXPECT_LT(crease(def, {1 - 1e-9, t}, {1 + 1e-9, t}), 1e-7) << t;
    EXPECT_LT(crease(def, {t, 1 - 1e-9}, {t, 1 + 1e-9}), 1e-7) << t;
  }
  for (int i = 2; i <= 4; ++i) {
    for (int j = 2; j <= 4; ++j) {
      EXPECT_NEAR((at(i, j) - centre) * normal, 0, 1e-12);
      EXPECT_DOUBLE_EQ(def.controlPoint(i, j).GetWeight(), weight(i, j));
    }
  }
}

TEST(NetRepair, OneDeviatingPointKeepsTheSeamAsItIs) {
  const VELMBSplineDefPolygon3D rows = rowsAlong(loop({1, 0.039}));
  VELMBSplineNetDef3D def(rows, false, partitionOf(1, {{0, 1}, {1, 1}}));
  for (const bool smooth : {true, false}) {
    // Only the second column is put beyond the limit of 0.04, at both ends so that the net stays
    // closed. The first column would still pass by itself, but must not be moved alone.
    if (!smooth) def.controlPoint(0, 1) = def.controlPoint(4, 1) = loop({1, 0.041}).controlPoint(0);
    VELMBSplineNetDef3D transposed = def.transpose();
    EXPECT_EQ(Gk_BSplNetDiscUtil(&def, kTol).isG1AtUSeam(), smooth);
    EXPECT_EQ(Gk_BSplNetDiscUtil(&transposed, kTol).isG1AtVSeam(), smooth);
    EXPECT_FALSE(Gk_BSplNetDiscUtil(&def, kTol).isG1AtVSeam());
    const VELMBSplineNetDef3D result = repairedBothWays(def, kTol, &repairWithoutBounds<Gk_BSplNetDiscUtil>);
    EXPECT_TRUE(Identical(columnOf(result, 1), smooth ? loop({3, 0}) : columnOf(def, 1)));
    EXPECT_EQ(Identical(columnOf(result, 0), columnOf(def, 0)), !smooth);
  }
}

TEST(NetRepair, FlatteningLeavesAPeriodicNetClosed) {
  // Six rows with a period of 5 make the last row equal to the first, as a clamped closed net
  // needs.
  const VELMBSplineNetDef3D clamped = wavyNet(partitionOf(3, {{0, 3}, {1, 1}, {2, 1}, {4, 3}}), jointedCubic(), 5);
  // Eight rows with a period of 6 repeat the first two at the end, as many as the degree. The
  // domain is 0 to 4, and the breaks at -1 and 5 are those at 3 and 1 shifted by its length.
  const VELMBSplineNetDef3D unclamped =
      wavyNet(partitionOf(2, {{-1, 1}, {0, 1}, {1, 2}, {2, 1}, {3, 2}, {4, 1}, {5, 1}}), jointedCubic(), 6);
  for (const VELMBSplineNetDef3D& def : {clamped, unclamped}) {
    VELMBSplineNetDef3D inU = def.Copy(), inV = def.transpose();
    // With a tolerance of 0 no deviation is small enough to be passed over, so the joint in the
    // jointed direction is flattened.
    for (VELMBSplineNetDef3D* net : {&inU, &inV}) Gk_BSplNetDiscUtil(net, 0).makeG1BezFootTweak();
    for (const VELMBSplineNetDef3D& result : {inU, inV.transpose()}) {
      // Column 2 lies beside the joint in column 3; the check makes sure that the flattening
      // really moved something before the closure is tested.
      EXPECT_FALSE(Near(result.controlPoint(1, 2), def.controlPoint(1, 2), 1e-3));
      for (const double v : {0.6, 1.0, 2.0}) EXPECT_TRUE(Near(result.eval({0, v}), result.eval({4, v})));
      if (def.isUClampedEnds()) {
        EXPECT_LT(crease(result, {0, 1}, {4, 1}), 1e-9);
      }
    }
  }
}

TEST(NetRepair, ALinearDirectionBecomesOneOpenSpan) {
  const VELMBSplineNetDef3D def = wavyNet(partitionOf(1, {{1, 1}, {2, 1}, {3, 1}, {5, 1}}), jointedCubic(), 4);
  const VELMBSplineNetDef3D result = repairedBothWays(def, kTol, &Gk_BSplNetDiscUtil::removeFirstOrderKnots);
  EXPECT_EQ(breaksOf(result.uKnots()), (Breaks{{1, 1}, {5, 1}}));
  EXPECT_FALSE(result.isUPeriodic());
  // The row at u = 2 is now a point on the straight line from u = 1 to u = 5, a quarter of the way
  // along: (2 - 1) / (5 - 1) = 0.25.
  EXPECT_TRUE(Near(result.eval({2, 0.4}), 0.75 * def.eval({1, 0.4}) + 0.25 * def.eval({5, 0.4})));

  // This is a plain copy, yet the original must keep its 7 columns: after the reduction the later
  // repairs may reach only the reduced net. They run through the same utility, which has to follow
  // the net it has changed.
  VELMBSplineNetDef3D reduced = def;
  Gk_BSplNetDiscUtil util(&reduced, kTol);
  util.removeFirstOrderKnots();
  repairWithoutBounds(util);
  EXPECT_TRUE(def.isWellFormed() && def.vSize() == 7 && reduced.vSize() == 6);
}

// A sample net with a joint raised at u = t, whose row is then pushed aside by up to `push`, unevenly.
VELMBSplineNetDef3D withPushedJointInU(const VELMBSplineNetDef3D& def, double t, double push) {
  VELMBSplinePolygon3D rows = VELMBSplinePolygon3D(def).Copy();
  rows.insertKnot(t, rows.knots().degree());
  VELMBSplineNetDef3D net(rows, def.isVPeriodic(), def.vKnots().Copy());
  int i = 0;
  net.uKnots().find(t, &i);
  const int row = net.uKnots().knotIndex(i - 1) + 1;
  for (int j = 0; j < net.vSize(); ++j) {
    VELMWeightPoint3D& point = net.controlPoint(row, j);
    const VELMPoint3D aside = VELMPoint3D(std::sin(1.7 * j + t), std::cos(2.9 * j), 0.3).Normalize() * push;
    // The cosine varies the shift from column to column, so the row is not simply displaced as a
    // whole. Column 0 gets the full push, and the weights stay as they are.
    point.SetWeightedCoords((point.GetCoords() + aside * std::cos(0.8 * j)) * point.GetWeight());
  }
  return net;
}

// Whether every row and every column, as a curve of its own, passes the curves' test.
bool isSmoothAcross(const VELMBSplineNetDef3D& def, double tol) {
  // The rows of the net are curves in v and those of its transpose are curves in u, so the two
  // together cover both directions.
  for (const VELMBSplineNetPoint3D& net : {VELMBSplineNetPoint3D(def), VELMBSplineNetPoint3D(def.transpose())}) {
    for (int i = 0; i < net.uSize(); ++i) {
      VELMBSpline3D row = net.vBSpline(i);
      if (!VELMBSplineDiscUtil3D(&row, tol).isG1AtAllKnotDegreeMultiplicities()) return false;
    }
  }
  return true;
}

double movement(const VELMBSplineNetDef3D& after, const VELMBSplineNetDef3D& before) {
  const Gk_Span span = before.span();
  double largest = 0;
  for (int i = 0; i <= 60; ++i)
    for (int j = 0; j <= 60; ++j) {
      const VELMPoint2D uv(span.uDomain().locate(i / 60.0), span.vDomain().locate(j / 60.0));
      largest = std::max(largest, after.eval(uv).GetCoords().DistanceTo(before.eval(uv).GetCoords()));
    }
  return largest;
}

// The net counterpart of RepairsWhatTheToleranceAllowsAndSaysWhetherItIsSmooth, with joints in u, in v or in both.
TEST(NetRepair, RepairsWhatTheToleranceAllowsAndSaysWhetherItIsSmooth) {
  constexpr double tol = 1e-3;
  for (const auto& [name, sample] : sampleNets()) {
    if (sample.uPole() || sample.vPole()) continue;  // the curves' test reports the coincident points of a pole
    for (const double scale : {0.05, 1.0}) {
      VELMBSplineNetDef3D scaled = sample.Copy();
      for (VELMPolygonWeight3D& row : scaled.controlNet()) row.Transform(VELMMorph<3>(scale), false);
      const double u = scaled.span().uDomain().locate(0.41), v = scaled.span().vDomain().locate(0.63);
      const auto cornered = [&](double uPush, double vPush, bool both) {
        VELMBSplineNetDef3D net = withPushedJointInU(scaled, u, uPush);
        return both ? withPushedJointInU(net.transpose(), v, vPush).transpose() : net;
      };
      for (const bool both : {false, true}) {
        const bool smoothUnpushed = isSmoothAcross(cornered(0, 0, both), tol);
        // The first pair adds up to 0.9 of the tolerance, so even undoing both pushes where the
        // joints cross stays within it. In the other pairs the push in u is too large to be
        // undone.
        for (const auto& [uPush, vPush] :
             {std::pair{0.6 * tol, 0.3 * tol}, {40 * tol, 0.3 * tol}, {40 * tol, 9 * tol}}) {
          SCOPED_TRACE(testing::Message() << name << " at scale " << scale << (both ? " in u and v, " : " in u, ")
                                          << uPush << " " << vPush);
          const VELMBSplineNetDef3D given = cornered(uPush, vPush, both);
          VELMBSplineNetDef3D repaired = given.Copy();
          const bool smooth = Gk_BSplNetDiscUtil(&repaired, tol).makeG1();
          EXPECT_EQ(smooth, isSmoothAcross(repaired, tol));
          EXPECT_LE(movement(repaired, given), tol * (1 + 1e-9));
          EXPECT_TRUE(smooth || !smoothUnpushed || uPush > tol);
        }
      }
    }
  }
}

TEST(G1Repair, LeavesNullAndMalformedDefinitionsAlone) {
  const auto repair = [](VELMBSplineDef3D* def, VELMBSplineNetDef3D* net) {
    VELMBSplineDiscUtil3D curves(def, kTol);
    Gk_BSplNetDiscUtil nets(net, kTol);
    curves.makeG1();
    curves.fixKnotsMuliplicityAtEnds();
    curves.removeFirstOrderKnots();
    nets.makeG1();
    nets.makeGnKnotRemoval(0);
    nets.removeFirstOrderKnots();
    EXPECT_FALSE(curves.isG1AtSeam() || nets.isG1AtUSeam() || nets.isG1AtVSeam());
    // Without an inner break there is no joint that could fail, so a malformed curve with fewer
    // than three breaks passes; a null pointer does not.
    EXPECT_EQ(curves.isG1AtAllKnotDegreeMultiplicities(), def && def->knots().n_brk() < 3);
  };
  repair(nullptr, nullptr);
  for (VELMBSplineDef3D& def : malformedCurves()) {
    VELMBSplineNetDef3D net(rowsAlong(def), false, partitionOf(1, {{0, 1}, {1, 1}}));
    // Taken before the calls, to show that no repair has added or dropped points in a definition
    // it cannot work on.
    const int count = def.controlPoints().size();
    repair(&def, &net);
    EXPECT_TRUE(def.controlPoints().size() == count && net.uSize() == count);
  }
}

}  // namespace
