#pragma once

#include <velm/base/VELMHashMap.h>
#include <velm/base/VELMMutex.h>
#include <velm/curve/VELMHandle.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace velm::detail {

/// Finds the one registered wrapper of a curve or surface by its persistent identifier, and keeps the counts of the
/// wrappers that it hands out, so that threads that share a base object may each look its wrapper up, hold it and let
/// it go. Every operation that touches the map is one step under the registry's own mutex, which is never taken twice.
///
/// - The release of a wrapper's last handle takes the lock, and in that one step unregisters the wrapper: no lookup
///   finds a wrapper whose last handle is gone.
/// - A lookup hands out a plain pointer, whose caller has yet to put it into a handle. So the lookup leaves a mark on
///   the wrapper for its thread, and while another thread's mark stands, the release of the last handle unregisters
///   the wrapper but leaves it alive. A thread keeps the marks of its last kMarks lookups in the registry. A mark goes
///   with the thread's first handle to the wrapper (which then counts in its place), with the thread's own release of
///   the last handle, when kMarks later lookups have pushed it out, and with the end of the thread. The last mark to go
///   deletes such an orphan; a handle taken through a mark makes it live again, registered anew unless another wrapper
///   has taken its key.
///
/// Within one thread nothing of this shows: a wrapper dies with its last handle, and one that was made but never put
/// into a handle stays registered, as it always did.
///
/// `Wrapper` keeps a SharedCount `m_count` and calls raise() and lower() from its RaiseReference() and
/// LowerReference().
template <class Wrapper>
class Registry {
 public:
  /// The lookups of one thread whose wrappers stay alive until it has put them into handles.
  static constexpr int kMarks = 8;

  /// The wrapper of `key`, or null.
  Wrapper* find(std::uint64_t key) {
    Wrapper* found = nullptr;
    std::unique_ptr<Wrapper> orphan;
    {
      const VELMMutex::LockGuard_t lock(m_mutex);
      found = lookup(key);
      orphan.reset(setMark(found));
    }
    return found;
  }

  /// The wrapper of `key`; without one, the new one that `make()` returns as a plain pointer is registered.
  template <class Make>
  Wrapper* findOrAdd(std::uint64_t key, Make make) {
    Wrapper* found = nullptr;
    std::unique_ptr<Wrapper> orphan;
    {
      const VELMMutex::LockGuard_t lock(m_mutex);
      found = lookup(key);
      if (!found) {
        std::unique_ptr<Wrapper> made(make());
        m_wrappers.Add(key, made.get());
        found = made.release();
      }
      orphan.reset(setMark(found));
    }
    return found;
  }

  void raise(Wrapper* wrapper) {
    SharedCount& count = wrapper->m_count;
    // Only a thread that holds a mark on the wrapper has to take the lock, and only its first handle does.
    if (count.handedOut.load(std::memory_order_acquire) == 0 || !t_marks.holds(wrapper)) {
      count.handles.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    const std::uint64_t key = wrapper->GetPersistentIdentifier();
    const VELMMutex::LockGuard_t lock(m_mutex);
    dropMarksOf(wrapper);
    count.handles.fetch_add(1, std::memory_order_relaxed);
    if (!count.orphaned) return;
    count.orphaned = false;
    if (!lookup(key)) m_wrappers.Add(key, wrapper);
  }

  void lower(Wrapper* wrapper) {
    SharedCount& count = wrapper->m_count;
    for (int handles = count.handles.load(std::memory_order_relaxed); handles > 1;)
      if (count.handles.compare_exchange_weak(handles, handles - 1, std::memory_order_acq_rel)) return;
    const std::uint64_t key = wrapper->GetPersistentIdentifier();
    std::unique_ptr<Wrapper> dying;
    {
      const VELMMutex::LockGuard_t lock(m_mutex);
      if (count.handles.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      unregister(key, wrapper);
      dropMarksOf(wrapper);
      if (count.handedOut.load(std::memory_order_relaxed) > 0)
        count.orphaned = true;
      else
        dying.reset(wrapper);
    }
  }

  /// Leaves the entry alone when it belongs to another wrapper of the same key.
  void remove(std::uint64_t key, const Wrapper* wrapper) {
    const VELMMutex::LockGuard_t lock(m_mutex);
    unregister(key, wrapper);
  }

  void clear() {
    const VELMMutex::LockGuard_t lock(m_mutex);
    m_wrappers.Clear();
  }

 private:
  /// The wrappers that the calling thread was last handed by this registry, oldest first, while it holds no handle of
  /// its own to them. One wrapper may be there more than once.
  struct Marks {
    Marks() = default;
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;
    ~Marks() {
      while (count > 0) {
        std::unique_ptr<Wrapper> orphan;
        const VELMMutex::LockGuard_t lock(registry->m_mutex);
        orphan.reset(registry->dropMark(0));
      }
    }

    bool holds(const Wrapper* wrapper) const {
      return std::find(wrappers, wrappers + count, wrapper) != wrappers + count;
    }

    Registry* registry = nullptr;
    Wrapper* wrappers[kMarks] = {};
    int count = 0;
  };

  Wrapper* lookup(std::uint64_t key) const {
    Wrapper* const* found = m_wrappers.Find(key);
    return found ? *found : nullptr;
  }

  void unregister(std::uint64_t key, const Wrapper* wrapper) {
    if (lookup(key) == wrapper) m_wrappers.Remove(&key);
  }

  /// Under the lock. Drops the calling thread's mark at `index`, and gives the wrapper if that was its last hold, for
  /// the caller to delete.
  Wrapper* dropMark(int index) {
    Marks& marks = t_marks;
    Wrapper* const marked = marks.wrappers[index];
    std::copy(marks.wrappers + index + 1, marks.wrappers + marks.count, marks.wrappers + index);
    marks.wrappers[--marks.count] = nullptr;
    SharedCount& count = marked->m_count;
    const bool last = count.handedOut.fetch_sub(1, std::memory_order_relaxed) == 1;
    return last && count.orphaned && count.handles.load(std::memory_order_acquire) == 0 ? marked : nullptr;
  }

  /// Under the lock, for a wrapper that the calling thread holds or is about to hold in a handle, so that none of its
  /// marks can be the last hold.
  void dropMarksOf(const Wrapper* wrapper) {
    Marks& marks = t_marks;
    for (int i = marks.count - 1; i >= 0; --i)
      if (marks.wrappers[i] == wrapper) dropMark(i);
  }

  /// Under the lock. Marks a wrapper that the calling thread is handed, and gives the one whose mark that pushes out if
  /// this was its last hold, for the caller to delete.
  Wrapper* setMark(Wrapper* wrapper) {
    if (!wrapper) return nullptr;
    Marks& marks = t_marks;
    Wrapper* const pushedOut = marks.count == kMarks ? dropMark(0) : nullptr;
    marks.registry = this;
    marks.wrappers[marks.count++] = wrapper;
    wrapper->m_count.handedOut.fetch_add(1, std::memory_order_relaxed);
    return pushedOut;
  }

  static inline thread_local Marks t_marks;

  VELMMutex m_mutex;
  VELMHashMap<std::uint64_t, Wrapper*> m_wrappers;
};

/// The release of a wrapper that no registry can hand out.
template <class Wrapper>
void lowerUnregistered(Wrapper* wrapper) {
  if (wrapper->m_count.handles.fetch_sub(1, std::memory_order_acq_rel) == 1) delete wrapper;
}

}  // namespace velm::detail
