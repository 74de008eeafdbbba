#pragma once

#include <velm/base/VELMReference.h>

#include <atomic>
#include <functional>

/// A counted reference to a T, or none. Copies share the object, which dies with its last handle.
///
/// A new object has no references, and neither has a new result of a factory that returns a plain pointer: put it into
/// a handle at once. A handle can be made empty, copied and destroyed where T is only declared. Nothing tests for
/// null.
template <class T>
class VELMHandle : public VELMReferenceHandle {
 public:
  VELMHandle() = default;
  VELMHandle(T* object) : VELMReferenceHandle(object) {}

  T* get() const { return static_cast<T*>(object()); }
  operator T*() const { return get(); }
  T* operator->() { return get(); }
  const T* operator->() const { return get(); }

  bool operator==(const VELMHandle& other) const { return object() == other.object(); }
  bool operator==(T* other) const { return get() == other; }
  bool operator<(const VELMHandle& other) const { return std::less<>()(object(), other.object()); }
};

namespace velm::detail {

/// The count of a wrapper that a registry hands out. The registry keeps it, under its lock where the wrapper may be
/// found: see curve/registry.h. A copy starts again from nothing, as a VELMReferenceCount does.
struct SharedCount {
  SharedCount() = default;
  SharedCount(const SharedCount&) {}
  SharedCount& operator=(const SharedCount&) { return *this; }

  std::atomic<int> handles = 0;
  /// Threads that a lookup has handed the wrapper to, and that hold no handle of their own yet.
  std::atomic<int> handedOut = 0;
  /// Its last handle is gone and it is no longer registered, but a thread it was handed to may still take it.
  bool orphaned = false;
};

}  // namespace velm::detail

using VELMBaseCurve2DHandle = VELMHandle<class VELMBaseCurve2D>;
using VELMBaseCurve3DHandle = VELMHandle<class VELMBaseCurve3D>;
using VELMCurve2DHandle = VELMHandle<class VELMCurve2D>;
using VELMCurve3DHandle = VELMHandle<class VELMCurve3D>;
using VELMBSCurve2DHandle = VELMHandle<class VELMBSCurve2D>;
using VELMBSCurve3DHandle = VELMHandle<class VELMBSCurve3D>;
using VELMLine2DHandle = VELMHandle<class VELMLine2D>;
using VELMLine3DHandle = VELMHandle<class VELMLine3D>;
using VELMEllipse3DHandle = VELMHandle<class VELMEllipse3D>;
using VELMSequenceBaseCurveHandle = VELMHandle<class VELMSequenceBaseCurve>;
using Gk_BaseSurface3Handle = VELMHandle<class Gk_BaseSurface3>;
using Gk_Surface3Handle = VELMHandle<class Gk_Surface3>;
using Gk_Plane3Handle = VELMHandle<class Gk_Plane3>;
using Gk_Cone3Handle = VELMHandle<class Gk_Cone3>;
using Gk_Torus3Handle = VELMHandle<class Gk_Torus3>;
using Gk_Ellipsoid3Handle = VELMHandle<class Gk_Ellipsoid3>;
using Gk_SpunSurface3Handle = VELMHandle<class Gk_SpunSurface3>;
using Gk_SweptSurface3Handle = VELMHandle<class Gk_SweptSurface3>;
using Gk_OffsetSurface3Handle = VELMHandle<class Gk_OffsetSurface3>;
using Gk_BSSurface3Handle = VELMHandle<class Gk_BSSurface3>;
using Gk_BoundedSurface3Handle = VELMHandle<class Gk_BoundedSurface3>;
using Gk_StreoGraphicSphereHandle = VELMHandle<class Gk_StreoGraphicSphere>;
using Gk_SurfApproxInfoHandle = VELMHandle<class Gk_SurfApproxInfo>;
using VELMConstRadiusRBBlendHandle = VELMHandle<class VELMConstRadiusRBBlend>;
