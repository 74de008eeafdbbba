#include <velm/base/gk_error.h>
#include <velm/curve/gk_arc.h>

namespace {

/// The length of the principal range if the curve closes over it, else 0.
double periodOf(const VELMBaseCurve3D& curve) {
  const Gk_Domain range = curve.principalRange();
  if (!(range.length() > 0)) return 0;
  const VELMPoint3D start = curve.eval(range.low(), nullptr);
  return start.IsWithinTolerance(curve.eval(range.high(), nullptr), Gk_Def::FuzzPos) ? range.length() : 0;
}

/// `t` moved into `domain` by the fewest whole periods; where none lead there, to just above it.
double shiftedInto(const Gk_Domain& domain, double t, double period) {
  if (domain.isAbove(t)) t -= std::ceil((t - domain.high() - domain.tolerance()) / period) * period;
  if (domain.isBelow(t)) t += std::ceil((domain.low() - domain.tolerance() - t) / period) * period;
  return t;
}

}  // namespace

Gk_Ray3::Gk_Ray3(const Gk_Arc3* arc, double t)
    : VELMCurveDerivatives3D(2), m_parameter(t), m_arc(arc), m_flags(HasParameter) {}

Gk_Ray3::Gk_Ray3(const Gk_Arc3* arc, const VELMPoint3D& point) : Gk_Ray3(arc, arc ? arc->domain().low() : 0) {
  if (!arc || !arc->isDefined()) return;
  const VELMCurve3D& curve = *arc->getCurve();
  const Gk_Domain& domain = arc->domain();
  m_parameter = curve.invert(point, this);
  m_flags |= Evaluated;
  if (domain.isContained(m_parameter)) return;

  const double period = periodOf(curve);
  if (period > 0) {
    m_parameter = shiftedInto(domain, m_parameter, period);
    curve.eval(m_parameter, this);  // a curve that merely closes has another tangent across its seam
  }
  if (domain.isContained(m_parameter) || arc->start().IsWithinTolerance(arc->end(), Gk_Def::FuzzPos)) return;

  // On a closed curve the parameter lies beyond both ends at once.
  const bool toEnd =
      period > 0 ? point.DistanceTo(arc->end()) <= point.DistanceTo(arc->start()) : domain.isAbove(m_parameter);
  *this = Gk_Ray3(arc, toEnd ? domain.high() : domain.low());
}

double Gk_Ray3::par() const {
  VELM_CHECK(m_flags & HasParameter, "gk_ray", 56, "this ray was made without a parameter, so it has none to give");
  return m_parameter;
}

VELMPoint3D Gk_Ray3::pos() {
  evaluate();
  return location();
}

VELMPoint3D Gk_Ray3::tangent() {
  evaluate();
  return derivative(1);
}

void Gk_Ray3::evaluate() {
  if (m_arc && !(m_flags & Evaluated)) {
    if (m_arc->isDefined())
      m_arc->getCurve()->eval(m_parameter, this);
    else
      setDerivative(0, m_arc->start());
  }
  m_flags |= Evaluated;
}
