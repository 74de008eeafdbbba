#pragma once

#include <velm/base/VELMHashMap.h>
#include <velm/base/VELMMutex.h>

#include <cstdint>
#include <memory>

namespace velm::detail {

/// Finds the one registered wrapper of a curve or surface by its persistent identifier. It keeps no wrapper alive:
/// each one calls remove() when it dies. Every operation is one step under the registry's own mutex.
template <class Wrapper>
class Registry {
 public:
  /// The wrapper of `key`, or null.
  Wrapper* find(std::uint64_t key) {
    const VELMMutex::LockGuard_t lock(m_mutex);
    Wrapper* const* found = m_wrappers.Find(key);
    return found ? *found : nullptr;
  }

  /// The wrapper of `key`; without one, the new one that `make()` returns as a plain pointer is registered.
  template <class Make>
  Wrapper* findOrAdd(std::uint64_t key, Make make) {
    const VELMMutex::LockGuard_t lock(m_mutex);
    if (Wrapper* found = find(key)) return found;
    std::unique_ptr<Wrapper> made(make());
    m_wrappers.Add(key, made.get());
    return made.release();
  }

  /// Leaves the entry alone when it belongs to another wrapper of the same key.
  void remove(std::uint64_t key, const Wrapper* wrapper) {
    const VELMMutex::LockGuard_t lock(m_mutex);
    if (find(key) == wrapper) m_wrappers.Remove(&key);
  }

  void clear() {
    const VELMMutex::LockGuard_t lock(m_mutex);
    m_wrappers.Clear();
  }

 private:
  VELMMutex m_mutex;
  VELMHashMap<std::uint64_t, Wrapper*> m_wrappers;
};

}  // namespace velm::detail
