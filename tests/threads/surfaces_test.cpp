/*
 * Puts surface wrappers under four threads: reading one wrapper, creating and dropping separate
 * ones, and asking for the wrapper of one plane at the same moment. In the reading test the
 * expected values are computed before the threads start, and the handle held outside them keeps
 * the wrapper registered for their lookups.
 */
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_surfacecallback.h>

#include <atomic>
#include <latch>

#include "support/surface_laws.h"
#include "threads/in_threads.h"

TEST(SurfaceThreads, ReadOneSurface) {
  for (const SampleSurface& sample : sampleSurfaces()) {
    SCOPED_TRACE(sample.name);
    const Gk_BiLinMap map({2, 1}, {-1, 0}, /*cross=*/true);
    const Gk_Surface3Handle kept = Gk_Surface3::Create(sample.surface, false, map);
    Gk_Span span = sample.span;
    // The sample's span is in parameters of the base surface; the map carries it to those of the
    // wrapper, in which uv and the net are taken.
    span.apply(map);
    const VELMPoint2D uv = gridOver(span, false)[7];
    Gk_Flat3 expected(3);
    const VELMPoint3D beside = kept->eval(uv, &expected) + VELMPoint3D(0, 0.1, 0.1);
    const VELMPoint2D foot = kept->invert(beside);
    const VELMBSplineNetDef3D net = kept->bspline(span);
    const int poles = kept->getPoles().size();
    const bool hasDefinition = kept->GetGkSurfaceType3() != Gk_SurfaceType3::Other;
    inFourThreads([&] {
      const Gk_Surface3Handle surface = Gk_Surface3::Get(kept->GetPersistentIdentifier());
      Gk_Flat3 flat(3);
      surface->eval(uv, &flat);
      EXPECT_TRUE(SameFlat(flat, expected));
      EXPECT_TRUE(Near(surface->invert(beside, &flat), foot, 0));
      EXPECT_TRUE(surface->bspline(span).controlNet().IsWithinTolerance(net.controlNet(), 0));
      EXPECT_EQ(surface->getPoles().size(), poles);
      // Ends the work of this thread only: a surface of type Other is neither copied nor visited.
      if (!hasDefinition) return;
      EXPECT_TRUE(Near(surface->Copy()->eval(uv), expected.location(), 1e-10));
      Gk_SurfaceType3Callback visitor;
      surface->traverse(&visitor);
      EXPECT_NE(visitor.kind, Gk_SurfaceType3::Other);
    });
  }
}

TEST(SurfaceThreads, CreateAndReleaseTheirOwnWrappers) {
  inFourThreads([] {
    std::vector<Gk_Surface3Handle> wrappers(20);
    for (int i = 0; i < 1000; ++i) {
      const auto& wrapper = wrappers[i % 20] = Gk_Surface3::Create(new Gk_Plane3, true, {});
      ASSERT_EQ(Gk_Surface3::Get(wrapper->GetPersistentIdentifier()), wrapper.get());
    }
  });
}

TEST(SurfaceThreads, AskingForOneSurfaceAtOnceGivesOneWrapper) {
  for (int round = 0; round < 200; ++round) {
    const Gk_BaseSurface3Handle plane = new Gk_Plane3;
    std::vector<Gk_Surface3Handle> wrappers(4);
    std::atomic<int> next = 0;
    std::latch start(4);
    inFourThreads([&] {
      // The atomic counter gives each thread a slot of its own, so no two write the same handle.
      const int mine = next++;
      start.arrive_and_wait();
      wrappers[mine] = Gk_Surface3::Create(plane, true, {});
    });
    // The threads are joined by now, and the handles they stored keep the wrapper alive for Get.
    for (const Gk_Surface3Handle& wrapper : wrappers)
      ASSERT_EQ(wrapper.get(), Gk_Surface3::Get(plane->GetPersistentIdentifier()));
  }
}
