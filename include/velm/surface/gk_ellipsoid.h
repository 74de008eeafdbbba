#pragma once

#include <velm/surface/gk_basesurf.h>

/// The ellipsoid C + (X cos u + Y sin u) cos v + Z sin v, with longitude u and latitude v. The axes are kept as given;
/// three of one length at right angles make a sphere.
class VELM_GEOMETRY_API Gk_Ellipsoid3Def {
 public:
  Gk_Ellipsoid3Def() = default;
  Gk_Ellipsoid3Def(const VELMPoint3D& center, const VELMPoint3D& x, const VELMPoint3D& y, const VELMPoint3D& z)
      : m_center(center), m_x(x), m_y(y), m_z(z) {}

  const VELMPoint3D& cen() const { return m_center; }
  const VELMPoint3D& X() const { return m_x; }
  const VELMPoint3D& Y() const { return m_y; }
  const VELMPoint3D& Z() const { return m_z; }

  void apply(const VELMMorph3D& morph);
  void dump(VELMStreamFormatter& out) const;

 private:
  VELMPoint3D m_center;
  VELMPoint3D m_x;
  VELMPoint3D m_y;
  VELMPoint3D m_z;
};

VELM_BEGIN_HIDING_OVERLOADS

namespace velm::detail {

/// The base of a kind whose bspline() over a span with a request also takes the span by value. That form is the
/// kind's own, and hides this one, which a call through Gk_BaseSurface3 reaches: it hands over to the kind's.
class VELM_GEOMETRY_API SplineBySpanValue : public BoxedSurface {
 public:
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const final {
    return bsplineOverSpan(span, approx, info);
  }

 protected:
  SplineBySpanValue() = default;
  /// The kind's form that takes the span by value.
  virtual VELMBSplineNetDef3D bsplineOverSpan(Gk_Span span, const Gk_ApproxInfo* approx,
                                              Gk_SurfApproxInfoHandle* info) const = 0;
};

}  // namespace velm::detail

/// An ellipsoid or sphere. getPoles() does not list the tips of Z.
class VELM_GEOMETRY_API Gk_Ellipsoid3 : public velm::detail::SplineBySpanValue, public Gk_Ellipsoid3Def {
 public:
  using Gk_Ellipsoid3Def::Gk_Ellipsoid3Def;
  Gk_Ellipsoid3() = default;
  explicit Gk_Ellipsoid3(const Gk_Ellipsoid3Def& def) : Gk_Ellipsoid3Def(def) {}

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Ellipsoid; }
  bool isAnalytic() const override { return true; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// Where the ray from the centre through `point` meets the surface, with u in (-pi, pi]. For a point off the surface
  /// that is the nearest place on a sphere only; invertNewton() can go on from it.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override { return {0, Gk_Def::VELM2PI}; }
  Gk_Domain vPrincipalRange() const override { return {}; }
  /// That of the span, by the default request.
  VELMBSplineNetDef3D bspline(Gk_Span span) const { return Gk_BaseSurface3::bspline(span); }
  VELMBSplineNetDef3D bspline(const Gk_ApproxInfo* approx, Gk_SurfApproxInfoHandle* info) const override {
    return Gk_BaseSurface3::bspline(approx, info);
  }
  /// Exact, in model units, and in Gk_NurbsConic's parameters for both angles: NOT in the angles. The net of u in
  /// [0, pi] and v in [-pi/2, pi/2] comes over u in [0.371, 2.028] and v in [-1.200, 0.457], and the ellipsoid's
  /// (u, v) lies on it at (Gk_NurbsConic(Gk_Def::VELMPI / 2).mapAngle(u, span.uDomain()), the same for v over
  /// span.vDomain()). `info` is left alone. A call through Gk_BaseSurface3, which takes the span by reference, comes
  /// here.
  virtual VELMBSplineNetDef3D bspline(Gk_Span span, const Gk_ApproxInfo* approx, Gk_SurfApproxInfoHandle* info) const;
  void apply(const VELMMorph3D& morph) override {
    Gk_Ellipsoid3Def::apply(morph);
    m_toLocal = toLocalOf(*this);
  }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  /// Snaps points to the centre or onto the surface, but none on the Z axis onto the surface.
  VELMSnapper3D* getSnapper() const override;
  void dump(VELMStreamFormatter& out) const override { Gk_Ellipsoid3Def::dump(out); }

 protected:
  VELMBSplineNetDef3D bsplineOverSpan(Gk_Span span, const Gk_ApproxInfo* approx,
                                      Gk_SurfApproxInfoHandle* info) const override {
    return bspline(span, approx, info);
  }

 private:
  /// From an offset to its coordinates in X, Y and Z; zero if they lie in a plane.
  static VELMAffine3D toLocalOf(const Gk_Ellipsoid3Def& def);

  /// Worked out whenever the definition is set.
  VELMAffine3D m_toLocal = toLocalOf(*this);
};

VELM_END_HIDING_OVERLOADS
