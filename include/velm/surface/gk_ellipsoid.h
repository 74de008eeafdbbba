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

/// An ellipsoid or sphere. getPoles() does not list the tips of Z.
class VELM_GEOMETRY_API Gk_Ellipsoid3 : public velm::detail::BoxedSurface, public Gk_Ellipsoid3Def {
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
  using Gk_BaseSurface3::bspline;
  /// Exact, in Gk_NurbsConic's parameters for both angles. `info` is left alone.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  void apply(const VELMMorph3D& morph) override {
    Gk_Ellipsoid3Def::apply(morph);
    m_toLocal = toLocalOf(*this);
  }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  /// Snaps points to the centre or onto the surface, but none on the Z axis onto the surface.
  VELMSnapper3D* getSnapper() const override;
  void dump(VELMStreamFormatter& out) const override { Gk_Ellipsoid3Def::dump(out); }

 private:
  /// From an offset to its coordinates in X, Y and Z; zero if they lie in a plane.
  static VELMAffine3D toLocalOf(const Gk_Ellipsoid3Def& def);

  /// Worked out whenever the definition is set.
  VELMAffine3D m_toLocal = toLocalOf(*this);
};
