/*
 * Makes and releases geometry utils objects through C functions and counts both in one state
 * shared by the plug-in. Each object carries that state's address, so a test holding an object can
 * read the counts.
 */
#include "plugin.h"

namespace {

PluginState state;

class Utils : public VELMGeometryKernelUtils {
 public:
  explicit Utils(const char* maker) { m_objectsByTag.Add(kStateTag, VELMIdentifier(&state, "", nullptr, maker)); }
};

VELMGeometryKernelUtils* create(VELMUnit unit, const char* maker) {
  // An unknown unit gets null and leaves the count as it was.
  if (unit == VELMUnit::Unknown) return nullptr;
  ++state.created;
  return new Utils(maker);
}

}  // namespace

extern "C" {

VELM_EXPORT VELMGeometryKernelUtils* VELMDornGeometryKernelUtils_Create(const VELMUnit* unit) {
  return create(*unit, "plain");
}

VELM_EXPORT VELMGeometryKernelUtils* VELMDornGeometryKernelUtils_CreateHalvo(const VELMUnit* unit) {
  return create(*unit, "Halvo");
}

VELM_EXPORT void VELMDornGeometryKernelUtils_Release(VELMGeometryKernelUtils*& object) {
  // The copy shares the loader, which must still be deleted only once.
  const Utils copy(*static_cast<Utils*>(object));
  delete object;
  object = nullptr;
  ++state.released;
}
}
