/*
 * Cuts a surface by treating it as a curve of rows: uSubset() has the curve's split utility cut
 * it, and vSubset() transposes, cuts in u and transposes back. Bad input or an empty piece gives
 * an empty surface.
 */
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
  // A cut in u leaves v whole, so v stays periodic if it was.
  return {piece, isVPeriodic(), vKnots().Copy()};
}

VELMBSplineNetPoint3D VELMBSplineNetPoint3D::vSubset(const Gk_Domain& range) const {
  if (!isWellFormed()) return {};
  // As with a curve, the whole of v keeps its knots, whereas uSubset() would clamp them.
  if (vKnots().domain().isSame(range)) return {VELMBSplineDefPolygon3D::Copy(), false, vKnots().Copy()};
  return VELMBSplineNetPoint3D(transpose()).uSubset(range).transpose();
}
