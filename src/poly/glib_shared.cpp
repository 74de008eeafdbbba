/*
 * Keeps two thresholds, each as one process-wide value plus an array of per-thread entries that is
 * made on first need. Thread 0 works on the process-wide value and writes it through to every
 * entry. Another thread reads and writes its own entry, so its change stays private and lasts
 * until thread 0 next sets that threshold.
 */
#include <velm/base/VELMThreadPool.h>
#include <velm/poly/glib_shared.h>

/// The statics of one threshold. Thread 0 writes entries that other threads read, so every access is atomic.
struct GLIB_Shared::Quantity {
  std::atomic<double>& processWide;
  VELMDynamicArray<double>& entries;
  std::atomic<bool>& haveEntries;
  VELMMutex& lock;

  double get() const {
    const int thread = VELMSingletonThreadPool::GetCurrentThreadID();
    double* entry = thread == 0 ? nullptr : entryOf(thread);
    return entry ? std::atomic_ref(*entry).load() : processWide.load();
  }

  void set(double value) const {
    const int thread = VELMSingletonThreadPool::GetCurrentThreadID();
    if (thread == 0)
      setEverywhere(value);
    else if (double* entry = entryOf(thread))
      std::atomic_ref(*entry).store(value);
  }

  void setEverywhere(double value) const {
    processWide = value;
    if (!haveEntries) {
      // A set-up that is under way may have read the former value: wait for it.
      const VELMMutex::LockGuard_t guard(lock);
      // Still no entries after the wait means that a later set-up will copy the value stored
      // above.
      if (!haveEntries) return;
    }
    for (double& entry : entries) std::atomic_ref(entry).store(value);
  }

  double* entryOf(int thread) const {
    if (!haveEntries) makeEntries();
    // An id outside the array gives null, on which get() falls back to the process-wide value and
    // set() does nothing.
    return thread >= 0 && thread < entries.size() ? &entries[thread] : nullptr;
  }

  void makeEntries() const {
    const VELMMutex::LockGuard_t guard(lock);
    // Two threads may both have found the flag down; the second to get the lock must not insert
    // again.
    if (haveEntries) return;
    entries.insertAt(0, processWide.load(), VELMSingletonThreadPool::GetThreadCount() + 1);
    // Raised last, because the array is used without the lock as soon as the flag is seen.
    haveEntries = true;
  }
};

GLIB_Shared::Quantity GLIB_Shared::tolerance() { return {_tol, _threadLocalTol, _haveInitializedTol, _initLockTol}; }

GLIB_Shared::Quantity GLIB_Shared::zero() { return {_zero, _threadLocalZero, _haveInitializedZero, _initLockZero}; }

double GLIB_Shared::GetTol() { return tolerance().get(); }

void GLIB_Shared::SetTol(double value) { tolerance().set(value); }

double GLIB_Shared::GetZero() { return zero().get(); }

void GLIB_Shared::SetZero(double value) { zero().set(value); }

void GLIB_Shared::ResetTol() { SetTol(kDefaultTol); }

void GLIB_Shared::ResetZero() { SetZero(kDefaultZero); }

void GLIB_Shared::StartEngine() {
  _tol = kDefaultTol;
  _zero = kDefaultZero;
}

void GLIB_Shared::StopEngine() {
  ResetTol();
  ResetZero();
}
