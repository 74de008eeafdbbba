/*
 * Handles a curve whose control points are the rows of a net, reversing the rows together with the
 * knots so that they stay matched.
 */
#include <velm/spline/VELMBSplineDefPolygon.h>
#include <velm/spline/gk_polygonutil.h>

bool VELMBSplineDefPolygon3D::isRational() const { return Gk_PolygonUtil::checkRationality(m_net); }

void VELMBSplineDefPolygon3D::reverse() {
  m_net.reverse();
  VELMBSplineDef::reverse();
}

void VELMBSplineDefPolygon3D::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "#VELMBSplineDefPolygon3D :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  VELMBSplineDef::dump(out);
  m_net.Dump(out);
}
