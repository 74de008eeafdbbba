/*
 * Checks how the factory shares kernel utils objects, hands them back to their plugin and reports
 * failures. The sharing tests read the plugin's created and released counters, which stateOf
 * reaches through a live object. The counters run on across tests, so changes are measured against
 * a copy taken beforehand, and each of those tests releases all it creates to leave the two totals
 * equal.
 */
#include <velm/base/VELMWarningEvent.h>

#include "plugin/plugin.h"
#include "support/support.h"

namespace {

using Factory = VELMGeometryKernelUtilsFactory;
using Utils = VELMGeometryKernelUtils;

TEST(KernelUtils, AreSharedByUnitAndTypeUntilTheLastRelease) {
  Utils* first = Factory::Create(VELMUnit::Meter, Utils::Dorn);
  ASSERT_NE(first, nullptr);
  const PluginState& state = stateOf(*first);
  const PluginState before = state;
  Utils* second = Factory::Create(VELMUnit::Meter, Utils::Dorn);
  Utils* inInches = Factory::Create(VELMUnit::Inch, Utils::Dorn);
  Utils* halvo = Factory::Create(VELMUnit::Meter, Utils::DornHalvo);
  // The copy already counts the first object, so the 2 new ones are those for inches and Halvo;
  // the second request made none.
  EXPECT_TRUE(second == first && inInches != first && state.created == before.created + 2);
  EXPECT_EQ(stateIdentifier(*first).GetClassWord(), "plain");
  EXPECT_EQ(stateIdentifier(*halvo).GetClassWord(), "Halvo");

  Factory::Release(first, Utils::Dorn);
  EXPECT_EQ(state.released, before.released);
  Factory::Release(second, Utils::Dorn);
  Factory::Release(second, Utils::Dorn);  // no longer the factory's
  EXPECT_TRUE(state.released == before.released + 1 && second == first);

  // The last release ended the sharing, so the same unit and type now give a third new object.
  Utils* again = Factory::Create(VELMUnit::Meter, Utils::Dorn);
  EXPECT_EQ(state.created, before.created + 3);
  Factory::Release(again, Utils::Dorn);
  Factory::Release(inInches, Utils::Dorn);
  Factory::Release(halvo, Utils::DornHalvo);
  EXPECT_EQ(state.released, state.created);
}

TEST(KernelUtils, GoBackToThePluginThatMadeThemWhateverTypeTheCallerNames) {
  // Each object is made as the first type and released as the second.
  const std::pair<Utils::VELMGeometryKernelType, Utils::VELMGeometryKernelType> mismatches[] = {
      {Utils::Dorn, Utils::Brem},
      {Utils::Dorn, Utils::NoKernel},
      {Utils::DornHalvo, Utils::Brem},
      {Utils::Dorn, static_cast<Utils::VELMGeometryKernelType>(9)},
  };
  for (const auto& [madeAs, releasedAs] : mismatches) {
    SCOPED_TRACE(releasedAs);
    Utils* object = Factory::Create(VELMUnit::Foot, madeAs);
    ASSERT_NE(object, nullptr);
    // Bound while the object is alive, because the counters are still read after its release.
    const PluginState& state = stateOf(*object);
    const PluginState before = state;
    EXPECT_TRUE(Reports("VELMGeometryKernelUtils", [&, type = releasedAs] { Factory::Release(object, type); }));
    EXPECT_EQ(state.released, before.released + 1);
    // A new creation here shows that the mismatched release also dropped the shared entry.
    Utils* again = Factory::Create(VELMUnit::Foot, madeAs);
    EXPECT_EQ(state.created, before.created + 1);
    Factory::Release(again, madeAs);
    EXPECT_EQ(state.released, state.created);
  }

  // Both types of a kernel name one library, and so one release function: no mismatch.
  Utils* halvo = Factory::Create(VELMUnit::Foot, Utils::DornHalvo);
  ASSERT_NE(halvo, nullptr);
  const PluginState& state = stateOf(*halvo);
  Factory::Release(halvo, Utils::Dorn);
  EXPECT_EQ(state.released, state.created);
}

TEST(KernelUtils, OnlyANullObjectWarns) {
  // Static, so that the handler can append to it without a capture.
  static std::string warnings;
  const auto former = VELMWarningEvent::SetHandler([](const char* text) { warnings += text; });
  // Makes sure the library itself loads, so the null from the first request below is down to the
  // function.
  ASSERT_EQ(VELMTarvelLibrary(u"VELMBremGeometryKernelUtils", u"", u"", true).Load(), VELMResult::Ok);
  EXPECT_EQ(Factory::Create(VELMUnit::Meter, Utils::Brem), nullptr);      // no such function
  EXPECT_EQ(Factory::Create(VELMUnit::Meter, Utils::NoKernel), nullptr);  // no such library
  EXPECT_EQ(Factory::Create(VELMUnit::Unknown, Utils::Dorn), nullptr);
  // Exact equality on the gathered text proves that the two earlier requests added nothing.
  EXPECT_EQ(std::exchange(warnings, ""), "Can not load GeometryKernelUtils from VELMDornGeometryKernelUtils");
  VELMWarningEvent::SetHandler(former);
}

TEST(KernelUtils, AnUnknownTagFailsWhateverTheCallerHeld) {
  struct Empty : Utils {
  } utils;
  // Starts with key 42 so that a failed lookup that cleared or replaced the identifier would show.
  VELMIdentifier id(std::uint64_t{42}, "", nullptr, "");
  EXPECT_EQ(utils.GetObject(kStateTag, id), VELMResult::Failure);
  EXPECT_EQ(id.GetKey(), 42U);
}

}  // namespace
