#pragma once

#include <velm/surface/gk_surface.h>
#include <velm/surface/gk_surfacecallback.h>

/// A visitor that rebuilds the visited surface: one registered wrapper, with the parameter map and the sense of all
/// the wrappers passed, around an independent copy of the surface inside them. Bounds are lost on the way.
class VELM_GEOMETRY_API Gk_SurfaceXltr : public Gk_SurfaceCallback3 {
 public:
  /// The span serves only a surface that has to be approximated. The morph is NOT applied.
  Gk_SurfaceXltr(const Gk_Span& span, double tol, const VELMMorph3D& morph) : Gk_SurfaceCallback3(span, tol, morph) {}

  /// Empty before a visit, for a blend, and for a surface whose profile or reference cannot be cloned.
  Gk_Surface3Handle getSurface() const;

  using Gk_SurfaceCallback3::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& def, bool forward) override;
  void doCallback(const Gk_SweptSurface3Def& def, bool forward) override;
  void doCallback(const Gk_SpunSurface3Def& def, bool forward) override;
  void doCallback(const Gk_Torus3Def& def, bool forward) override;
  void doCallback(const Gk_Cone3Def& def, bool forward) override;
  void doCallback(const Gk_Ellipsoid3Def& def, bool forward) override;
  void doCallback(const Gk_BSSurface3Def& def, bool forward) override;
  void doCallback(const Gk_Plane3Def& def, bool forward) override;

 private:
  template <class Def>
  void rebuild(const Def& def, bool forward);

  Gk_Surface3Handle m_result;
};
