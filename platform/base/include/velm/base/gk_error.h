#pragma once

#include <velm/base/export.h>

#include <atomic>
#include <exception>
#include <string>

/// Receives the reports of broken preconditions. A report is not fatal: its sender goes on to a safe fallback.
///
/// The default handler writes one line to standard error, the source and line first, so that a host that matches them
/// keeps matching, then what was broken:
///
///     VELM assertion: VELMBSCurve3D line 51: a curve's degree must be at least 1
///     VELM assertion: GetBoundingBox not implemented
///
/// The second form is that of VELMAssert, which has no source.
class VELM_BASE_API Gk_ErrMgr {
 public:
  struct Report {
    /// Where the precondition is tested: a source file's name without folder or ending, or the name of the class whose
    /// operation tests it. Empty from VELMAssert. Never null.
    const char* source;
    /// The line of the test in that file, or a fixed number that some reports keep whatever the file's layout, so
    /// that hosts may recognise them. 0 from VELMAssert.
    int line;
    /// One sentence, in the caller's terms, of what was broken and, where it helps, what to do instead. Never null;
    /// empty only from the two-argument doAssert.
    const char* message;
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
  /// Reports a broken precondition with the sentence that says what was broken; a null message counts as empty.
  static void doAssert(const char* source, int line, const char* message);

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
inline bool check(bool holds, const char* source, const char* message, int line = __builtin_LINE()) {
  Gk_ErrMgr::checkAbort();
  if (!holds) Gk_ErrMgr::doAssert(source, line, message);
  return holds;
}
inline bool check(bool holds, const char* source, int line, const char* message) {
  return check(holds, source, message, line);
}
inline bool check(bool holds, const char* source, int line = __builtin_LINE()) {
  return check(holds, source, "", line);
}
}  // namespace velm::detail

/// Tests a precondition, reports it when broken, and yields whether it holds. The arguments after the condition are
/// the report's source, optionally a fixed line (for the reports that hosts recognise by their number; the default is
/// the line of the call), and the sentence that tells the caller what was broken:
///
///     if (!VELM_CHECK(n > 0, "gk_partition", "a partition needs at least one break")) return {};
///     VELM_CHECK(u1 > u0, "glib_pp_crv", 456, "an arc's parameter range must not be empty");
#define VELM_CHECK(condition, ...) ::velm::detail::check(static_cast<bool>(condition), __VA_ARGS__)
