#pragma once

#include <velm/surface/gk_surfacecallback.h>

#include <memory>

/// A visitor that keeps a copy of the last definition that it met, for reading. The copy outlives the surface, but as
/// any copy of its class it SHARES a profile, a reference or the storage of a net with it. Copies of the visitor share
/// the kept copy; it is released once, when the last of them dies or visits again.
///
/// After a visit isForward() is the flag that came with the definition, which is true for every surface of this
/// library: NOT the sense of the wrappers passed.
class VELM_GEOMETRY_API VELMGkSurfCallBack : public Gk_SurfaceCallback3 {
 public:
  enum Kind : std::int32_t {
    Plane = 14,
    Cylinder = 15,
    Cone = 16,
    Ellipsoid = 17,
    Torus = 18,
    BSpline = 19,
    Swept = 20,
    Spun = 21,
    Offset = 22,
    NotVisited = 23,
    RollingBallBlend = 24,
  };

  void doCallback(const VELMConstRadiusRBBlendDef& def, bool forward) override;
  void doCallback(const Gk_OffsetSurface3Def& def, bool forward) override;
  void doCallback(const Gk_SweptSurface3Def& def, bool forward) override;
  void doCallback(const Gk_SpunSurface3Def& def, bool forward) override;
  void doCallback(const Gk_Torus3Def& def, bool forward) override;
  void doCallback(const Gk_Cone3Def& def, bool forward) override;
  void doCallback(const Gk_Ellipsoid3Def& def, bool forward) override;
  void doCallback(const Gk_BSSurface3Def& def, bool forward) override;
  void doCallback(const Gk_Plane3Def& def, bool forward) override;

  Kind kind() const { return m_kind; }

  /// Each is null unless the kept definition is of its kind. The pointer dies with the visitor or its next visit.
  const Gk_Plane3Def* getPlaneDef() const { return keptIf<Gk_Plane3Def>(m_kind == Plane); }
  const Gk_Cone3Def* getConeDef() const { return keptIf<Gk_Cone3Def>(m_kind == Cylinder || m_kind == Cone); }
  const Gk_Ellipsoid3Def* getEllipsoidDef() const { return keptIf<Gk_Ellipsoid3Def>(m_kind == Ellipsoid); }
  const Gk_Torus3Def* getTorusDef() const { return keptIf<Gk_Torus3Def>(m_kind == Torus); }
  const Gk_BSSurface3Def* getBSSurfaceDef() const { return keptIf<Gk_BSSurface3Def>(m_kind == BSpline); }
  const Gk_SweptSurface3Def* getSweptSurfaceDef() const { return keptIf<Gk_SweptSurface3Def>(m_kind == Swept); }
  const Gk_SpunSurface3Def* getSpunSurfaceDef() const { return keptIf<Gk_SpunSurface3Def>(m_kind == Spun); }
  const Gk_OffsetSurface3Def* getOffsetSurfaceDef() const { return keptIf<Gk_OffsetSurface3Def>(m_kind == Offset); }
  const VELMConstRadiusRBBlendDef* getConstRadiusRBBlendDef() const {
    return keptIf<VELMConstRadiusRBBlendDef>(m_kind == RollingBallBlend);
  }

 private:
  template <class Def>
  void keep(const Def& def, Kind kind, bool forward);
  template <class Def>
  const Def* keptIf(bool isItsKind) const {
    return isItsKind ? static_cast<const Def*>(m_def.get()) : nullptr;
  }

  std::shared_ptr<const void> m_def;
  Kind m_kind = NotVisited;
};
