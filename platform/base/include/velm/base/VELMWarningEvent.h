#pragma once

#include <velm/base/export.h>

/// Warnings meant for the host's user.
class VELM_BASE_API VELMWarningEvent {
 public:
  using Handler = void (*)(const char* text);

  /// Installs the receiver of all threads' warnings and returns the former one. Null stands for the default, which
  /// writes one line to standard error.
  static Handler SetHandler(Handler handler);
  static void Fire(const char* text);
};
