#pragma once

#include <mutex>

/// A mutex that the thread holding it may lock again.
class VELMMutex {
 public:
  using LockGuard_t = std::lock_guard<VELMMutex>;

  void lock() { m_mutex.lock(); }
  void unlock() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};
