#pragma once

#include <velm/base/export.h>

/// The numbering of the host's threads. The pool starts none: the host says how many it has, and each of them takes
/// its number, from 0 to one less than the count.
class VELM_BASE_API VELMSingletonThreadPool {
 public:
  /// 1 until the host sets it.
  static int GetThreadCount();
  static void SetThreadCount(int count);

  /// 0 until the calling thread sets it.
  static int GetCurrentThreadID();
  static void SetCurrentThreadID(int id);
};
