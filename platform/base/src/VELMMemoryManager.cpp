/*
 * Forwards to the global operator new and delete, and counts the allocations of each thread
 * separately.
 */
#include <velm/base/VELMMemoryManager.h>

#include <new>

namespace {
thread_local std::size_t allocationCount = 0;
}  // namespace

void* VELMMemoryManager::Allocate(std::size_t bytes) {
  // Counted before the request, so an allocation that throws is counted too.
  ++allocationCount;
  return ::operator new(bytes);
}

void VELMMemoryManager::Deallocate(void* block) noexcept { ::operator delete(block); }

std::size_t VELMMemoryManager::AllocationCount() { return allocationCount; }
