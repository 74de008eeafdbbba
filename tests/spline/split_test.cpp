/*
 * Checks cutting a spline curve in two, taking a part of a curve, and taking a part of a surface
 * net. Results are compared with the source by sampling where the knots may change, and by knots
 * and control points where the outcome is known exactly. Outputs filled beforehand with a marker
 * curve show which of them a split left alone. The source must come through unchanged, and ranges
 * or parameters that cannot be served must be reported.
 */
#include <velm/spline/VELMBSplineNetPoint3D.h>
#include <velm/spline/VELMBSplineSplitUtil.h>

#include <limits>

#include "support/edited_splines.h"
#include "support/sample_nets.h"

namespace {

using Splitter = VELMBSplineSplitUtilWeight3D;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Gk_Domain partOf(const Gk_Domain& domain, double from, double to) { return {domain.locate(from), domain.locate(to)}; }

TEST(Split, GivesTwoPiecesThatMeet) {
  for (const auto& [name, def] : sampleCurves()) {
    const Gk_Domain d = def.domain();
    // One cut falls inside the domain at 0.37 of its length, the other on the break after the
    // first of the domain. In a curve of one segment that break is the end of the domain, hence
    // the skip.
    for (const double t : {d.locate(0.37), def.knots().brk(def.knots().begin() + 1)}) {
      if (t == d.high()) continue;
      SCOPED_TRACE(name);
      VELMBSpline3D lower, upper;
      Splitter splitter(def);
      // A periodic curve is refused with 0, and then neither the outputs nor the splitter may have
      // changed.
      ASSERT_EQ(splitter.split(t, lower, upper), def.isPeriodic() ? 0 : 1);
      if (def.isPeriodic()) {
        EXPECT_TRUE(Identical(splitter, def) && Identical(lower, {}) && Identical(upper, {}));
        continue;
      }
      EXPECT_TRUE(FollowsAround(lower, def, {d.low(), t}));
      EXPECT_TRUE(FollowsAround(upper, def, {t, d.high()}));
      EXPECT_TRUE(Near(lower.controlPoints().end()[-1], upper.controlPoint(0), 0));
    }
  }
}

TEST(Split, AtOrBeyondAnEndLeavesOneOutputAlone) {
  const VELMBSplineDef3D def = curveAlongX(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {0, 2, 6}), none;
  // The domain is [1, 2], as the breaks 0 and 3 lie outside it. A cut at an end clamps the curve
  // there: at 1 the new first point is halfway between 0 and 2, at 2 the new last one is halfway
  // between 2 and 6. At 0.5, between breaks but below the domain, the curve is passed on as it is.
  const struct {
    double t;
    VELMBSplineDef3D lower, upper;
  } cases[] = {{1, none, curveAlongX(2, {{1, 2}, {2, 1}, {3, 1}}, {1, 2, 6})},
               {2, curveAlongX(2, {{0, 1}, {1, 1}, {2, 2}}, {0, 2, 4}), none},
               {0.5, none, def},
               {7, def, none},
               {-1, none, def}};
  for (const auto& expected : cases) {
    VELMBSpline3D lower, upper;
    EXPECT_EQ(Splitter(def).split(expected.t, lower, upper), 1);
    EXPECT_TRUE(Identical(lower, expected.lower)) << expected.t;
    EXPECT_TRUE(Identical(upper, expected.upper)) << expected.t;
  }
  for (const VELMBSplineDef3D& bad : malformedCurves()) {
    VELMBSpline3D lower, upper;
    EXPECT_EQ(Splitter(bad).split(0.5, lower, upper), 0);
  }
}

// Clamped or not, and whatever breaks lie outside the domain.
TEST(Split, BeyondTheDomainGivesTheWholeCurveToTheFarSide) {
  const VELMBSplineDef3D marker = curveAlongX(1, {{0, 1}, {1, 1}}, {5, 6});
  for (const auto& [name, def] : sampleCurves()) {
    if (def.isPeriodic()) continue;
    SCOPED_TRACE(name);
    const Gk_Domain d = def.domain();
    const double first = def.knots().brk(0), last = def.knots().brk(def.knots().n_brk() - 1);
    for (const bool below : {true, false}) {
      const double end = below ? d.low() : d.high(), outer = below ? first : last, away = below ? -1 : 1;
      for (const double t :
           {end, end + away * 1e-3, outer, outer + away * d.length(), away * 1e300, away * kInfinity}) {
        VELMBSpline3D lower = marker.Copy(), upper = marker.Copy();
        EXPECT_EQ(Splitter(def).split(t, lower, upper), 1);
        EXPECT_TRUE(Identical(below ? lower : upper, marker)) << t;
        // Compared by shape and not by knots, since a cut exactly at the end of the domain may
        // clamp the curve there.
        EXPECT_TRUE(FollowsAround(below ? upper : lower, def, d)) << t;
      }
    }
    // A parameter that is not a number lies on neither side: it is reported, and nothing changes.
    VELMBSpline3D lower = marker.Copy(), upper = marker.Copy();
    Splitter splitter(def);
    int pieces = -1;
    EXPECT_TRUE(Reports("VELMBSplineSplitUtilWeight3D", [&] { pieces = splitter.split(kNaN, lower, upper); }));
    EXPECT_EQ(pieces, 0);
    EXPECT_TRUE(Identical(lower, marker) && Identical(upper, marker) && Identical(splitter, def));
  }
}

TEST(Subset, FollowsTheCurveOverItsRange) {
  for (const auto& [name, def] : sampleCurves()) {
    std::vector<std::pair<double, double>> parts = {{0, 0.6}, {0.2, 0.7}, {0.4, 1}};
    // These ranges cross the seam, start on it, or lie several periods away. The piece keeps the
    // parameters asked for and is not moved back into the first period.
    if (def.isPeriodic()) parts.insert(parts.end(), {{0.8, 1.3}, {-0.25, 0.75}, {1, 1.5}, {3.1, 3.2}});
    for (const auto& [from, to] : parts) {
      SCOPED_TRACE(name + " from " + std::to_string(from));
      const Gk_Domain range = partOf(def.domain(), from, to);
      const VELMBSpline3D piece = Splitter(def).subset(range);
      EXPECT_FALSE(piece.isPeriodic());
      EXPECT_TRUE(FollowsAround(piece, def, range));
      EXPECT_TRUE(SameCurve(VELMBSplineSplitUtilWeight2D(flattened(def)).subset(range), flattened(piece), 1e-12));
      EXPECT_TRUE(Identical(columnOf(VELMBSplineSplitUtilPolygonWeight3D(rowsAlong(def)).subset(range), 1), piece));
    }
    // The whole domain gives the curve back with its periodic flag, whereas {-0.25, 0.75} above,
    // also one period long, gives an open piece. A range of no length gives an empty curve.
    EXPECT_TRUE(Identical(Splitter(def).subset(def.domain()), def)) << name;
    EXPECT_TRUE(Identical(Splitter(def).subset(partOf(def.domain(), 0.3, 0.3)), {})) << name;
  }
}

TEST(Subset, ReportsARangeThatTheCurveLacks) {
  const VELMBSplineDef3D open = curveAlongX(1, {{0, 1}, {1, 1}, {2, 1}}, {0, 1, 0});
  VELMBSplineDef3D closed = open.Copy();
  closed.setPeriodicFlag(true);
  // The period is 2, and the range from 0.5 to 3 is 2.5 long, more than once around.
  EXPECT_TRUE(Reports("VELMBSplineSplitUtilWeight3D", [&] { Splitter(closed).subset({0.5, 3}); }));
  EXPECT_TRUE(
      Reports("VELMBSplineSplitUtilWeight2D", [&] { VELMBSplineSplitUtilWeight2D(flattened(open)).subset({}); }));
  EXPECT_TRUE(Reports("VELMBSplineSplitUtilPolyWt3D", [&] {
    // On the open curve the part beyond the end is cut off: the range to 3 is reported and ends at
    // 2.
    EXPECT_TRUE(VELMBSplineSplitUtilPolygonWeight3D(rowsAlong(open)).subset({0.5, 3}).domain().isSame({0.5, 2}));
  }));
}

TEST(NetSubset, FollowsTheSurfaceAndLeavesItAlone) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const VELMBSplineNetPoint3D net = def.Copy();
    for (const auto& [from, to] : {std::pair{0.2, 0.9}, {0.0, 1.0}}) {
      const Gk_Span range(partOf(def.span().uDomain(), from, to), partOf(def.span().vDomain(), from, to));
      VELMBSplineNetPoint3D piece = net.subset(range);
      // The piece is open in both directions even over the whole span, while the one-way subsets
      // below keep the periodic flag of the direction they do not cut.
      EXPECT_TRUE(piece.span().IsSameAs(range, 1e-12) && !piece.isUPeriodic() && !piece.isVPeriodic());
      EXPECT_TRUE(SameSurface(piece, def, 1e-12, range));
      EXPECT_EQ(net.uSubset(range.uDomain()).isVPeriodic(), def.isVPeriodic());
      EXPECT_EQ(net.vSubset(range.vDomain()).isUPeriodic(), def.isUPeriodic());

      piece.reparametrize({{0, 1}, {2, 4}});
      // After the change of parameters (1, 2) is high u with low v, the same corner as corner 1 of
      // the range.
      EXPECT_TRUE(Near(piece.eval({1, 2}).GetCoords(), def.eval(range.corner(1)).GetCoords()));
    }
    EXPECT_EQ(breaksOf(net.vSubset(def.span().vDomain()).vKnots()), breaksOf(def.vKnots()));
    EXPECT_TRUE(SameSurface(net, def, 0));
    EXPECT_TRUE(Identical(net.vBSpline(1), {def.vKnots(), def.controlPoint(1), def.isVPeriodic()}));
  }
  EXPECT_EQ(VELMBSplineNetPoint3D().subset({{0, 1}, {0, 1}}).uSize(), 0);
}

}  // namespace
