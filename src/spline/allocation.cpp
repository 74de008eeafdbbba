// Single objects and containers made inside this library take their memory from VELMMemoryManager. These operators
// must not be exported: see cmake/local-allocation.map. The array forms stay the process's own, because callers
// release some results with their own delete[].
#include <velm/base/VELMMemoryManager.h>

#include <new>

void* operator new(std::size_t bytes) { return VELMMemoryManager::Allocate(bytes == 0 ? 1 : bytes); }

void operator delete(void* block) noexcept {
  if (block) VELMMemoryManager::Deallocate(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
