#pragma once

#include <velm/curve/VELMEllipse.h>
#include <velm/surface/gk_basesurf.h>

/// A tube of minor radius r around a spine ellipse E(u) with centre C, major radius R and unit normal N:
///
///     S(u, v) = E(u) + (r / R) (E(u) - C) cos v + r N sin v
///
/// Around an elliptic spine the tube's section is a circle only at the major axis.
class VELM_GEOMETRY_API Gk_Torus3Def {
 public:
  /// A tube that is thicker than its spine crosses the axis. The type then tells which part is meant, the inner or the
  /// outer one; the surface itself has both.
  enum Type : int { Ordinary = 0, Lemon = 1, Apple = 2 };

  Gk_Torus3Def() = default;
  /// Around a circle. The torus is ordinary unless r exceeds R by more than `Gk_Def::FuzzReal`.
  Gk_Torus3Def(const VELMPoint3D& center, const VELMPoint3D& axis, const VELMPoint3D& majorAxis, double minorRadius,
               bool apple);
  /// The torus is ordinary unless r exceeds R.
  Gk_Torus3Def(const VELMEllipseDef3D& spine, double minorRadius, bool apple);
  Gk_Torus3Def(const Gk_Torus3Def&) = default;
  Gk_Torus3Def& operator=(const Gk_Torus3Def&) = default;
  virtual ~Gk_Torus3Def() = default;

  const VELMEllipseDef3D& base() const { return m_spine; }
  double minorRadius() const { return m_minorRadius; }
  Type type() const { return m_type; }

  /// A mirror turns v into -v.
  void apply(const VELMMorph3D& morph);
  virtual void dump(VELMStreamFormatter& out) const;

 private:
  VELMEllipseDef3D m_spine;
  double m_minorRadius = 0;
  Type m_type = Ordinary;
};

/// A torus. It has no snapper, and its dump is that of its definition.
class VELM_GEOMETRY_API Gk_Torus3 : public Gk_BaseSurface3, public Gk_Torus3Def {
 public:
  using Gk_Torus3Def::Gk_Torus3Def;
  Gk_Torus3() = default;
  explicit Gk_Torus3(const Gk_Torus3Def& def) : Gk_Torus3Def(def) {}
  Gk_Torus3(const VELMEllipse3D& spine, double minorRadius, bool apple)
      : Gk_Torus3Def(spine.m_def, minorRadius, apple) {}

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Torus; }
  bool isAnalytic() const override { return true; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// Both angles lie in (-pi, 2 pi]. A point off the surface gets its nearest place only around a circular spine;
  /// around an elliptic one it gets a place in the same plane through the axis, from which invertNewton() can go on.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override { return {0, Gk_Def::VELM2PI}; }
  Gk_Domain vPrincipalRange() const override { return {0, Gk_Def::VELM2PI}; }
  using Gk_BaseSurface3::bspline;
  /// Exact, in model units, and in Gk_NurbsConic's parameters for both angles: NOT in the angles. The net of u in
  /// [0, pi/2] and v in [0, pi] comes over u in [0.371, 1.200] and v in [0.371, 2.028], and the torus's (u, v) lies on
  /// it at (Gk_NurbsConic(Gk_Def::VELMPI / 2).mapAngle(u, span.uDomain()), the same for v over span.vDomain()). Read
  /// as angles, the net's parameters miss by up to 7.4 mm on a torus of radii 18 and 2 mm. `info` is left alone.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// The box of the control points of the B-spline form. An unbounded span fails, with an empty box.
  VELMResult GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const override;
  void apply(const VELMMorph3D& morph) override {
    Gk_Torus3Def::apply(morph);
    m_shape = shapeOf(*this);
  }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return nullptr; }
  /// Unless the torus is ordinary, the two places where it crosses the axis, each for u from 0 to 2 pi.
  VELMDynamicArray<Gk_SurfacePole> getPoles() const override;
  void dump(VELMStreamFormatter& out) const override { Gk_Torus3Def::dump(out); }

 private:
  /// What evaluation and inversion read of the definition, worked out whenever that is set.
  struct Shape {
    VELMAffine3D toLocal;  ///< from an offset to its coordinates in the spine's axes and its normal
    double thickness = 0;  ///< r / R
    VELMPoint3D height;    ///< the normal, r long
    bool isRound = false;  ///< whether the spine is a circle in axes at right angles, to rounding
  };
  static Shape shapeOf(const Gk_Torus3Def& def);

  /// The nearest of the candidates of invert(), for a point at `fromAxis` spine radii from the axis and `height`
  /// above the spine's plane.
  VELMPoint2D nearestOnRoundTorus(Gk_Flat3* flat, double u, double facing, double fromAxis, double height) const;

  Shape m_shape = shapeOf(*this);
};
