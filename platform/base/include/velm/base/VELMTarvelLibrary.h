#pragma once

#include <velm/base/VELMResult.h>
#include <velm/base/VELMString.h>
#include <velm/base/export.h>

/// Loads `lib<name>.so`, or `<name>.dll` on Windows, from the system's own search path.
class VELM_BASE_API VELMTarvelLibrary {
 public:
  /// Cast it to the function's real type before calling it.
  using Function = void (*)();

  /// The further arguments are hints for a host's own loader, and mean nothing to this one.
  VELMTarvelLibrary(VELMString name, const VELMString&, const VELMString&, bool);
  VELMTarvelLibrary(const VELMTarvelLibrary&) = delete;
  VELMTarvelLibrary& operator=(const VELMTarvelLibrary&) = delete;
  virtual ~VELMTarvelLibrary();

  /// Whether the destructor unloads the library, as it does by default.
  void SetUnloadable(bool unloadable) { m_unloadable = unloadable; }
  VELMResult Load();
  /// Looks up a function of C linkage. On failure `function` is null.
  VELMResult GetFunction(const VELMString& name, Function& function) const;

 private:
  VELMString m_name;
  void* m_module = nullptr;
  bool m_unloadable = true;
};
