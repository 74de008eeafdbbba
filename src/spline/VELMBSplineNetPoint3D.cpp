#include <velm/spline/VELMBSplineNetPoint3D.h>
#include <velm/spline/VELMBSplineSplitUtil.h>

void VELMBSplineNetPoint3D::reparametrize(const Gk_Span& target) {
  uKnots().reparametrize(target.uDomain());
  vKnots().reparametrize(target.vDomain());
}

VELMBSplineNetPoint3D VELMBSplineNetPoint3D::uSubset(const Gk_Domain& range) const {
  if (!isWellFormed()) return {};
  const VELMBSplinePolygon3D piece = VELMBSplineSplitUtilPolygonWeight3D(VELMBSplinePolygon3D(*this)).subset(range);
  if (!piece.isWellFormed()) return {};
  return {piece, isVPeriodic(), vKnots().Copy()};
}

VELMBSplineNetPoint3D VELMBSplineNetPoint3D::vSubset(const Gk_Domain& range) const {
  if (!isWellFormed()) return {};
  VELMBSplineNetPoint3D transposed = transpose();
  // As with a curve, the whole of v keeps its knots; a whole period of u is clamped at the seam.
  if (transposed.domain().isSame(range)) transposed.setPeriodicFlag(false);
  return transposed.uSubset(range).transpose();
}
