/*
 * Sends each warning to the installed handler or, without one, to standard error.
 */
#include <velm/base/VELMWarningEvent.h>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<VELMWarningEvent::Handler> installedHandler = nullptr;
}  // namespace

VELMWarningEvent::Handler VELMWarningEvent::SetHandler(Handler handler) { return installedHandler.exchange(handler); }

void VELMWarningEvent::Fire(const char* text) {
  // Loaded once, so a concurrent SetHandler cannot make it null between test and call.
  if (const Handler handler = installedHandler)
    handler(text);
  else
    std::fprintf(stderr, "VELM warning: %s\n", text);
}
