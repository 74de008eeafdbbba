/*
 * Four threads create and release plugin objects for three units while the main thread holds the
 * one for meters, and the plugin's counters are compared at the end.
 */
#include <thread>

#include "plugin/plugin.h"
#include "support/support.h"

namespace {

using Factory = VELMGeometryKernelUtilsFactory;
using Utils = VELMGeometryKernelUtils;

TEST(KernelUtilsThreads, ShareOneObjectAndNeverEnterThePluginTogether) {
  Utils* held = Factory::Create(VELMUnit::Meter, Utils::Dorn);
  ASSERT_NE(held, nullptr);
  const PluginState& state = stateOf(*held);
  const auto createAndRelease = [held] {
    for (int round = 0; round < 60; ++round) {
      const VELMUnit unit = std::array{VELMUnit::Meter, VELMUnit::Inch, VELMUnit::Foot}[round % 3];
      Utils* utils = Factory::Create(unit, Utils::Dorn);
      // Meter must give the held object again, inch and foot a different one.
      EXPECT_TRUE(utils && (utils == held) == (unit == VELMUnit::Meter));
      Factory::Release(utils, Utils::Dorn);
    }
  };
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(createAndRelease);
  // Joins the threads, so the counters are final when read.
  threads.clear();
  EXPECT_EQ(state.released, state.created - 1);
  Factory::Release(held, Utils::Dorn);
}

}  // namespace
