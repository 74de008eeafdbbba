#pragma once

#include <velm/curve/VELMBaseCurve.h>

/// A view of a shared base curve that repeats it with a period. Only eval() and principalRange() know of the period;
/// everything else is the base curve's answer, and clone() gives a curve of the base curve's kind, without the period.
class VELM_GEOMETRY_API VELMPeriodicCurve3D : public VELMBaseCurve3D {
 public:
  VELMPeriodicCurve3D(const VELMBaseCurve3DHandle& base, const Gk_Domain& period) : m_period(period), m_base(base) {}

  double principalParam(double t) const { return m_period.principalParam(t); }
  /// The curve that the view repeats, in whose parameter the period is given.
  const VELMBaseCurve3DHandle& getBase() const { return m_base; }

  VELMCurveType::Enum GetVELMCurveType() const override { return m_base->GetVELMCurveType(); }
  bool GetParamScale(double& /*scale*/) const override { return false; }
  VELMPoint3D eval(double t, VELMCurveDerivatives3D* derivatives) const override;
  double invert(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives) const override;
  double invertNewton(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives, double start) const override;
  double length(const Gk_Domain& range) const override { return m_base->length(range); }
  Gk_Domain principalRange() const override { return m_period; }
  /// Transforms the base curve, for all its holders; the period follows any change that this makes to the base
  /// curve's parameter (that of a line measures length).
  void apply(const VELMMorph3D& morph) override;
  VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox3D& box) const override;
  using VELMBaseCurve3D::bspline;
  VELMBSplineDef3D bspline(const Gk_Domain& range, double tolerance, double* error) const override;
  VELMBSplineDef3D bspline(const Gk_Domain& range, double tolerance) const {
    return bspline(range, tolerance, nullptr);
  }
  void traverse(VELMCurveCallback3D* visitor) const override { m_base->traverse(visitor); }
  VELMSnapper3D* getSnapper() const override { return m_base->getSnapper(); }
  void dump(VELMStreamFormatter& out) const override { m_base->dump(out); }

 private:
  Gk_Domain m_period;
  VELMBaseCurve3DHandle m_base;
};
