#pragma once

#include <velm/surface/gk_basesurf.h>

/// A net definition as a B-spline surface hands it to its visitors. It SHARES the storage of what it is made from, and
/// so do its copies: take getData().Copy() before changing one that a surface handed over.
class Gk_BSSurface3Def {
 public:
  Gk_BSSurface3Def() = default;
  explicit Gk_BSSurface3Def(const VELMBSplineNetDef3D& net) : m_net(net) {}
  Gk_BSSurface3Def(const Gk_Partition& uKnots, const Gk_Partition& vKnots, const VELMPolynetWeightPoint3D& net,
                   bool uPeriodic, bool vPeriodic)
      : m_net(uKnots, vKnots, net, uPeriodic, vPeriodic, VELMBSplineNetDef3D::PolesNotComputed,
              VELMBSplineNetDef3D::PolesNotComputed, /*collapse=*/false) {}

  const VELMBSplineNetDef3D& getData() const { return m_net; }
  Gk_Span defSpan() const { return m_net.span(); }
  bool isDefined() const { return m_net.vSize() != 0; }
  void apply(const VELMMorph3D& morph) { m_net.Transform(morph, /*asDirections=*/false); }

 protected:
  VELMBSplineNetDef3D& net() { return m_net; }

 private:
  VELMBSplineNetDef3D m_net;
};
