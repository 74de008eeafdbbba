#pragma once

#include <velm/surface/gk_surfacecallback.h>

namespace velm::detail {

/// Makes a new surface from the visited definition, which shares nothing with the visited one. A blend makes none.
class SurfaceCopier : public Gk_SurfaceCallback3 {
 public:
  const Gk_BaseSurface3Handle& copy() const { return m_copy; }

  using Gk_SurfaceCallback3::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& def, bool) override;
  void doCallback(const Gk_SweptSurface3Def& def, bool) override;
  void doCallback(const Gk_SpunSurface3Def& def, bool) override;
  void doCallback(const Gk_Torus3Def& def, bool) override;
  void doCallback(const Gk_Cone3Def& def, bool) override;
  void doCallback(const Gk_Ellipsoid3Def& def, bool) override;
  void doCallback(const Gk_BSSurface3Def& def, bool) override;
  void doCallback(const Gk_Plane3Def& def, bool) override;
  void doDefaultCallback(const Gk_BaseSurface3*) override {}

 private:
  Gk_BaseSurface3Handle m_copy;
};

}  // namespace velm::detail
