/*
 * Opens a shared library by its bare name and looks up functions in it, through three helpers that
 * hide the platform. Load must succeed before GetFunction can find anything.
 */
#include <velm/base/VELMTarvelLibrary.h>

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using Function = VELMTarvelLibrary::Function;

#ifdef _WIN32
void* openModule(const VELMString& name) {
  // The name "foo" becomes foo.dll.
  return LoadLibraryW((std::wstring(name.view().begin(), name.view().end()) + L".dll").c_str());
}
Function findFunction(void* module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void closeModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
#else
void* openModule(const VELMString& name) {
  // The name "foo" becomes libfoo.so. RTLD_NOW makes an unresolved function symbol fail here and
  // not at its first call; RTLD_LOCAL keeps the symbols from libraries loaded later.
  return dlopen(VELMStringAsciiCharUtil(u"lib" + name + u".so").c_str(), RTLD_NOW | RTLD_LOCAL);
}
Function findFunction(void* module, const char* name) { return reinterpret_cast<Function>(dlsym(module, name)); }
void closeModule(void* module) { dlclose(module); }
#endif

}  // namespace

VELMTarvelLibrary::VELMTarvelLibrary(VELMString name, const VELMString&, const VELMString&, bool)
    : m_name(std::move(name)) {}

VELMTarvelLibrary::~VELMTarvelLibrary() {
  // Functions found in the module must not be called once it is closed.
  if (m_module && m_unloadable) closeModule(m_module);
}

VELMResult VELMTarvelLibrary::Load() {
  // A repeated call keeps the open module, while one after a failure tries again.
  if (!m_module) m_module = openModule(m_name);
  return m_module ? VELMResult::Ok : VELMResult::Failure;
}

VELMResult VELMTarvelLibrary::GetFunction(const VELMString& name, Function& function) const {
  // The output is overwritten on failure too, with null.
  function = m_module ? findFunction(m_module, VELMStringAsciiCharUtil(name).c_str()) : nullptr;
  return function ? VELMResult::Ok : VELMResult::Failure;
}
