/*
 * Four threads use curve wrappers at once, in two ways. In the first test they look up one wrapper
 * by its identifier and must reproduce values that the main thread computed beforehand. In the
 * second each thread makes wrappers of its own, and they meet in the registry behind Get.
 */
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMGkCurveCallBack.h>

#include "support/sample_curves.h"
#include "threads/in_threads.h"

namespace {

TEST(CurveThreads, ReadOneCurve) {
  for (const SampleCurve& sample : sampleCurves()) {
    const Gk_LinMap map(-2, 1);
    const VELMCurve3DHandle kept = VELMCurve3D::Create(new VELMBSCurve3D(sample.def), &map);
    const Gk_Domain range = kept->principalRange();
    const double t = range.locate(0.37);
    const VELMPoint3D point = kept->eval(t, nullptr), beside = point + VELMPoint3D(0, 0, 1);
    const double foot = kept->invert(beside, nullptr);
    inFourThreads([&] {
      const VELMCurve3DHandle curve = VELMCurve3D::Get(kept->GetPersistentIdentifier());
      VELMCurveDerivatives3D record(3);
      EXPECT_TRUE(Near(curve->eval(t, &record), point));
      // Compared exactly: the same point on the same curve must give the same parameter, whichever
      // thread asks.
      EXPECT_EQ(curve->invert(beside, &record), foot);
      EXPECT_TRUE(Near(curve->bspline(range).eval(t).GetCoords(), point, 1e-10));
      EXPECT_TRUE(Near(curve->Copy()->eval(t, nullptr), point));
      VELMGkCurveCallBack3D keeper;
      curve->traverse(&keeper);
      EXPECT_NE(keeper.getBSplineDef(), nullptr);
    });
  }
}

TEST(CurveThreads, CreateAndReleaseTheirOwnWrappers) {
  inFourThreads([] {
    std::vector<VELMCurve3DHandle> curves(20);
    std::vector<VELMCurve2DHandle> pcurves(20);
    for (int i = 0; i < 1000; ++i) {
      // Slot i % 20 is reused, so round 20 drops the wrapper of round 0 while other threads create
      // and look up theirs.
      const auto& curve = curves[i % 20] = VELMCurve3D::Create(new VELMLine3D({}, {1, 0, 0}), nullptr);
      const auto& pcurve = pcurves[i % 20] = VELMCurve2D::Create(new VELMLine2D({}, {1, 0}), {});
      ASSERT_EQ(VELMCurve3D::Get(curve->GetPersistentIdentifier()), curve.get());
      ASSERT_EQ(VELMCurve2D::Get(pcurve->GetPersistentIdentifier()), pcurve.get());
    }
  });
}

}  // namespace
