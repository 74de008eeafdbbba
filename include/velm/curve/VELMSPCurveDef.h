#pragma once

#include <velm/curve/VELMHandle.h>

/// A curve on a surface, given by a curve in the surface's parameter plane. The library carries it and does not
/// evaluate it. Copies share the surface and the parameter curve.
class VELMSPCurveDef3D {
 public:
  virtual ~VELMSPCurveDef3D() = default;

  void SetSurface(const Gk_Surface3Handle& surface) { m_surface = surface; }
  void GetSurface(Gk_Surface3Handle& surface) const { surface = m_surface; }
  void SetPCurve(const VELMCurve2DHandle& curve) { m_pcurve = curve; }
  void GetPCurve(VELMCurve2DHandle& curve) const { curve = m_pcurve; }

 private:
  Gk_Surface3Handle m_surface;
  VELMCurve2DHandle m_pcurve;
};
