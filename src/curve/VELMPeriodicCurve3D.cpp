/*
 * Makes a base curve periodic by reducing the parameter before evaluation. Inversion, bounds and
 * B-spline conversion go to the base with their arguments as given, so their parameters and ranges
 * are the base's own.
 */
#include <velm/curve/VELMPeriodicCurve3D.h>

#include "curve/parameter_change.h"

void VELMPeriodicCurve3D::apply(const VELMMorph3D& morph) {
  // One call both morphs the base and yields its parameter change, which the period must follow:
  // if the base's parameter doubles about 0, a period of [0, 10] becomes [0, 20].
  m_period.apply(velm::detail::applyFollowingParameter(*m_base, morph, m_period.low()));
}

VELMPoint3D VELMPeriodicCurve3D::eval(double t, VELMCurveDerivatives3D* derivatives) const {
  return m_base->eval(principalParam(t), derivatives);
}

double VELMPeriodicCurve3D::invert(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives) const {
  return m_base->invert(point, derivatives);
}

double VELMPeriodicCurve3D::invertNewton(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives,
                                         double start) const {
  return m_base->invertNewton(point, derivatives, start);
}

VELMResult VELMPeriodicCurve3D::GetBoundingBox(const Gk_Domain& range, VELMBox3D& box) const {
  return m_base->GetBoundingBox(range, box);
}

VELMBSplineDef3D VELMPeriodicCurve3D::bspline(const Gk_Domain& range, double tolerance, double* error) const {
  return m_base->bspline(range, tolerance, error);
}
