/*
 * Checks joining two B-spline curves into one, and extending or trimming curves and surfaces over
 * a parameter range. Each test builds small curves or takes shared samples, runs the operation,
 * and compares the result with the source geometry, which evaluation can continue past its own
 * ends. Inputs that must survive are deep-copied first with Copy() and compared afterwards.
 * Refusals are tested as closely as successes: the return value, the report, and what is left in
 * the output argument all count.
 */
#include <velm/spline/VELMBSplineExtender.h>
#include <velm/spline/VELMBSplineMergeUtil.h>

#include <cmath>
#include <limits>

#include "support/edited_splines.h"
#include "support/sample_nets.h"

namespace {

// Maps the parameter t to scale * t + shift on a deep copy, so one source curve can serve several
// cases. A scale of -1 also reverses the curve: b over [0, 1] becomes backB over [-1, 0], running
// from 9 to 4.
VELMBSplineDef3D mapped(const VELMBSplineDef3D& def, double scale, double shift) {
  VELMBSplineDef3D copy = def.Copy();
  copy.apply({scale, shift});
  return copy;
}

// The amount is a fraction of the length, added at both ends: 0.1 turns [0, 10] into [-1, 11]. A
// negative amount narrows, so -0.2 gives [2, 8].
Gk_Domain widened(const Gk_Domain& d, double by) { return {d.locate(-by), d.locate(1 + by)}; }

TEST(Merge, FindsTheTouchingEndsAndKeepsBothShapes) {
  // Unclamped, of unequal degrees and joint weights: a runs from 1 to 4 over [1, 2], and b from 4 to 9 over [0, 1].
  VELMBSplineDef3D a = curveAlongX(2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {0, 2, 6});
  // Scales the weights together with the weighted coordinates, so the shape stays while the weight
  // at the joint becomes 2 against 1 in b. The merge has to reconcile the two.
  a.controlPoints() *= 2;
  const VELMBSplineDef3D b = curveAlongX(3, {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}, {-2, 4, 10, 10});
  const VELMBSplineDef3D backA = mapped(a, -1, 0), backB = mapped(b, -1, 0);
  const struct {
    const char* name;
    VELMBSplineDef3D first, second;
    bool ordered;
    // The expected parts of the result, by parameter. The first curve keeps its parameters, or has
    // them negated if it must be reversed, and the second is moved to meet it. In "end to end", a
    // becomes backA over [-2, -1], and backB shifts by -2 to [-3, -2], which is t to -t - 2
    // applied to b.
    VELMBSplineDef3D lower, upper;
  } cases[] = {{"ordered", a, b, true, a, mapped(b, 1, 2)},
               {"end to start", a, b, false, a, mapped(b, 1, 2)},
               {"start to end", b, a, false, mapped(a, 1, -2), b},
               {"end to end", a, backB, false, mapped(b, -1, -2), backA},
               {"start to start", backA, b, false, a, mapped(b, 1, 2)}};
  for (const auto& [name, first, second, ordered, lower, upper] : cases) {
    SCOPED_TRACE(name);
    const VELMBSplineDef3D before = first.Copy();
    VELMBSplineMergeUtil3D util(first, second);
    const VELMBSpline3D whole = util.merge(ordered, 1e-6);
    EXPECT_TRUE(whole.isWellFormed() && whole.degree() == 3 && !whole.isPeriodic());
    // Raising a to degree 3 gives it 4 control points, b has 4, and they share the one at the
    // joint: 4 + 4 - 1 = 7.
    EXPECT_EQ(whole.controlPoints().size(), 7);
    EXPECT_TRUE(SameCurve(whole, lower, 1e-12));
    EXPECT_TRUE(SameCurve(whole, upper, 1e-12));
    // A second call must give the same answer, so merging may not use up or alter the curves held
    // by the utility.
    EXPECT_TRUE(Identical(util.merge(ordered, 1e-6), whole));
    EXPECT_TRUE(Identical(first, before));
    EXPECT_TRUE(SameCurve(VELMBSplineMergeUtil2D(flattened(first), flattened(second)).merge(ordered, 1e-6),
                          flattened(whole), 0));
  }
}

TEST(Merge, SharesNothingWithItsCallerOrItsCopies) {
  VELMBSplineDef3D first = curveAlongX(1, {{0, 1}, {1, 1}}, {1, 0}), second = curveAlongX(1, {{0, 1}, {1, 1}}, {1, 3});
  const VELMBSplineDef3D before = first.Copy();
  VELMBSplineMergeUtil3D util(first, second), copy(util);
  // Reversed after construction: a utility that still shared this curve's data would merge the
  // wrong shape below.
  second.reverse();
  // The curves touch at their starts, where x is 1, so the first is reversed onto [-1, 0]. That
  // reversal must stay inside util, because copy merges the original direction next.
  EXPECT_TRUE(Identical(util.merge(false, 1e-6), curveAlongX(1, {{-1, 1}, {0, 1}, {1, 1}}, {0, 1, 3})));
  EXPECT_TRUE(Identical(first, before));
  first.reverse();
  // With the order fixed, the end at 0 meets the start at 1, and the joint becomes their mean,
  // 0.5.
  EXPECT_TRUE(Identical(copy.merge(true, 1e-6), curveAlongX(1, {{0, 1}, {1, 1}, {2, 1}}, {1, 0.5, 3})));
}

TEST(Merge, BridgesAGapClosesALoopAndRefusesBadData) {
  const auto segment = [](double from, double to) { return curveAlongX(1, {{0, 1}, {1, 1}}, {from, to}); };
  const Breaks both = {{0, 1}, {1, 1}, {2, 1}};
  // The nearest ends, 1 and 3, are two apart, far beyond the tolerance. They are still joined, at
  // their mean of 2.
  EXPECT_TRUE(Identical(VELMBSplineMergeUtil3D(segment(0, 1), segment(3, 5)).merge(false, 1e-6),
                        curveAlongX(1, both, {0, 2, 5})));
  // Here the far ends also meet, both at 0, so the result is marked periodic.
  EXPECT_TRUE(Identical(VELMBSplineMergeUtil3D(segment(0, 1), segment(1, 0)).merge(true, 1e-6),
                        curveAlongX(1, both, {0, 1, 0}, true)));
  for (const VELMBSplineDef3D& bad : malformedCurves())
    EXPECT_TRUE(Identical(VELMBSplineMergeUtil3D(segment(0, 1), bad).merge(false, 1e-6), {}));
}

// Evaluation extrapolates the end spans, so the old curve tells what the extension must be.
TEST(Extender, ContinuesTheEndSpans) {
  for (const auto& [name, def] : sampleCurves()) {
    const Gk_Domain d = def.domain(), wide = widened(d, 0.01);  // further out, the weight of one sample falls to 0
    // Both ends move, then the lower alone, then the upper alone. The second range stops halfway
    // through the domain, which must not cut the curve: the check on the result's domain takes the
    // larger of the two upper bounds.
    for (const Gk_Domain& range : {wide, {wide.low(), d.locate(0.5)}, {d.low(), wide.high()}}) {
      SCOPED_TRACE(name);
      VELMBSpline3D out;
      EXPECT_TRUE(VELMBSpline3DExtender(def).Extend(range, out));
      EXPECT_TRUE(out.domain().isSame({range.low(), std::max(range.high(), d.high())}, 0) && !out.isPeriodic());
      // Extending recomputes control points without adding any.
      EXPECT_EQ(out.controlPoints().size(), def.controlPoints().size());
      EXPECT_TRUE(SameCurve(out, def, 1e-11, out.domain()));
    }
  }
}

TEST(Extender, TrimsToAnOpenPiece) {
  for (const auto& [name, def] : sampleCurves()) {
    const Gk_Domain d = def.domain();
    // One range lies inside the domain and the others hang over one end. Trimming does not extend,
    // so the result is compared over the intersection.
    for (const auto& [from, to] : {std::pair{0.25, 0.75}, {-1.0, 0.5}, {0.5, 1.25}}) {
      SCOPED_TRACE(name);
      const Gk_Domain range(d.locate(from), d.locate(to));
      VELMBSpline3D out;
      EXPECT_TRUE(VELMBSpline3DExtender(def).Trim(range, out) && !out.isPeriodic());
      EXPECT_TRUE(FollowsAround(out, def, d.intersection(range)));
    }
  }
}

TEST(Extender, GivesACopyWhenItHasNothingToDoOrCannot) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSpline3DExtender extender(def);
    VELMBSpline3D out;
    // A range already covered, a trim wider than the domain and an empty range all count as
    // success with nothing to change.
    EXPECT_TRUE(extender.Extend(widened(def.domain(), -0.1), out) && Identical(out, def));
    EXPECT_TRUE(extender.Trim(widened(def.domain(), 0.1), out) && Identical(out, def));
    EXPECT_TRUE(extender.Extend({}, out) && Identical(out, def));
    // The range misses the domain, so the call fails, yet the output still receives the whole
    // curve.
    EXPECT_TRUE(!extender.Trim({-20, -10}, out) && Identical(out, def));
  }
  for (const VELMBSplineDef3D& bad : malformedCurves()) {
    VELMBSpline3D out;
    EXPECT_FALSE(VELMBSpline3DExtender(bad).Extend({-1, 2}, out) || VELMBSpline3DExtender(bad).Trim({0.2, 0.4}, out));
  }
}

// Bounds that compare false with everything, or lie nowhere.
std::vector<Gk_Domain> unusableRanges(const Gk_Domain& d) {
  // NaN is paired with good bounds outside and inside the domain, since a comparison with NaN is
  // false whichever way it is written. Each infinity is paired with the domain's own other end.
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  return {{nan, d.locate(1.2)}, {d.locate(-0.2), nan}, {d.locate(0.2), nan},
          {nan, nan},           {-inf, d.high()},      {d.low(), inf}};
}

TEST(Extender, RefusesARangeThatIsNotFinite) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSpline3DExtender extender(def);
    for (const Gk_Domain& range : unusableRanges(def.domain())) {
      VELMBSpline3D out;
      for (const auto edit : {&VELMBSpline3DExtender::Extend, &VELMBSpline3DExtender::Trim}) {
        EXPECT_TRUE(Reports("VELMBSplineExtender", [&] { EXPECT_FALSE((extender.*edit)(range, out)); }));
        EXPECT_TRUE(Identical(out, def)) << range.low() << " " << range.high();
      }
    }
  }
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const VELMBSplineSurfExtender extender(def);
    const Gk_Domain u = def.span().uDomain(), v = def.span().vDomain();
    for (const Gk_Domain& range : unusableRanges(u)) {
      for (const auto edit : {&VELMBSplineSurfExtender::ExtendU, &VELMBSplineSurfExtender::TrimU}) {
        // The single-direction calls edit the net they are given, so a refusal must leave this
        // copy as it was, periodicity included.
        VELMBSplineNetDef3D net = def.Copy();
        EXPECT_TRUE(Reports("VELMBSplineExtender", [&] { EXPECT_FALSE((extender.*edit)(range, net)); }));
        EXPECT_TRUE(SameSurface(net, def, 0) && net.isUPeriodic() == def.isUPeriodic());
      }
      // One direction is bad and the other asks for no change. The pair must be refused as a
      // whole, with the held surface handed back in out.
      for (const Gk_Span& span : {Gk_Span(range, v), Gk_Span(u, range)}) {
        VELMBSplineNetDef3D out;
        EXPECT_TRUE(Reports("VELMBSplineExtender", [&] { EXPECT_FALSE(extender.ExtendUV(span, out)); }));
        EXPECT_TRUE(SameSurface(out, def, 0));
      }
    }
  }
}

TEST(SurfaceExtender, ExtendsAndTrimsEitherDirection) {
  // ExtendU, TrimU and their v counterparts work on the net passed in, so an extender holding no
  // surface will do. ExtendUV and TrimUV start from the held surface, and ExtendUV therefore fails
  // on this one.
  const VELMBSplineSurfExtender empty{VELMBSplineNetDef3D()};
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const VELMBSplineNetDef3D before = def.Copy();
    const Gk_Domain u = def.span().uDomain(), v = def.span().vDomain();
    const Gk_Span wide(widened(u, 0.02), widened(v, 0.01)), narrow(widened(u, -0.2), widened(v, -0.3));
    VELMBSplineNetDef3D net = def;
    const auto expectOver = [&](const Gk_Span& range) {
      EXPECT_TRUE(net.span().IsSameAs(range, 0) && !net.isUPeriodic() && !net.isVPeriodic());
      // Compares with the copy taken before any edit, over the whole new range, so the
      // extrapolated margins are checked too.
      EXPECT_TRUE(SameSurface(net, before, 1e-10, range));
    };
    EXPECT_TRUE(empty.ExtendU(wide.uDomain(), net) && empty.TrimV(narrow.vDomain(), net));
    expectOver({wide.uDomain(), narrow.vDomain()});
    net = def;
    EXPECT_TRUE(empty.ExtendV(wide.vDomain(), net) && empty.TrimU(narrow.uDomain(), net));
    expectOver({narrow.uDomain(), wide.vDomain()});
    EXPECT_TRUE(VELMBSplineSurfExtender(def).ExtendUV(wide, net));
    expectOver(wide);
    EXPECT_TRUE(VELMBSplineSurfExtender(def).TrimUV(narrow, net));
    expectOver(narrow);
    EXPECT_TRUE(SameSurface(def, before, 0));
    EXPECT_FALSE(empty.ExtendUV(wide, net));
    net = def.Copy();
    // A knot without a matching column of control points makes the net inconsistent. ExtendU must
    // refuse it although the fault lies in v.
    net.vKnots().insert(v.locate(0.123), 1);
    EXPECT_FALSE(empty.ExtendU(wide.uDomain(), net));
  }
}

}  // namespace
