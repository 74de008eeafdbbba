#pragma once

#include <velm/surface/gk_basesurf.h>

/// Another surface, shared and never copied, held to a rectangle of its parameters.
///
/// Only evaluation, inversion and the principal ranges know of the bounds. Visitors, poles, boxes and B-spline forms
/// are those of the whole surface, and clone() gives an UNBOUNDED copy of its definition. apply() leaves the bounds as
/// they are, also where it changes the parameters of the surface.
class VELM_GEOMETRY_API Gk_BoundedSurface3 : public velm::detail::BoxedSurface {
 public:
  Gk_BoundedSurface3(const Gk_BaseSurface3Handle& base, const Gk_Span& span) : m_base(base), m_span(span) {}

  Gk_Domain uSpan() const { return m_span.uDomain(); }
  Gk_Domain vSpan() const { return m_span.vDomain(); }

  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return m_base->GetGkSurfaceType3(); }
  bool IsRightHandedUV() const override { return m_base->IsRightHandedUV(); }
  /// A pair outside the bounds is clamped.
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  /// The answer of the whole surface, moved by whole periods to the bounds and then clamped. For a point whose foot is
  /// outside, that need not be the nearest point of the border.
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  VELMPoint2D invertNewton(const VELMPoint3D& point, Gk_Flat3* flat, const VELMPoint2D& start) const override;
  /// The bounds, where they are the principal range of a periodic direction; else unbounded.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// A request is dropped, and no record is made.
  using Gk_BaseSurface3::bspline;
  VELMBSplineNetDef3D bspline(const Gk_Span& span) const override { return m_base->bspline(span, nullptr, nullptr); }
  /// Asks the surface through Gk_BaseSurface3, where many kinds report that they have no box.
  VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const override { return m_base->GetBoundingBox(span, box); }

  /// Transforms the surface, for all its holders.
  void apply(const VELMMorph3D& morph) override { m_base->apply(morph); }
  void traverse(Gk_SurfaceCallback3* callback) const override { m_base->traverse(callback); }
  VELMSnapper3D* getSnapper() const override { return m_base->getSnapper(); }
  VELMDynamicArray<Gk_SurfacePole> getPoles() const override { return m_base->getPoles(); }

 private:
  VELMPoint2D settle(const VELMPoint2D& uv, Gk_Flat3* flat) const;

  Gk_BaseSurface3Handle m_base;
  Gk_Span m_span;
};
