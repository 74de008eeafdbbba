#pragma once

#include <velm/base/export.h>

#include <cstddef>

/// The source of the geometry library's memory. It forwards to the process's own operator new and operator delete, so
/// the host and the library may each delete what the other made.
class VELM_BASE_API VELMMemoryManager {
 public:
  /// Throws std::bad_alloc when there is no memory.
  static void* Allocate(std::size_t bytes);
  static void Deallocate(void* block) noexcept;

  /// How many blocks the calling thread has been given so far.
  static std::size_t AllocationCount();
};
