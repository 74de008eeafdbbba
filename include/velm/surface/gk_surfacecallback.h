#pragma once

#include <velm/surface/gk_basesurf.h>

class Gk_BSSurface3Def;
class Gk_Cone3Def;
class Gk_Ellipsoid3Def;
class Gk_OffsetSurface3Def;
class Gk_Plane3Def;
class Gk_SpunSurface3Def;
class Gk_SweptSurface3Def;
class Gk_Torus3Def;
class VELMConstRadiusRBBlendDef;

/// A visitor of surfaces, good for one visit. A surface's traverse() hands its definition to the doCallback() of its
/// kind, with `forward` true; each wrapper on the way there has first added its parameter map and sense by apply().
class VELM_GEOMETRY_API Gk_SurfaceCallback3 {
 public:
  Gk_SurfaceCallback3() = default;
  /// `span` is the part of interest, in the parameters of the surface that the visit starts from. The tolerance and
  /// the morph are only carried, for the visitors that want them.
  Gk_SurfaceCallback3(const Gk_Span& span, double tol, const VELMMorph3D& morph)
      : m_morph(morph), m_span(span), m_tol(tol) {}
  Gk_SurfaceCallback3(const Gk_SurfaceCallback3&) = default;
  Gk_SurfaceCallback3& operator=(const Gk_SurfaceCallback3&) = default;
  virtual ~Gk_SurfaceCallback3();

  virtual void doCallback(const VELMConstRadiusRBBlendDef& /*def*/, bool /*forward*/) {}
  virtual void doCallback(const Gk_OffsetSurface3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_SweptSurface3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_SpunSurface3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_Torus3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_Cone3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_Ellipsoid3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_BSSurface3Def& def, bool forward) = 0;
  virtual void doCallback(const Gk_Plane3Def& def, bool forward) = 0;
  /// For a surface without a definition: visits its B-spline form over the span, to within `Gk_Def::FuzzPos`. The span
  /// becomes that of the net, and the surface fills the approximation record. Null is no surface.
  virtual void doDefaultCallback(const Gk_BaseSurface3* surface);

  /// Steps into a wrapper that has this map and sense.
  void apply(const Gk_BiLinMap& map, bool forward);
  /// From the parameters of the surface reached to those of the surface that the visit started from.
  const Gk_BiLinMap& getMap() const { return m_map; }
  /// Whether an even number of the wrappers passed are reversed.
  bool isForward() const { return m_forward; }

  /// The span in the parameters that the visit started from; "at this level", in those of the surface reached.
  const Gk_Span& getSpan() const { return m_span; }
  Gk_Span getSpanAtThisLevel() const;
  void setSpanAtThisLevel(const Gk_Span& span);

  /// Empty until a surface has been approximated. Copies of the visitor share it.
  Gk_SurfApproxInfoHandle getApproxInfo() const { return m_approxInfo; }
  Gk_SurfApproxInfoHandle* referenceApproxInfo() { return &m_approxInfo; }

 protected:
  const VELMMorph3D& morph() const { return m_morph; }
  double tolerance() const { return m_tol; }
  void setForward(bool forward) { m_forward = forward; }

 private:
  VELMMorph3D m_morph;
  Gk_BiLinMap m_map;
  Gk_Span m_span;
  double m_tol = 0;
  Gk_SurfApproxInfoHandle m_approxInfo;
  bool m_forward = true;
};

/// Records the kind of the visited definition. Unlike GetGkSurfaceType3(), it takes a cylinder for a cone.
class VELM_GEOMETRY_API Gk_SurfaceType3Callback : public Gk_SurfaceCallback3 {
 public:
  Gk_SurfaceType3Callback();

  void doCallback(const VELMConstRadiusRBBlendDef&, bool) override { kind = Gk_SurfaceType3::RollingBallBlend; }
  void doCallback(const Gk_OffsetSurface3Def&, bool) override { kind = Gk_SurfaceType3::Offset; }
  void doCallback(const Gk_SweptSurface3Def&, bool) override { kind = Gk_SurfaceType3::Swept; }
  void doCallback(const Gk_SpunSurface3Def&, bool) override { kind = Gk_SurfaceType3::Spun; }
  void doCallback(const Gk_Torus3Def&, bool) override { kind = Gk_SurfaceType3::Torus; }
  void doCallback(const Gk_Cone3Def&, bool) override { kind = Gk_SurfaceType3::Cone; }
  void doCallback(const Gk_Ellipsoid3Def&, bool) override { kind = Gk_SurfaceType3::Ellipsoid; }
  void doCallback(const Gk_BSSurface3Def&, bool) override { kind = Gk_SurfaceType3::BSpline; }
  void doCallback(const Gk_Plane3Def&, bool) override { kind = Gk_SurfaceType3::Plane; }
  void doDefaultCallback(const Gk_BaseSurface3*) override { kind = Gk_SurfaceType3::Other; }

  Gk_SurfaceType3::Enum kind = Gk_SurfaceType3::Other;
};
