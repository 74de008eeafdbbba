// Threads that share a base curve or surface, each with handles of its own to the registered wrapper, as a host that
// translates one model in several threads does. No thread keeps a handle beyond its own use, so the wrapper dies and
// is made again many times while the others look it up.
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMLine.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_surface.h>

#include <functional>
#include <latch>
#include <semaphore>

#include "support/sample_curves.h"
#include "threads/in_threads.h"

namespace {

constexpr int kRounds = 3000;

/// Runs `work(round)` in four threads at once, the rounds of all threads in step, so that they meet on each base.
template <class Work>
void sharedByFourThreads(const Work& work) {
  std::latch start(4);
  inFourThreads([&] {
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) work(round);
  });
}

TEST(SharedBaseThreads, CurveWrappersComeAndGo) {
  const VELMBaseCurve3DHandle line = new VELMLine3D({1, 2, 3}, {0, 2, 0});
  const VELMBaseCurve3DHandle spline = new VELMBSCurve3D(sampleCurves().front().def);
  const VELMBaseCurve2DHandle flat = new VELMLine2D({1, 2}, {3, 0});
  const VELMPoint3D onLine = line->eval(0.25, nullptr);
  sharedByFourThreads([&](int round) {
    const VELMBaseCurve3DHandle& base = round % 2 ? line : spline;
    const VELMPoint3D expected = base->eval(0.25, nullptr);
    if (round % 3 == 0) {
      const VELMCurve3DHandle mine = VELMCurve3D::Create(base, nullptr);
      ASSERT_TRUE(mine.IsValid());
      EXPECT_TRUE(Near(mine->getBase()->eval(0.25, nullptr), expected));
    } else {
      // A lookup finds the wrapper that another thread holds, or none; never one on its way out.
      const VELMCurve3DHandle found = VELMCurve3D::Get(base->GetPersistentIdentifier());
      if (found.IsValid()) {
        EXPECT_TRUE(Near(found->getBase()->eval(0.25, nullptr), expected));
      }
    }
    const VELMCurve2DHandle pcurve =
        round % 2 ? VELMCurve2D::Create(flat, {}) : VELMCurve2D::Get(flat->GetPersistentIdentifier());
    if (pcurve.IsValid()) {
      EXPECT_TRUE(Near(pcurve->eval(0, nullptr), VELMPoint2D(1, 2)));
    }
  });
  EXPECT_TRUE(Near(line->eval(0.25, nullptr), onLine));
  EXPECT_EQ(VELMCurve3D::Get(line->GetPersistentIdentifier()), nullptr);
  EXPECT_EQ(VELMCurve2D::Get(flat->GetPersistentIdentifier()), nullptr);
}

TEST(SharedBaseThreads, SurfaceWrappersComeAndGo) {
  const Gk_BaseSurface3Handle plane = new Gk_Plane3(Gk_Plane3Def({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  sharedByFourThreads([&](int round) {
    const Gk_Surface3Handle mine =
        round % 2 ? Gk_Surface3::Create(plane, true, {}) : Gk_Surface3::Get(plane->GetPersistentIdentifier());
    if (mine.IsValid()) {
      EXPECT_TRUE(Near(mine->eval({2, 3}), VELMPoint3D(2, 3, 1)));
    }
  });
  EXPECT_EQ(Gk_Surface3::Get(plane->GetPersistentIdentifier()), nullptr);
}

// The threads never touch a wrapper: each spun surface wraps the one profile curve that they share.
TEST(SharedBaseThreads, SpunSurfacesAroundOneProfile) {
  const VELMBaseCurve3DHandle profile = new VELMLine3D({2, 0, 0}, {0, 0, 1});
  sharedByFourThreads([&](int) {
    const Gk_SpunSurface3Handle spun = new Gk_SpunSurface3(profile, {}, {0, 0, 1}, {1, 0, 0});
    EXPECT_TRUE(Near(spun->eval({0.5, 0}), VELMPoint3D(2, 0, 0.5)));
  });
  EXPECT_EQ(VELMCurve3D::Get(profile->GetPersistentIdentifier()), nullptr);
}

/// Another thread looks the wrapper up while this one holds its last handle, and takes a handle of its own only after
/// this one has let go, and after `meanwhile`: the wrapper leaves the registry with that last handle but stays alive
/// for the other thread, where it is registered again until the other's handle goes.
template <class Handle, class Lookup>
void expectHandedOutWrapperOutlivesTheLastHandle(
    Handle held, const Lookup& get, const std::function<void()>& meanwhile = [] {}) {
  const auto* const wrapper = held.get();
  std::binary_semaphore lookedUp(0), letGo(0);
  std::jthread other([&] {
    auto* const handedOut = get();
    EXPECT_EQ(handedOut, wrapper);
    lookedUp.release();
    letGo.acquire();
    meanwhile();
    const Handle mine(handedOut);
    EXPECT_TRUE(mine->isDefined());
    EXPECT_EQ(get(), wrapper);
  });
  lookedUp.acquire();
  held = nullptr;
  EXPECT_EQ(get(), nullptr);
  letGo.release();
  other.join();
  EXPECT_EQ(get(), nullptr);
}

TEST(SharedBaseThreads, AWrapperHandedOutOutlivesItsLastHandleElsewhere) {
  const VELMBaseCurve3DHandle line = new VELMLine3D({1, 2, 3}, {0, 2, 0});
  expectHandedOutWrapperOutlivesTheLastHandle(VELMCurve3DHandle(VELMCurve3D::Create(line, nullptr)),
                                              [&] { return VELMCurve3D::Get(line->GetPersistentIdentifier()); });
  const VELMBaseCurve2DHandle flat = new VELMLine2D({1, 2}, {3, 0});
  expectHandedOutWrapperOutlivesTheLastHandle(VELMCurve2DHandle(VELMCurve2D::Create(flat, {})),
                                              [&] { return VELMCurve2D::Get(flat->GetPersistentIdentifier()); });
  const Gk_BaseSurface3Handle plane = new Gk_Plane3;
  expectHandedOutWrapperOutlivesTheLastHandle(Gk_Surface3Handle(Gk_Surface3::Create(plane, true, {})),
                                              [&] { return Gk_Surface3::Get(plane->GetPersistentIdentifier()); });
}

// The thread that is to take the handle first looks up other wrappers of the same registry, some into handles and
// some not, as many as may come between a lookup and its handle.
TEST(SharedBaseThreads, AWrapperHandedOutOutlivesLaterLookupsOfItsThread) {
  constexpr int kLaterLookups = 7;
  std::vector<VELMBaseCurve3DHandle> lines;
  std::vector<VELMBaseCurve2DHandle> flats;
  std::vector<Gk_BaseSurface3Handle> planes;
  for (int k = 0; k <= kLaterLookups; ++k) {
    lines.push_back(new VELMLine3D({1, 2, 3.0 * k}, {0, 2, 0}));
    flats.push_back(new VELMLine2D({1, 2.0 * k}, {3, 0}));
    planes.push_back(new Gk_Plane3(Gk_Plane3Def({0, 0, 1.0 * k}, {1, 0, 0}, {0, 1, 0})));
  }
  const auto lookUpOthers = [&] {
    std::vector<VELMCurve3D*> plain;
    std::vector<VELMCurve2DHandle> held;
    std::vector<Gk_Surface3Handle> surfaces;
    for (int k = 1; k <= kLaterLookups; ++k) {
      plain.push_back(VELMCurve3D::Create(lines[k], nullptr));
      held.emplace_back(VELMCurve2D::Create(flats[k], {}));
      surfaces.emplace_back(Gk_Surface3::Create(planes[k], true, {}));
    }
    for (VELMCurve3D* curve : plain) EXPECT_TRUE(VELMCurve3DHandle(curve)->isDefined());
  };
  expectHandedOutWrapperOutlivesTheLastHandle(
      VELMCurve3DHandle(VELMCurve3D::Create(lines[0], nullptr)),
      [&] { return VELMCurve3D::Get(lines[0]->GetPersistentIdentifier()); }, lookUpOthers);
  expectHandedOutWrapperOutlivesTheLastHandle(
      VELMCurve2DHandle(VELMCurve2D::Create(flats[0], {})),
      [&] { return VELMCurve2D::Get(flats[0]->GetPersistentIdentifier()); }, lookUpOthers);
  expectHandedOutWrapperOutlivesTheLastHandle(
      Gk_Surface3Handle(Gk_Surface3::Create(planes[0], true, {})),
      [&] { return Gk_Surface3::Get(planes[0]->GetPersistentIdentifier()); }, lookUpOthers);
}

}  // namespace
