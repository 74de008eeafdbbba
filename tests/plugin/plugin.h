// The test plug-in, built under the name of the Dorn kernel's. The Brem kernel's is built with its functions misnamed.
#pragma once

#include <velm/exporter/VELMGeometryKernelUtils.h>

/// What a test can see of the plug-in: each object files its address under kStateTag. It has no lock of its own.
struct PluginState {
  int created = 0;
  int released = 0;
};

constexpr std::uint32_t kStateTag = 7;

/// The identifier under kStateTag, whose class word names the create function that made the object.
inline VELMIdentifier stateIdentifier(const VELMGeometryKernelUtils& object) {
  VELMIdentifier id;
  object.GetObject(kStateTag, id);
  return id;
}

inline const PluginState& stateOf(const VELMGeometryKernelUtils& object) {
  return *static_cast<const PluginState*>(stateIdentifier(object).GetAddress());
}
