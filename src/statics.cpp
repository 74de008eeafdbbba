// Every process-wide object. They stand in one file so that they are built in this order when the library is loaded,
// and destroyed in the reverse one.
#include <velm/curve/VELMCurve.h>
#include <velm/exporter/VELMGeometryKernelUtils.h>
#include <velm/poly/glib_shared.h>
#include <velm/surface/gk_surface.h>

#include "curve/registry.h"

VELMGeometryKernelUtilsFactory VELMGeometryKernelUtilsFactory::s_singleton;

velm::detail::Registry<VELMCurve2D> VELMCurve2D::_mapIdToPCurve;
velm::detail::Registry<VELMCurve3D> VELMCurve3D::_mapIdToCurve;
velm::detail::Registry<Gk_Surface3> Gk_Surface3::_mapIdToSurface;

constinit std::atomic<double> GLIB_Shared::_zero = kDefaultZero;
constinit std::atomic<bool> GLIB_Shared::_haveInitializedZero = false;
VELMDynamicArray<double> GLIB_Shared::_threadLocalZero;
VELMMutex GLIB_Shared::_initLockZero;

constinit std::atomic<double> GLIB_Shared::_tol = kDefaultTol;
constinit std::atomic<bool> GLIB_Shared::_haveInitializedTol = false;
VELMDynamicArray<double> GLIB_Shared::_threadLocalTol;
VELMMutex GLIB_Shared::_initLockTol;
