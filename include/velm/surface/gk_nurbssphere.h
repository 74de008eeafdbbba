#pragma once

#include <velm/surface/gk_basesurf.h>

/// The unit sphere as the inverse stereographic projection (2u, 2v, 1 - u^2 - v^2) / (1 + u^2 + v^2). The origin of
/// the plane is the north pole; the south pole has no parameters.
class VELM_GEOMETRY_API Gk_NurbsUnitSphere {
 public:
  Gk_NurbsUnitSphere() = default;
  /// The numbers of breaks that bspline() spreads over a span, at least 2 each.
  Gk_NurbsUnitSphere(int uBreaks, int vBreaks) : m_uBreaks(uBreaks), m_vBreaks(vBreaks) {}

  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const;
  /// Projects from the south pole, also a point that is off the sphere. A point at the height of that pole is
  /// reported, and its parameters need not be finite.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const;
  /// The exact bicubic form, in the same parameters. Knot spans that are long and near the origin give weights that
  /// are not positive. Too few breaks, or a span without a finite area, are reported and give an empty net.
  VELMBSplineNetDef3D bspline(const Gk_Span& span) const;

 private:
  Gk_Partition paramPrtn(const Gk_Domain& range, bool isU) const;

  int m_uBreaks = 3;
  int m_vBreaks = 3;
};

/// Gk_NurbsUnitSphere, placed in space. It has no definition to hand over: traverse() is reported, also within clone(),
/// whose handle is empty.
class VELM_GEOMETRY_API Gk_StreoGraphicSphere : public Gk_BaseSurface3 {
 public:
  /// The north pole lies `radius` from the centre along `axis`, whose length does not matter. An axis that is zero
  /// or not finite is reported, and stands for z.
  Gk_StreoGraphicSphere(const VELMPoint3D& center, double radius, const VELMPoint3D& axis);

  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Other; }
  bool isAnalytic() const override { return true; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// As Gk_NurbsUnitSphere::invert(), so a point off the sphere does not get its nearest place.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override { return {}; }
  Gk_Domain vPrincipalRange() const override { return {}; }
  using Gk_BaseSurface3::bspline;
  /// Exact, in the same parameters. `info` is left alone.
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// For a wide span, the box of the whole sphere. An unbounded span fails, with an empty box.
  VELMResult GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const override;
  void apply(const VELMMorph3D& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return nullptr; }

 private:
  VELMMorph3D m_toSpace;
  VELMMorph3D m_toUnit;
};
