#pragma once

#include <velm/curve/VELMEllipse.h>
#include <velm/surface/gk_basesurf.h>

/// A cone or cylinder over a base ellipse E(v) with centre C, major axis a and unit normal n:
///
///     S(u, v) = E(v) + u * scale * (sine * (E(v) - C) / |a| - cosine * n)
///
/// So v is the angle on the base, and u runs along the rulings AGAINST the normal, away from the apex. The sine and
/// cosine are those of the half angle at the major axis; evaluation reports negative ones, and goes on with them.
class VELM_GEOMETRY_API Gk_Cone3Def : public VELMEllipseDef3D {
 public:
  Gk_Cone3Def() = default;
  /// A sine within `Gk_Def::FuzzReal` of 0 makes a cylinder whatever the flag says, here and in a constructed copy.
  Gk_Cone3Def(const VELMEllipseDef3D& base, double cosine, double sine, double scale, bool cylinder);
  Gk_Cone3Def(const Gk_Cone3Def& other);
  Gk_Cone3Def& operator=(const Gk_Cone3Def&) = default;

  const VELMEllipseDef3D& base() const { return *this; }
  double halfCosine() const { return m_halfCosine; }
  double halfSine() const { return m_halfSine; }
  double inclineScale() const { return m_inclineScale; }
  bool isCylinder() const { return m_isCylinder; }
  /// A note for the exporter that the source had the base at the apex. The geometry does not read it.
  bool WasConeRadiusZero() const { return m_wasRadiusZero; }
  void SetConeRadiusZeroFlag(bool wasZero) { m_wasRadiusZero = wasZero; }
  /// Reported for a cylinder. With a sine of exactly 0 the answer is the base's centre.
  VELMPoint3D getApex() const;

  /// The image has other parameters: u grows with the morph's scale, and a mirror turns v into -v.
  void apply(const VELMMorph3D& morph);
  void dump(VELMStreamFormatter& out) const;

 private:
  double m_halfCosine = 0;
  double m_halfSine = 0;
  double m_inclineScale = 1;
  bool m_isCylinder = false;
  bool m_wasRadiusZero = false;
};

/// A cylinder, or a cone with both its halves. It has no snapper, and only its definition has a dump.
class VELM_GEOMETRY_API Gk_Cone3 : public velm::detail::BoxedSurface, public Gk_Cone3Def {
 public:
  using Gk_Cone3Def::Gk_Cone3Def;
  Gk_Cone3() = default;
  explicit Gk_Cone3(const Gk_Cone3Def& def) : Gk_Cone3Def(def) {}

  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override {
    return isCylinder() ? Gk_SurfaceType3::Cylinder : Gk_SurfaceType3::Cone;
  }
  bool isAnalytic() const override { return true; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// v lies between -pi and pi. Over a base that is not a circle, `flat` becomes of size 3.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override { return {}; }
  Gk_Domain vPrincipalRange() const override { return {0, Gk_Def::VELM2PI}; }
  using Gk_BaseSurface3::bspline;
  /// Exact, in model units, in the cone's own u and in Gk_NurbsConic's parameter for v: NOT in the angle. The net of
  /// v in [0, pi] comes over v in [0.371, 2.028], and the cone's v lies on it at
  /// Gk_NurbsConic(Gk_Def::VELMPI / 2).mapAngle(v, span.vDomain()). `info`, if given, records the span of the net.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  void apply(const VELMMorph3D& morph) override {
    Gk_Cone3Def::apply(morph);
    m_shape = shapeOf(*this);
  }
  /// Reverses the sense of v.
  void reverseMinorAxis() {
    Gk_Cone3Def::reverseMinorAxis();
    m_shape = shapeOf(*this);
  }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return nullptr; }
  /// The apex, unless the sine is exactly 0.
  VELMDynamicArray<Gk_SurfacePole> getPoles() const override;
  void dump(VELMStreamFormatter& /*out*/) const override {}

 private:
  /// What evaluation and inversion read of the definition, worked out whenever that is set.
  struct Shape {
    VELMAffine3D toLocal;   ///< from an offset to its coordinates in the major and minor axes and the normal
    double widening = 0;    ///< the growth of the sections, as a share of the base, for a unit step of u
    VELMPoint3D advance;    ///< their motion for a unit step of u
    bool isCircle = false;  ///< that of the base
  };
  static Shape shapeOf(const Gk_Cone3Def& def);

  VELMPoint2D invertCircular(const VELMPoint3D& point, Gk_Flat3* flat) const;

  Shape m_shape = shapeOf(*this);
};
