/*
 * Lends out kernel utility objects that are made by plug-in libraries, and shares one object among
 * the callers that ask for the same unit and kernel type. Create and Release forward to one
 * singleton, whose Get and Relinquish count the references under a single mutex. The first
 * reference loads the library and makes the object; the last one gives it back to the release
 * function of that library. One map finds an entry by unit and type, the other by the object's
 * address, so each successful Create needs its own Release.
 */
#include <velm/base/VELMWarningEvent.h>
#include <velm/base/gk_error.h>
#include <velm/exporter/VELMGeometryKernelUtils.h>

namespace {

using CreateFunction = VELMGeometryKernelUtils* (*)(const VELMUnit*);
using ReleaseFunction = void (*)(VELMGeometryKernelUtils*&);

// Null when the library has no function of that name. The cast is unchecked, so `Function` must
// match the signature that the plug-in exports.
template <class Function>
Function functionOf(const VELMTarvelLibrary& library, const VELMString& name) {
  VELMTarvelLibrary::Function function = nullptr;
  return library.GetFunction(name, function) == VELMResult::Ok ? reinterpret_cast<Function>(function) : nullptr;
}

}  // namespace

VELMGeometryKernelUtils::VELMGeometryKernelUtils() = default;

VELMGeometryKernelUtils::~VELMGeometryKernelUtils() = default;

VELMGeometryKernelUtilsFactory::VELMGeometryKernelUtilsFactory() = default;

VELMGeometryKernelUtilsFactory::~VELMGeometryKernelUtilsFactory() = default;

VELMGeometryKernelUtils* VELMGeometryKernelUtilsFactory::Create(const VELMUnit& unit, KernelType type) {
  return s_singleton.Get(unit, type);
}

void VELMGeometryKernelUtilsFactory::Release(VELMGeometryKernelUtils*& object, KernelType type) {
  if (object) s_singleton.Relinquish(object, type);
}

// Brem gives "VELMBremGeometryKernelUtils", while Dorn and DornHalvo both give
// "VELMDornGeometryKernelUtils". So a library name does not identify a kernel type.
VELMString VELMGeometryKernelUtilsFactory::GetLibraryName(KernelType type) {
  const bool isDorn = type == KernelType::Dorn || type == KernelType::DornHalvo;
  return VELMString(u"VELM") + (type == KernelType::Brem ? u"Brem" : isDorn ? u"Dorn" : u"") + u"GeometryKernelUtils";
}

VELMGeometryKernelUtils* VELMGeometryKernelUtilsFactory::load(const VELMUnit& unit, KernelType type) {
  const VELMString name = GetLibraryName(type);
  const auto loader = std::make_shared<VELMTarvelLibrary>(name, u"", u"", true);
  // The loader dies with the object, while the plug-in's release function is still running.
  loader->SetUnloadable(false);
  // A library that does not load, or that lacks the create function, gives null without the
  // warning below, which is for a create function that returns null.
  if (loader->Load() != VELMResult::Ok) return nullptr;
  // Since the Dorn library serves two types, the function name tells them apart: DornHalvo asks
  // for "VELMDornGeometryKernelUtils_CreateHalvo".
  const auto create =
      functionOf<CreateFunction>(*loader, name + u"_Create" + (type == KernelType::DornHalvo ? u"Halvo" : u""));
  if (!create) return nullptr;
  // The object then shares ownership of its loader, through which Relinquish finds the release
  // function later.
  VELMGeometryKernelUtils* object = create(&unit);
  if (object)
    object->m_loader = loader;
  else
    VELMWarningEvent::Fire(
        VELMStringAsciiCharUtil(u"Can not load GeometryKernelUtils from " + name, false, '_').c_str());
  return object;
}

VELMGeometryKernelUtils* VELMGeometryKernelUtilsFactory::Get(const VELMUnit& unit, KernelType type) {
  const VELMMutex::LockGuard_t lock(m_mutex);
  const std::pair<int, int> key(static_cast<int>(unit), type);
  // The entry sits behind a shared pointer, so its address, which the other map stores, holds when
  // this map grows. It stays here after the last release and is used again.
  if (!m_entriesByKey.Find(key)) m_entriesByKey.Add(key, std::make_shared<Entry>());
  Entry& entry = **m_entriesByKey.Find(key);
  if (entry.references == 0) {
    entry.object = load(unit, type);
    if (!entry.object) return nullptr;
    entry.type = type;
    m_entriesByObject.Add(entry.object, &entry);
  }
  // Counted after the load has succeeded: a failed load leaves the count at zero, and the next
  // call tries again.
  ++entry.references;
  return entry.object;
}

void VELMGeometryKernelUtilsFactory::Relinquish(VELMGeometryKernelUtils* object, KernelType type) {
  const VELMMutex::LockGuard_t lock(m_mutex);
  Entry* const* found = m_entriesByObject.Find(object);
  // An object that is not on loan, such as one already given back for the last time, is ignored.
  if (!found) return;
  // The object goes back to the library that made it, whatever kernel the caller names.
  const KernelType madeBy = (*found)->type;
  // Library names are compared and not types, so an object made for Dorn may be released as
  // DornHalvo.
  VELM_CHECK(GetLibraryName(type) == GetLibraryName(madeBy), "VELMGeometryKernelUtils",
             "this object was made for another kernel type; the library that made it takes it back");
  // After two calls of Get, the first release leaves 1 and stops here; the second reaches 0 and
  // goes on.
  if (--(*found)->references > 0) return;
  (*found)->object = nullptr;
  // Done before the object is destroyed, because a later object may get the same address and needs
  // its own entry.
  m_entriesByObject.Remove(&object);
  if (!object->m_loader) return;
  if (const auto release = functionOf<ReleaseFunction>(*object->m_loader, GetLibraryName(madeBy) + u"_Release"))
    release(object);
}
