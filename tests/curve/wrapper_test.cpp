/*
 * Wrappers put a linear change of parameter over a shared base curve, and these tests check how
 * they are registered, changed and converted. Create looks up a registry keyed by the base's
 * identifier and gives back a living wrapper if there is one, while CreateNotShared bypasses it.
 * The registry does not keep wrappers alive, so handles decide when an entry goes. Later tests
 * apply morphs and compare points at equal parameters before and after.
 */
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMEllipse.h>
#include <velm/curve/VELMLine.h>
#include <velm/curve/VELMPeriodicCurve3D.h>

#include <functional>

#include "support/sample_curves.h"

namespace {

// The line runs at unit speed whatever the length of its direction. The length 2 turns up as the
// scale of the map that a wrapper gets when none is passed.
VELMBaseCurve3DHandle newLine() { return new VELMLine3D({1, 0, 0}, {0, 2, 0}); }

TEST(CurveRegistry, HoldsOneWrapperForEachBaseCurveWhileThatLives) {
  const VELMBaseCurve3DHandle base = newLine();
  const std::uint64_t key = base->GetPersistentIdentifier();
  VELMCurve3DHandle wrapper = VELMCurve3D::Create(base, nullptr);
  const Gk_LinMap ignored(7, 1);
  // The wrapper is already registered, so the map in this call has no effect and the scale stays
  // 2.
  EXPECT_EQ(VELMCurve3D::Create(base, &ignored), wrapper.get());
  EXPECT_EQ(wrapper->getMap().scale(), 2);
  EXPECT_EQ(VELMCurve2D::Get(key), nullptr);

  const VELMCurve3DHandle copy = wrapper->Copy();
  EXPECT_EQ(VELMCurve3D::Get(copy->GetPersistentIdentifier()), copy.get());
  EXPECT_EQ(VELMCurve3D::Get(wrapper->clone()->GetPersistentIdentifier()), nullptr);
  EXPECT_FALSE(VELMCurve3DHandle(VELMCurve3D::CreateNotShared(base, nullptr)) == wrapper);
  EXPECT_EQ(VELMCurve3D::Get(key), wrapper.get());
  wrapper = nullptr;
  EXPECT_EQ(VELMCurve3D::Get(key), nullptr);
}

TEST(CurveRegistry, ADyingWrapperLeavesItsSuccessorRegistered) {
  const VELMBaseCurve3DHandle base = newLine();
  VELMCurve3DHandle first = VELMCurve3D::Create(base, nullptr);
  // The registry is emptied while first still lives, so the next Create makes a second wrapper
  // under the same key. When first dies it must remove an entry only if that entry is its own, or
  // second would be lost.
  VELMCurve3D::ReleaseIdToCurveMap();
  const VELMCurve3DHandle second = VELMCurve3D::Create(base, nullptr);
  EXPECT_FALSE(first == second);
  first = nullptr;
  EXPECT_EQ(VELMCurve3D::Get(base->GetPersistentIdentifier()), second.get());

  const VELMBaseCurve2DHandle flat = new VELMLine2D({0, 0}, {1, 0});
  VELMCurve2DHandle earlier = VELMCurve2D::Create(flat, {});
  VELMCurve2D::ReleaseIdToPCurveMap();
  VELMCurve2DHandle later = VELMCurve2D::Create(flat, {});
  EXPECT_FALSE(earlier == later);
  earlier = nullptr;
  EXPECT_EQ(VELMCurve2D::Get(flat->GetPersistentIdentifier()), later.get());
  later = nullptr;
  EXPECT_EQ(VELMCurve2D::Get(flat->GetPersistentIdentifier()), nullptr);
}

TEST(CurveRegistry, RefusesAnEmptyHandle) {
  EXPECT_TRUE(Reports("VELMCurve3D", [] { EXPECT_EQ(VELMCurve3D::Create({}, nullptr), nullptr); }));
  EXPECT_FALSE(VELMCurve3DHandle(VELMCurve3D::CreateNotShared({}, nullptr))->isDefined());
}

TEST(CurveWrapper, GivesItsReversedBSplineWithoutChanging) {
  const Gk_LinMap map(1, 5);
  const VELMCurve3DHandle curve = VELMCurve3D::Create(new VELMLine3D({0, 0, 0}, {1, 0, 0}), &map);
  // The domain is that of the reversed curve, whose point at u is the curve's point at -u. So -3
  // stands for t = 3, which the map takes to 8 on the line, and -1 leads to 6.
  const VELMBSplineDef3D reversed = curve->GetReversedBspline({-3, -1}, Gk_Def::FuzzPos);
  EXPECT_TRUE(SameCurve(reversed, curveAlongX(1, {{-3, 1}, {-1, 1}}, {8, 6}), 1e-12));
  EXPECT_FALSE(curve->isNegate());
}

TEST(CurveWrapper, LeavesAloneTheStorageThatAHostsCurveHandsOut) {
  struct Sharing : VELMLine3D {
    // Returning def hands out the curve's own storage, as the test's name says. A wrapper that
    // changed the knots in place to suit its map would alter the base curve as well.
    VELMBSplineDef3D bspline(double, double*) const override { return def; }
    VELMBSplineDef3D bspline(const Gk_Domain&, double, double*) const override { return def; }
    VELMBSplineDef3D def = curveAlongX(1, {{0, 1}, {1, 1}}, {0, 1});
  };
  auto* base = new Sharing;
  const VELMBSplineDef3D before = base->def.Copy();
  const Gk_LinMap map(-2, 5);
  const VELMCurve3DHandle curve = VELMCurve3D::Create(base, &map);
  // The base runs from 0 to 1. -2t + 5 is 0 at t = 2.5 and 1 at t = 2, so the ends change places.
  EXPECT_TRUE(curve->bspline(Gk_Def::FuzzPos, nullptr).domain().isSame({2, 2.5}));
  EXPECT_TRUE(curve->bspline(Gk_Domain(2, 2.5)).domain().isSame({2, 2.5}));
  EXPECT_TRUE(SameCurve(base->def, before, 0));
}

TEST(CurveWrapper, KeepsItsParameterThroughApplyAlsoOverAnotherWrapper) {
  const VELMCurve3DHandle inner = VELMCurve3D::Create(newLine(), nullptr);
  const Gk_LinMap map(-3, 1);
  VELMCurve3DHandle outer = VELMCurve3D::CreateNotShared(inner.get(), &map);
  outer->apply(VELMMorph3D(5.0));
  // The morph reaches the line through both wrappers. The line keeps its unit speed, so the inner
  // scale must grow from 2 to 10, while the outer map stays. At t = 1 the outer map gives -2 and
  // the inner one -20, hence the y of -20.
  EXPECT_EQ(inner->getMap().scale(), 10);
  EXPECT_TRUE(Near(outer->eval(1, nullptr), VELMPoint3D(5, -20, 0)));
}

// Whatever lies under the wrapper, and however the morph changes lengths, the point at t becomes the image of the
// former point at t.
TEST(CurveWrapper, KeepsItsPointsThroughApplyOverEveryKindOfBase) {
  const Gk_LinMap map(-3, 1), other(0.5, -2);
  const std::pair<const char*, std::function<VELMBaseCurve3DHandle()>> bases[] = {
      {"line", [] { return newLine(); }},
      {"line without a direction",
       [] {
         return new VELMLine3D({1, 2, 3}, {0, 0, 0});
       }},
      {"ellipse",
       [] {
         return new VELMEllipse3D({1, 2, 3}, {2, 0, 1}, {0, 1, 0});
       }},
      {"B-spline", [] { return new VELMBSCurve3D(sampleCurves()[0].def); }},
      {"periodic view of a line",
       [] {
         return new VELMPeriodicCurve3D(newLine(), {1, 4});
       }},
      {"periodic view of an ellipse",
       [] {
         return new VELMPeriodicCurve3D(new VELMEllipse3D({}, {2, 0, 0}, {0, 1, 0}), {-1, 1});
       }},
      {"wrapper of a line", [&] { return VELMCurve3D::CreateNotShared(newLine(), &other); }},
      {"wrapper of a periodic view of a line",
       [&] {
         return VELMCurve3D::CreateNotShared(new VELMPeriodicCurve3D(newLine(), {1, 4}), &other);
       }},
  };
  const VELMAffine3D skew = VELMAffine3D::FromColumns({VELMPoint3D(1, 0.3, 0), {0.2, 2, 0}, {0, 0.5, 1}});
  const std::pair<const char*, VELMMorph3D> morphs[] = {
      {"scale 5", VELMMorph3D(5.0)},
      {"turn, scale 1e-3", VELMMorph3D({1, 2, 3}, 0.7).multiply(VELMMorph3D(1e-3))},
      {"mirror, scale 1e4", VELMMorph3D({}, {1, -2, 3}, -1e4)},
      {"skew", VELMMorph3D(skew, {1, 1, 1}, 1)},
  };
  for (const auto& [baseName, makeBase] : bases)
    for (const auto& [morphName, morph] : morphs) {
      SCOPED_TRACE(testing::Message() << baseName << ", " << morphName);
      // Each pair gets a new base, because apply changes the base itself and a shared one would
      // carry the earlier morphs along.
      VELMCurve3DHandle curve = VELMCurve3D::CreateNotShared(makeBase(), &map);
      const double ts[] = {-2.5, 0, 0.4, 1, 3.7};
      std::vector<VELMPoint3D> images;
      for (const double t : ts) images.push_back(morph.mapPosition(curve->eval(t, nullptr)));
      curve->apply(morph);
      for (int i = 0; i < 5; ++i) {
        const double size = std::max(1.0, images[i].Length());
        EXPECT_TRUE(Near(curve->eval(ts[i], nullptr), images[i], 1e-12 * size)) << "at " << ts[i];
      }
    }
}

TEST(CurveWrapper, SnapsAtItsOwnParameter) {
  const VELMBSplineDef3D def = curveAlongX(1, {{0, 1}, {1, 1}}, {0, 1});
  // A 2D wrapper's map leads from the base's parameter to its own: 4 * 0.5 + 1 = 3, so parameter 3
  // is the middle of the spline.
  VELMCurve2DHandle curve = VELMCurve2D::Create(new VELMBSCurve2D(flattened(def)), {4, 1});
  EXPECT_TRUE(curve->snapToPoint({0.5, 0.05}, 3));
  EXPECT_TRUE(Near(curve->eval(3, nullptr), VELMPoint2D(0.5, 0.05)));
}

TEST(CurveWrapper, DumpsItsMapAndThenItsBase) {
  const VELMCurve3DHandle curve = VELMCurve3D::Create(newLine(), nullptr);
  EXPECT_EQ(textOf([&](auto& out) { curve->dump(out); }),
            "Gk_LinMap : 2 0\n" + textOf([&](auto& out) { curve->getBase()->dump(out); }));
}

TEST(PeriodicCurve, RepeatsItsBaseButClonesWithoutThePeriod) {
  const VELMPeriodicCurve3D view(newLine(), {1, 4});
  // Three periods of length 3 take -7 to 2. The inverse is not folded back in the same way: it
  // gives 8, outside the period.
  EXPECT_TRUE(Near(view.eval(-7, nullptr), VELMPoint3D(1, 2, 0)));
  EXPECT_EQ(view.invert({1, 8, 0}, nullptr), 8);
  EXPECT_TRUE(Near(view.clone()->eval(-7, nullptr), VELMPoint3D(1, -7, 0)));
}

}  // namespace
