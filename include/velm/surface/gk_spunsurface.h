#pragma once

#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMLine.h>
#include <velm/surface/gk_basesurf.h>

/// A surface of revolution: the profile's point at u, turned by the angle v right-handed about an axis. u is always
/// the parameter of the profile's WRAPPER. The profile may leave its plane and cross the axis.
///
/// Copies SHARE the profile, so that apply() on one moves the curve of all; a surface's clone() does not.
/// Without a profile, the surface reports each use, takes the origin for the profile and converts to an empty net.
class VELM_GEOMETRY_API Gk_SpunSurface3Def {
 public:
  Gk_SpunSurface3Def() = default;
  /// Shares `curve`, through its registered wrapper. The direction is stored as a unit vector.
  Gk_SpunSurface3Def(const VELMBaseCurve3DHandle& curve, const VELMPoint3D& root, const VELMPoint3D& direction,
                     const VELMPoint3D& xAxisDirection, const Gk_Domain& curveDomain = {});
  Gk_SpunSurface3Def(const VELMCurve3DHandle& curve, const VELMPoint3D& root, const VELMPoint3D& direction,
                     const VELMPoint3D& xAxisDirection, const Gk_Domain& curveDomain);

  /// The profile's wrapper, and the curve inside it, whose parameter may be another.
  VELMCurve3DHandle RevolvedCurve() const { return m_curve; }
  VELMBaseCurve3DHandle spinCurve() const;
  /// The part of the profile that is in use.
  Gk_Domain getSpinCurveDomain() const { return m_curveDomain; }
  const VELMLineDef3D& axis() const { return m_axis; }
  /// A reference direction for the exporter. The geometry does not read it.
  const VELMPoint3D& GetXAxisDirection() const { return m_xAxisDirection; }

  /// Both directions take the morph's scale, and a mirror turns v into -v.
  void apply(const VELMMorph3D& morph);
  void dump(VELMStreamFormatter& out) const;

 protected:
  /// Null, and reported, if there is none.
  const VELMCurve3D* profile() const;
  /// The profile's point at u and, unless `tangent` is null, its first derivative, read afresh; zero, and reported,
  /// without a profile.
  VELMPoint3D profilePoint(double u, VELMPoint3D* tangent) const;

 private:
  VELMCurve3DHandle m_curve;
  Gk_Domain m_curveDomain;
  VELMLineDef3D m_axis;
  VELMPoint3D m_xAxisDirection;
};

/// A surface of revolution, which shares the profile of its definition. It has no snapper, and its dump is that of its
/// definition.
class VELM_GEOMETRY_API Gk_SpunSurface3 : public velm::detail::BoxedSurface, public Gk_SpunSurface3Def {
 public:
  using Gk_SpunSurface3Def::Gk_SpunSurface3Def;
  Gk_SpunSurface3() = default;
  explicit Gk_SpunSurface3(const Gk_SpunSurface3Def& def) : Gk_SpunSurface3Def(def) {}

  /// Empty when the profile cannot be cloned.
  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Spun; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// u lies in the domain in use unless the rest of the profile, or its extrapolation from an end, comes nearer. v lies
  /// in (-pi, pi]; on the axis it is 0. `flat` becomes of size 3.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override { return {0, Gk_Def::VELM2PI, Gk_Def::FuzzReal}; }
  using Gk_BaseSurface3::bspline;
  /// The profile's B-spline form over the span's u range, turned exactly: a B-spline profile is cut to that range, a
  /// range of a period or more of a periodic one to one period from its low end, and a range beyond the ends of an open
  /// one is reported and gives an empty net. An unbounded u range takes the whole profile. v becomes Gk_NurbsConic's
  /// parameter over the span (one turn of a span of many), and so does u for an ellipse whose wrapper only shifts or
  /// reverses it; under a wrapper that scales an ellipse's angle, u is the wrapper's image of that parameter over the
  /// ellipse's own angles. `info` is left alone.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// The box of the control points of the B-spline form. It fails, with an empty box, where that form does not cover
  /// the span: where the span is unbounded, or reaches beyond the ends of an open B-spline profile.
  VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const override;
  void apply(const VELMMorph3D& morph) override {
    Gk_SpunSurface3Def::apply(morph);
    m_spinUnit = axis().direction().Normalize();
  }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return nullptr; }
  /// The ends of a finite domain that lie on the axis, within `Gk_Def::FuzzPos`.
  VELMDynamicArray<Gk_SurfacePole> getPoles() const override;
  void dump(VELMStreamFormatter& out) const override { Gk_SpunSurface3Def::dump(out); }

 private:
  bool fetchPole(double t, Gk_SurfacePole& pole) const;
  /// eval() into a record.
  VELMPoint3D evalWithRecord(const VELMPoint2D& uv, Gk_Flat3& flat) const;

  /// The axis's unit vector, worked out whenever the axis is set. The profile is shared, and read afresh by each call.
  VELMPoint3D m_spinUnit = axis().direction().Normalize();
};
