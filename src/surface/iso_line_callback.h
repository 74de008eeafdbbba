#pragma once

#include <velm/curve/VELMCurve.h>
#include <velm/surface/gk_surfacecallback.h>

namespace velm::detail {

/// Makes the iso curve of the visited surface at one value of u, or of v, in the parameters that the visit starts from.
class Gk_IsoLineCallback3 final : public Gk_SurfaceCallback3 {
 public:
  Gk_IsoLineCallback3(double value, bool isU) : m_value(value), m_isU(isU) {}

  /// New and registered; empty where the surface has no such curve.
  const VELMCurve3DHandle& curve() const { return m_curve; }
  /// From the parameter that varies along the curve, where the visit started, to the curve's own.
  Gk_LinMap toCurve() const;

  using Gk_SurfaceCallback3::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& def, bool) override;
  void doCallback(const Gk_SweptSurface3Def& def, bool) override;
  void doCallback(const Gk_SpunSurface3Def& def, bool) override;
  void doCallback(const Gk_Torus3Def& def, bool) override;
  void doCallback(const Gk_Cone3Def& def, bool) override;
  void doCallback(const Gk_Ellipsoid3Def& def, bool) override;
  void doCallback(const Gk_BSSurface3Def& def, bool) override;
  void doCallback(const Gk_Plane3Def& def, bool) override;

 private:
  /// Which parameter is constant on the surface reached, and its value there.
  bool isBaseU() const { return m_isU != getMap().isCross(); }
  double baseParameter() const { return (isBaseU() ? getMap().getLinUMap() : getMap().getLinVMap()).invert(m_value); }
  template <class Def>
  void cut(const Def& def);

  double m_value;
  bool m_isU;
  VELMCurve3DHandle m_curve;
  Gk_LinMap m_baseToCurve;
};

}  // namespace velm::detail
