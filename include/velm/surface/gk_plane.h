#pragma once

#include <velm/surface/gk_basesurf.h>

/// The plane root + u * U + v * V. The axes are kept as given: they need be neither unit vectors nor at right angles,
/// but they must not be parallel.
class VELM_GEOMETRY_API Gk_Plane3Def {
 public:
  Gk_Plane3Def() = default;
  Gk_Plane3Def(const VELMPoint3D& root, const VELMPoint3D& uAxis, const VELMPoint3D& vAxis)
      : m_root(root), m_uAxis(uAxis), m_vAxis(vAxis) {}
  /// U is some unit vector across `normal`, and V the unit vector normal x U, so that the frame is rigid.
  Gk_Plane3Def(const VELMPoint3D& root, const VELMPoint3D& normal);

  const VELMPoint3D& rootPoint() const { return m_root; }
  const VELMPoint3D& uAxis() const { return m_uAxis; }
  const VELMPoint3D& vAxis() const { return m_vAxis; }
  /// The unit vector of U x V.
  VELMPoint3D normal() const { return m_uAxis.VectorProduct(m_vAxis).Normalize(); }
  /// The transform from (u, v, height above the plane) to space.
  VELMMorph3D fetchMorph() const;

  void apply(const VELMMorph3D& morph);
  void dump(VELMStreamFormatter& out) const;

 private:
  VELMPoint3D m_root;
  VELMPoint3D m_uAxis;
  VELMPoint3D m_vAxis;
};

/// An unbounded plane. Its B-spline form is bilinear, in the plane's own parameters, over a span that is finite and
/// increasing both ways; any other span is reported, and gives an empty net and an empty record.
class VELM_GEOMETRY_API Gk_Plane3 : public velm::detail::BoxedSurface, public Gk_Plane3Def {
 public:
  using Gk_Plane3Def::Gk_Plane3Def;
  Gk_Plane3() = default;
  explicit Gk_Plane3(const Gk_Plane3Def& def) : Gk_Plane3Def(def) {}

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Plane; }
  bool isAnalytic() const override { return true; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override { return {}; }
  Gk_Domain vPrincipalRange() const override { return {}; }
  using Gk_BaseSurface3::bspline;
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  void apply(const VELMMorph3D& morph) override {
    Gk_Plane3Def::apply(morph);
    m_toParameters = toParametersOf(*this);
  }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  /// Snaps points onto the plane, and directions to its axes and its normal.
  VELMSnapper3D* getSnapper() const override;
  void dump(VELMStreamFormatter& out) const override { Gk_Plane3Def::dump(out); }

 private:
  /// The rows that take an offset from the root to (u, v), worked out whenever the definition is set.
  struct ToParameters {
    VELMPoint3D u, v;
  };
  static ToParameters toParametersOf(const Gk_Plane3Def& def);

  ToParameters m_toParameters = toParametersOf(*this);
};
