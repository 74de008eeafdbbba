// What all tests share. An assertion report that a test does not take with reportsOf() fails that test.
#pragma once

#include <gtest/gtest.h>
#include <velm/base/VELMMemoryManager.h>
#include <velm/base/VELMPoint.h>
#include <velm/base/gk_error.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

/// Whether the tests run under a sanitizer, which slows the arithmetic of the largest families a hundredfold. Those
/// families then try every few of their cases: the sanitizers look for faults of memory and behaviour, which the
/// cases they keep reach as well, and the plain build holds the numbers over the whole family.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

struct Report {
  std::string source;
  int line = 0;
  std::string message;
};

/// Runs `work` and returns the assertion reports that it made, in any thread.
std::vector<Report> reportsOf(const std::function<void()>& work);

/// Whether `work` reports at least once, first from `source` (or with that message), and at `line` unless that is 0.
testing::AssertionResult Reports(const std::string& source, const std::function<void()>& work, int line = 0);

testing::AssertionResult Near(const VELMPoint& actual, const VELMPoint& expected, double tol = 1e-12);

/// The text that `write` sends to a formatter.
std::string textOf(const std::function<void(VELMStreamFormatter&)>& write);

/// How many blocks the library allocates in the calling thread during `work`.
template <class Work>
std::size_t allocationsOf(Work work) {
  const std::size_t before = VELMMemoryManager::AllocationCount();
  work();
  return VELMMemoryManager::AllocationCount() - before;
}
