#pragma once

#include <velm/base/VELMHashMap.h>
#include <velm/base/VELMMutex.h>
#include <velm/base/VELMPoint.h>
#include <velm/base/VELMTarvelLibrary.h>
#include <velm/base/VELMUnit.h>
#include <velm/base/VELMVector.h>
#include <velm/export.h>
#include <velm/framework/VELMIdentifier.h>

#include <cstdint>
#include <memory>
#include <utility>

class Gk_Domain;
class VELMBSplineDef3D;
class VELMBSplineNetDef3D;
class VELMPolygon3D;

/// The services that need a modelling kernel. One plug-in library for each kernel derives from this class, and gives
/// the arguments their meaning; what it does not override answers NotSupported.
///
/// Only these sixteen services are declared. A kernel's further services have no caller in this library, so they are
/// the plug-in's own business and have no place here. Only a plug-in makes an object, through the protected
/// constructor. Copies share the plug-in's loader, which goes with the last of them.
class VELM_GEOMETRY_API VELMGeometryKernelUtils {
 public:
  enum VELMGeometryKernelType : std::int32_t { NoKernel = 0, Brem = 1, Dorn = 2, DornHalvo = 3 };
  using Points = VELMDynamicArray<VELMPoint3D>;
  using Vectors = VELMDynamicArray<VELMVector>;

  virtual ~VELMGeometryKernelUtils();

  /// The identifier that the plug-in has filed under `tag`. Fails when there is none, and then leaves `id` alone, or
  /// when it is not valid.
  // Inline, so that it links whether or not <windows.h> has renamed it.
  VELMResult GetObject(std::uint32_t tag, VELMIdentifier& id) const {
    const VELMIdentifier* filed = m_objectsByTag.Find(tag);
    if (filed) id = *filed;
    return filed && id.IsValid() ? VELMResult::Ok : VELMResult::Failure;
  }

  virtual VELMResult CalculateKernelTangents(const VELMIdentifier&, bool, const VELMIdentifier&, bool, const Points&,
                                             Vectors&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateBSplineByInterpolation(unsigned long, Points&, Vectors&, VELMDynamicArray<double>&,
                                                  VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateBSplineSurface(unsigned long, bool, int, int, int, VELMBSplineNetDef3D*&, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateBlendBoundCurve(unsigned long, VELMIdentifier&, short, bool, Vectors&, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateBlendSurface(unsigned long, VELMIdentifier&, VELMIdentifier&, VELMVector&, VELMPoint3D*,
                                        VELMPoint3D*, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateCircle(unsigned long, const VELMPoint3D&, const VELMVector&, const VELMVector&, double,
                                  double*, double*, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateNurbsMultiSurface(unsigned long, VELMIdentifier&, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreatePeriodicCurveFromInterpolatedPointsAndKnots(int, double*, double*, int&, double*&, int&,
                                                                       double*&, double*&, int&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateSplineSurfaceFromFilletWith3Curves(Gk_Domain&, Gk_Domain&, VELMBSplineDef3D&,
                                                              VELMBSplineDef3D&, VELMBSplineDef3D&, double,
                                                              VELMBSplineNetDef3D&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateSupportCurve(const VELMIdentifier&, double, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult CreateSupportSurface(const VELMIdentifier&, double, bool, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult DeleteCurveData(double*&, double*&, double*&) { return VELMResult::NotSupported; }
  virtual VELMResult FitEllipseOnPointsArray(VELMPolygon3D&, double, VELMIdentifier&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult GetHelpPositionForBlendEllipticalSpine(VELMIdentifier&, bool, VELMPoint3D*, VELMPoint3D*,
                                                            VELMPoint3D&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult GetSurfaceParameterization(const VELMIdentifier&, double&, double&) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult RemapPCurveOnOffsetSurface(unsigned long, unsigned long, double, VELMIdentifier&,
                                                VELMIdentifier&) {
    return VELMResult::NotSupported;
  }

 protected:
  VELMGeometryKernelUtils();

  VELMHashMap<std::uint32_t, VELMIdentifier> m_objectsByTag;

 private:
  friend class VELMGeometryKernelUtilsFactory;

  std::shared_ptr<VELMTarvelLibrary> m_loader;
};

/// Loads the kernel plug-ins, and shares one object among all callers who ask for the same unit and kernel type. Any
/// thread may call it.
///
/// A plug-in is the library "VELM" + "Brem" or "Dorn" + "GeometryKernelUtils", with two functions of C linkage:
///
///     VELMGeometryKernelUtils* <library>_Create(const VELMUnit* unit);  // <library>_CreateHalvo for DornHalvo
///     void <library>_Release(VELMGeometryKernelUtils*& object);
///
/// The factory never runs two of them at once. A library stays loaded until the process ends.
class VELM_GEOMETRY_API VELMGeometryKernelUtilsFactory {
 public:
  using KernelType = VELMGeometryKernelUtils::VELMGeometryKernelType;

  /// The shared object, to be handed to Release(). Null when the library or its create function is missing, or, with a
  /// warning, when that function gives nothing; a failed attempt keeps nothing, and the next one loads again.
  static VELMGeometryKernelUtils* Create(const VELMUnit& unit, KernelType type);
  /// The last release hands the object back to the plug-in that made it. A `type` whose library is not that one is
  /// reported, and the object is released all the same. Ignores a pointer that is not from Create(), and clears none.
  static void Release(VELMGeometryKernelUtils*& object, KernelType type);

  VELMGeometryKernelUtilsFactory(const VELMGeometryKernelUtilsFactory&) = delete;
  VELMGeometryKernelUtilsFactory& operator=(const VELMGeometryKernelUtilsFactory&) = delete;
  ~VELMGeometryKernelUtilsFactory();

 private:
  struct Entry {
    VELMGeometryKernelUtils* object = nullptr;
    KernelType type = VELMGeometryKernelUtils::NoKernel;
    std::uint32_t references = 0;
  };

  VELMGeometryKernelUtilsFactory();
  VELMGeometryKernelUtils* Get(const VELMUnit& unit, KernelType type);
  void Relinquish(VELMGeometryKernelUtils* object, KernelType type);
  static VELMString GetLibraryName(KernelType type);
  static VELMGeometryKernelUtils* load(const VELMUnit& unit, KernelType type);

  static VELMGeometryKernelUtilsFactory s_singleton;

  VELMHashMap<std::pair<int, int>, std::shared_ptr<Entry>> m_entriesByKey;
  VELMHashMap<const VELMGeometryKernelUtils*, Entry*> m_entriesByObject;
  VELMMutex m_mutex;
};
