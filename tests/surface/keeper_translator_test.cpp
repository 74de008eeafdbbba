// The visitors that keep a definition, and that rebuild a surface.
#include <velm/geometry.h>

#include "support/surface_laws.h"

namespace {

using Keeper = VELMGkSurfCallBack;

/// The kinds whose getter answers, a cylinder counting as a cone.
std::vector<int> answeringKinds(const Keeper& keeper) {
  // Asks each getter, whichever kind was visited, so that a definition left over from an earlier
  // visit appears as an extra entry.
  const std::pair<Gk_SurfaceType3::Enum, const void*> answers[] = {
      {Gk_SurfaceType3::Plane, keeper.getPlaneDef()},
      {Gk_SurfaceType3::Cone, keeper.getConeDef()},
      {Gk_SurfaceType3::Ellipsoid, keeper.getEllipsoidDef()},
      {Gk_SurfaceType3::Torus, keeper.getTorusDef()},
      {Gk_SurfaceType3::BSpline, keeper.getBSSurfaceDef()},
      {Gk_SurfaceType3::Swept, keeper.getSweptSurfaceDef()},
      {Gk_SurfaceType3::Spun, keeper.getSpunSurfaceDef()},
      {Gk_SurfaceType3::Offset, keeper.getOffsetSurfaceDef()},
      {Gk_SurfaceType3::RollingBallBlend, keeper.getConstRadiusRBBlendDef()},
  };
  std::vector<int> kinds;
  for (const auto& [kind, def] : answers)
    if (def) kinds.push_back(kind);
  return kinds;
}

}  // namespace

TEST(SurfaceKeeper, OnlyTheGetterOfTheLastVisitedKindAnswers) {
  // One keeper serves the whole table, since each visit has to clear what the one before it left.
  Keeper keeper;
  EXPECT_TRUE(answeringKinds(keeper).empty());
  std::vector<SampleSurface> table = sampleSurfacesAndWrappers();
  // The span stays empty because the blend is traversed here and never evaluated.
  table.push_back({"blend", new VELMConstRadiusRBBlend, {}});
  for (const SampleSurface& sample : table) {
    const Gk_SurfaceType3::Enum kind = sample.surface->GetGkSurfaceType3();
    if (kind == Gk_SurfaceType3::Other) continue;
    SCOPED_TRACE(sample.name);
    sample.surface->traverse(&keeper);
    // A cylinder answers through the cone's getter, so kind() is what tells the two apart.
    const bool cylinder = kind == Gk_SurfaceType3::Cylinder;
    EXPECT_EQ(answeringKinds(keeper), std::vector<int>{cylinder ? Gk_SurfaceType3::Cone : kind});
    EXPECT_EQ(keeper.kind() == Keeper::Cylinder, cylinder);
    EXPECT_TRUE(keeper.isForward());
  }
}

TEST(SurfaceKeeper, ItsNetOutlivesTheSurfaceAndTheVisitorThatItWasCopiedFrom) {
  const Gk_Span span({0, 1}, {0, 1});
  Keeper copy;
  {
    Gk_BSSurface3 surface(Gk_BSSurface3Def(Gk_Plane3({1, 2, 3}, {0, 0, 1}).bspline(span)));
    Keeper keeper;
    surface.traverse(&keeper);
    // Scaling after the visit shows whether the keeper holds a copy: a shared net would give (2,
    // 4, 6) at the end instead of (1, 2, 3). The surface and the first keeper are gone by then, so
    // the copy must own its net.
    surface.apply(VELMMorph3D(2));
    copy = keeper;
  }
  EXPECT_TRUE(Near(copy.getBSSurfaceDef()->getData().eval({0, 0}).GetCoords(), VELMPoint3D(1, 2, 3)));
}

TEST(SurfaceTranslator, RebuildsAChainOfWrappersAsOneOverAnIndependentCopy) {
  const Gk_BiLinMap outerMap({3, 1}, {1, -2}, /*cross=*/true);
  for (SampleSurface& sample : sampleSurfacesAndWrappers()) {
    if (sample.surface->GetGkSurfaceType3() == Gk_SurfaceType3::Other) continue;
    SCOPED_TRACE(sample.name);
    Gk_Surface3Handle chain = Gk_Surface3::Create(sample.surface->clone(), false, outerMap);
    // The inner place is sent through the outer map, so that evaluating the chain there comes back
    // to a place inside the sample's span.
    const VELMPoint2D uv = outerMap.apply(gridOver(sample.span, /*withBorder=*/false)[7]);
    Gk_Flat3 expected(3), actual(3);
    chain->eval(uv, &expected);

    Gk_SurfaceXltr translator({}, 0, {});
    chain->traverse(&translator);
    // Moved only after the expected values were taken and the visit was made. The rebuilt surface
    // must stay where the chain was, which fails if it shares geometry with it.
    chain->apply(VELMMorph3D(VELMPoint3D(1, 2, 3)));
    const Gk_Surface3Handle rebuilt = translator.getSurface();
    ASSERT_TRUE(rebuilt.IsValid());
    EXPECT_EQ(Gk_Surface3::Get(rebuilt->GetPersistentIdentifier()), rebuilt.get());
    rebuilt->eval(uv, &actual);
    EXPECT_TRUE(SameFlat(actual, expected, 1e-10));
  }
}

TEST(SurfaceTranslator, MakesNothingOfABlend) {
  Gk_SurfaceXltr translator({}, 0, {});
  // A blend is visited without error, yet the translator must hand back an empty handle, which
  // callers have to check for.
  VELMConstRadiusRBBlend().traverse(&translator);
  EXPECT_FALSE(translator.getSurface().IsValid());
}
