/*
 * Ties a curve to a parameter domain and the two end points of that stretch. With no defined curve
 * the arc falls back on its stored points: its box holds the start alone and its B-spline form is
 * empty.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/gk_arc.h>

// Delegates first, so that the check is made before the curve is used for the ends.
Gk_Arc3::Gk_Arc3(const VELMCurve3DHandle& curve, const Gk_Domain& domain) : Gk_Arc3(curve, domain, {}, {}) {
  if (!isDefined()) return;
  m_start = curve->eval(domain.low(), nullptr);
  m_end = curve->eval(domain.high(), nullptr);
}

Gk_Arc3::Gk_Arc3(const VELMCurve3DHandle& curve, const Gk_Domain& domain, const VELMPoint3D& start,
                 const VELMPoint3D& end)
    : m_curve(curve), m_domain(domain), m_start(start), m_end(end) {
  VELM_CHECK(isDefined(), "gk_arc", "an arc needs a curve that is defined");
}

void Gk_Arc3::negate() {
  if (isDefined()) m_curve->negate();
  // The domain [2, 5] becomes [-5, -2]; curve, domain and ends must turn together to keep the
  // start at the low end.
  m_domain.apply(Gk_LinMap().negate());
  std::swap(m_start, m_end);
}

VELMResult Gk_Arc3::GetBoundingBox(Gk_Domain range, VELMBox3D& box) const {
  if (isDefined()) return m_curve->GetBoundingBox(range, box);
  box.Clear();
  box.ExtendTo(m_start);
  return VELMResult::Ok;
}

VELMBSplineDef3D Gk_Arc3::bspline(double tolerance) const {
  return isDefined() ? m_curve->bspline(m_domain, tolerance, nullptr) : VELMBSplineDef3D();
}
