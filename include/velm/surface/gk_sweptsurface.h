#pragma once

#include <velm/curve/VELMCurve.h>
#include <velm/surface/gk_basesurf.h>

/// An extrusion C(u) + v * D of a profile C along a direction D, which is kept as given and need not be at right
/// angles to the profile. u is always the parameter of the profile's WRAPPER.
///
/// Copies SHARE the profile, so that apply() on one moves the curve of all; a surface's clone() does not.
/// Without a profile, the surface reports each use, takes the origin for the profile and converts to an empty net.
class VELM_GEOMETRY_API Gk_SweptSurface3Def {
 public:
  Gk_SweptSurface3Def() = default;
  /// Takes a CLONE of `curve`, in a registered wrapper.
  Gk_SweptSurface3Def(const VELMBaseCurve3DHandle& curve, const VELMPoint3D& direction);
  /// Shares `curve`.
  Gk_SweptSurface3Def(const VELMCurve3DHandle& curve, const VELMPoint3D& direction)
      : m_curve(curve), m_direction(direction) {}

  /// The profile's wrapper, and the curve inside it, whose parameter may be another.
  const VELMCurve3DHandle& SweptCurve() const { return m_curve; }
  const VELMBaseCurve3DHandle& sweepCurve() const;
  const VELMPoint3D& direction() const { return m_direction; }

  /// Does nothing: the handle keeps the profile alive.
  void takeCharge() {}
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
  VELMPoint3D m_direction;
};

/// An extruded surface, which shares the profile of its definition. It has no snapper.
class VELM_GEOMETRY_API Gk_SweptSurface3 : public velm::detail::BoxedSurface, public Gk_SweptSurface3Def {
 public:
  using Gk_SweptSurface3Def::Gk_SweptSurface3Def;
  Gk_SweptSurface3() = default;
  explicit Gk_SweptSurface3(const Gk_SweptSurface3Def& def) : Gk_SweptSurface3Def(def) {}

  /// Empty when the profile cannot be cloned.
  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Swept; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// u lies in its principal range, unless the profile's extrapolation from an end comes nearer. `flat` becomes of
  /// size 3.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override { return {}; }
  using Gk_BaseSurface3::bspline;
  /// The profile's B-spline form over the span's u range, at least cubic and in its own parameter, moved exactly along
  /// one cubic span in v. A B-spline profile is cut to that range as the spun surface's is, and a range beyond the ends
  /// of an open one is reported and gives an empty net. `info` is left alone.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// The box of the control points of the B-spline form. It fails, with an empty box, where that form does not cover
  /// the span: where the span is unbounded, or reaches beyond the ends of an open B-spline profile.
  VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const override;
  void apply(const VELMMorph3D& morph) override { Gk_SweptSurface3Def::apply(morph); }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return nullptr; }
  void dump(VELMStreamFormatter& out) const override { Gk_SweptSurface3Def::dump(out); }

 private:
  /// eval() into a record.
  VELMPoint3D evalWithRecord(const VELMPoint2D& uv, Gk_Flat3& flat) const;
};
