/*
 * Supplies what a kind of surface gets when it brings nothing of its own: cloning by traversal,
 * inversion by Newton's method, conversion to B-splines and bounding boxes. The two bspline()
 * overloads that take a span call each other by default, so a concrete kind must override at least
 * one of them or the calls never end.
 */
#include <velm/base/gk_error.h>
#include <velm/surface/gk_basesurf.h>

#include "surface/newton.h"
#include "surface/spline_form.h"
#include "surface/surface_copier.h"

using namespace velm::detail;

const int GK_FRM_EXPLICIT_DIR = 1;
const int GK_FRM_EXPLICIT_PAR = 2;

Gk_SurfApproxInfo::Gk_SurfApproxInfo(const Gk_Span& span, const Gk_Span& originalSpan, Enum pCurveState,
                                     double tolerance, Form form)
    : Gk_ApproxInfo(tolerance, form), m_pCurveState(pCurveState), m_span(span), m_originalSpan(originalSpan) {}

Gk_BaseSurface3Handle Gk_BaseSurface3::clone() const {
  // The copier sees the surface only through the callbacks of traverse(), so this works for kinds
  // whose traverse() reports to it.
  SurfaceCopier copier;
  traverse(&copier);
  return copier.copy();
}

VELMPoint2D Gk_BaseSurface3::invertNewton(const VELMPoint3D& point, Gk_Flat3* flat, const VELMPoint2D& start) const {
  // The iteration needs derivatives even if the caller wants none. A caller's record doubles as
  // its working storage, and the identity at the end means that no bounds confine the steps.
  Gk_Flat3 own(kNewtonFlatSize);
  return iterateNewton(
      point, start, flat ? *flat : own, [this](const VELMPoint2D& uv, Gk_Flat3& into) { eval(uv, &into); },
      [](const VELMPoint2D& uv) { return uv; });
}

VELMBSplineNetDef3D Gk_BaseSurface3::bspline(const Gk_Span& span) const {
  const Gk_ApproxInfo request(0, Gk_ApproxInfo::DefaultForm);
  Gk_SurfApproxInfoHandle info;
  return bspline(span, &request, &info);
}

VELMBSplineNetDef3D Gk_BaseSurface3::bspline(const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle*) const {
  VELM_CHECK(false, "gk_basesurf", 328,
             "this kind has no whole-surface B-spline form; convert it with bspline over a span");
  return {};
}

VELMBSplineNetDef3D Gk_BaseSurface3::bspline(const Gk_Span& span, const Gk_ApproxInfo*,
                                             Gk_SurfApproxInfoHandle*) const {
  return bspline(span);
}

VELMResult Gk_BaseSurface3::GetBoundingBox(const Gk_Span&, VELMBox3D& box) const {
  VELMAssert(false, "GetBoundingBox not implemented");
  return noBox(box);
}

VELMResult BoxedSurface::GetBoundingBox(Gk_Span span, VELMBox3D& box) const {
  return boxOfSplineForm(*this, span, box);
}
