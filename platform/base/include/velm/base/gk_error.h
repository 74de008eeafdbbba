#pragma once

#include <velm/base/export.h>

#include <atomic>
#include <exception>
#include <string>

/// Receives the reports of broken preconditions. A report is not fatal: its sender goes on to a safe fallback.
class VELM_BASE_API Gk_ErrMgr {
 public:
  struct Report {
    const char* source;   ///< the source file's name, without folder or ending; empty from VELMAssert
    int line;             ///< 0 from VELMAssert
    const char* message;  ///< empty unless from VELMAssert
  };
  using Handler = void (*)(const Report&);
  using AbortCheck = void (*)();

  /// Installs the receiver of all threads' reports and returns the former one. Null stands for the default, which
  /// writes one line to standard error.
  static Handler setHandler(Handler handler);

  /// Installs a function that runs before every precondition test and may throw to cancel the work. Null for none.
  static void setAbortCheck(AbortCheck check) { s_abortCheck = check; }

  static void checkAbort() {
    if (const AbortCheck check = s_abortCheck.load(std::memory_order_acquire)) check();
  }
  static void doAssert(const char* source, int line);

 private:
  static std::atomic<AbortCheck> s_abortCheck;
};

/// Reports `message` unless `condition` holds.
VELM_BASE_API void VELMAssert(bool condition, const char* message);

/// The root of everything that the libraries throw.
class VELM_BASE_API Gk_Marker : public std::exception {
 public:
  ~Gk_Marker() override;
};

/// Thrown for data that cannot be evaluated.
class VELM_BASE_API Gk_Exception : public Gk_Marker {
 public:
  explicit Gk_Exception(const char* message);
  const char* what() const noexcept override;

 private:
  std::string m_message;
};

namespace velm::detail {
inline bool check(bool holds, const char* source, int line = __builtin_LINE()) {
  Gk_ErrMgr::checkAbort();
  if (!holds) Gk_ErrMgr::doAssert(source, line);
  return holds;
}
}  // namespace velm::detail

/// Tests a precondition, reports it when broken, and yields whether it holds:
///
///     if (!VELM_CHECK(n > 0, "gk_partition")) return {};
///
/// A third argument fixes the reported line, for the reports that hosts recognise by their number.
#define VELM_CHECK(condition, ...) ::velm::detail::check(static_cast<bool>(condition), __VA_ARGS__)
