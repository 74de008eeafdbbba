#pragma once

#include <velm/spline/VELMBSpline.h>
#include <velm/spline/VELMBSplineNetDef.h>

/// A B-spline surface definition with the operations that cut it.
class VELM_GEOMETRY_API VELMBSplineNetPoint3D : public VELMBSplineNetDef3D {
 public:
  /// The constructors share the storage of their arguments.
  VELMBSplineNetPoint3D() = default;
  VELMBSplineNetPoint3D(const VELMBSplineNetDef3D& def) : VELMBSplineNetDef3D(def) {}
  VELMBSplineNetPoint3D(const Gk_Partition& uKnots, const Gk_Partition& vKnots, const VELMPolynetWeightPoint3D& net,
                        bool uPeriodic, bool vPeriodic, Pole uPole, Pole vPole)
      : VELMBSplineNetDef3D(uKnots, vKnots, net, uPeriodic, vPeriodic, uPole, vPole, false) {}
  VELMBSplineNetPoint3D(const VELMBSplineDefPolygon3D& uDef, bool vPeriodic, const Gk_Partition& vKnots)
      : VELMBSplineNetDef3D(uDef, vPeriodic, vKnots) {}
  [[nodiscard]] VELMBSplineNetPoint3D Copy() const { return VELMBSplineNetDef3D::Copy(); }

  void reparametrize(const Gk_Span& target);
  /// Row i as an independent curve along v.
  VELMBSpline3D vBSpline(int i) const { return {vKnots().Copy(), controlPoint(i).Copy(), isVPeriodic()}; }

  /// An independent piece, which is open in the directions that were cut. It is empty when it has no extent or this
  /// definition is not well formed. The ranges follow the rules of the split utilities' subset().
  VELMBSplineNetPoint3D uSubset(const Gk_Domain& range) const;
  VELMBSplineNetPoint3D vSubset(const Gk_Domain& range) const;
  VELMBSplineNetPoint3D subset(const Gk_Span& range) const { return vSubset(range.vDomain()).uSubset(range.uDomain()); }
};
