#pragma once

#include <velm/base/VELMDynamicArray.h>
#include <velm/base/VELMMutex.h>
#include <velm/export.h>

#include <atomic>

/// The two thresholds of the piecewise-polynomial classes: the tolerance (0.001), for closure and knot removal, and
/// the zero (1e-5), below which a distance, a coefficient or a derivative counts as nothing. Values are not validated.
///
/// Each has a process-wide value, which is thread 0's, and an entry for every other thread of VELMSingletonThreadPool.
/// A write by thread 0 goes to all threads; a write by another thread to its own entry alone. The entries are made
/// once, when a thread other than 0 first touches the quantity, for the thread count of that moment. A thread whose
/// number lies above that count reads the process-wide value, and its writes are ignored.
///
/// Any thread may call any operation at any time.
class VELM_GEOMETRY_API GLIB_Shared {
 public:
  static double GetTol();
  static void SetTol(double value);
  static double GetZero();
  static void SetZero(double value);
  static void ResetTol();
  static void ResetZero();

  /// Restores the process-wide defaults; the other threads keep their entries.
  static void StartEngine();
  /// ResetTol() and ResetZero().
  static void StopEngine();

 private:
  struct Quantity;

  GLIB_Shared() = delete;
  static Quantity tolerance();
  static Quantity zero();

  static constexpr double kDefaultTol = 0.001;
  static constexpr double kDefaultZero = 1e-5;

  static std::atomic<double> _tol;
  static std::atomic<double> _zero;
  static VELMDynamicArray<double> _threadLocalTol;
  static VELMDynamicArray<double> _threadLocalZero;
  static std::atomic<bool> _haveInitializedTol;
  static std::atomic<bool> _haveInitializedZero;
  static VELMMutex _initLockTol;
  static VELMMutex _initLockZero;
};
