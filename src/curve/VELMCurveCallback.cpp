/*
 * Gives curve visitors their default answers. A definition arrives at the doCallback() for its
 * kind, and a visitor that has not overridden that overload reports the kind as one it does not
 * take. For curves without a definition of their own, the 2D visitor falls back on a B-spline,
 * while the 3D one asserts.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMBaseCurve.h>
#include <velm/curve/VELMCurveCallback.h>

void VELMCurveCallback3D::doCallback(const VELMSPCurveDef3D&) {
  VELM_CHECK(false, "VELMCurveCallback3D",
             "this visitor takes no curve on a surface; override its doCallback for them");
}
void VELMCurveCallback3D::doCallback(const VELMIntersectionCurveDef3D&) {
  VELM_CHECK(false, "VELMCurveCallback3D",
             "this visitor takes no intersection curve; override its doCallback for them");
}
void VELMCurveCallback3D::doCallback(const VELMBSCurveDef3D&) {
  VELM_CHECK(false, "VELMCurveCallback3D", "this visitor takes no B-spline curve; override its doCallback for them");
}
void VELMCurveCallback3D::doCallback(const VELMEllipseDef3D&) {
  VELM_CHECK(false, "VELMCurveCallback3D", "this visitor takes no ellipse; override its doCallback for them");
}
void VELMCurveCallback3D::doCallback(const VELMLineDef3D&) {
  VELM_CHECK(false, "VELMCurveCallback3D", "this visitor takes no line; override its doCallback for them");
}

void VELMCurveCallback3D::doDefaultCallback(const VELMBaseCurve3D*) {
  VELMAssert(false, "VELMCurveCallback::doDefaultCallback should not be called\n");
}

void VELMCurveCallback2D::doCallback(const VELMBSCurveDef2D&) {
  VELM_CHECK(false, "VELMCurveCallback2D", "this visitor takes no B-spline curve; override its doCallback for them");
}
void VELMCurveCallback2D::doCallback(const VELMEllipseDef2D&) {
  VELM_CHECK(false, "VELMCurveCallback2D", "this visitor takes no ellipse; override its doCallback for them");
}
void VELMCurveCallback2D::doCallback(const VELMLineDef2D&) {
  VELM_CHECK(false, "VELMCurveCallback2D", "this visitor takes no line; override its doCallback for them");
}

void VELMCurveCallback2D::doDefaultCallback(const VELMBaseCurve2D* curve) {
  if (!curve) return;
  // The visitor's domain is in the outside parameter, so the inverse map takes it to the curve's.
  // With a map of scale 2 and shift 3, the domain [3, 5] asks the curve for [0, 1].
  const VELMBSCurveDef2D def(curve->bspline(Gk_Domain(m_domain).apply(m_map.inverse()), m_tolerance, nullptr));
  // The B-spline may cover another range than the one asked for. Store its true range before the
  // callback, which may read it.
  m_domain = def.domain().apply(m_map);
  doCallback(def);
}
