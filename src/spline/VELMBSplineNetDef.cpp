/*
 * Defines a B-spline surface as a curve in u whose control entries are rows of points, with knots,
 * periodicity and poles of its own for v. Work in u goes to the base class, while work in v is
 * done here on each row or by way of transpose(). The shorter constructors, Copy() and transpose()
 * all end in the first constructor, which finds the poles again when both degrees are positive.
 */
#include <velm/spline/VELMBSplineNetDef.h>
#include <velm/spline/VELMPolynetUtil.h>
#include <velm/spline/gk_polygonutil.h>

#include "spline/least_movement.h"
#include "spline/net_kernel.h"
#include "spline/net_map.h"
#include "spline/raw_points.h"

namespace {

using Pole = VELMBSplineNetDef3D::Pole;
using enum VELMBSplineNetDef3D::Pole;

VELMPolynetWeightPoint3D weightedNet(int rows, int columns, const double* coords, const double* weights) {
  VELMPolynetWeightPoint3D net;
  if (columns < 1) return net;
  net.endGrow(rows);
  for (int i = 0; i < rows; ++i) {
    // The product is taken in ptrdiff_t, so that a large net does not overflow int. With 4
    // columns, row 2 starts at point 8, which is coords + 24 and weights + 8.
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(i) * columns;
    net[i] = velm::detail::weightedPolygon<3>(columns, coords + 3 * first, weights ? weights + first : nullptr);
  }
  return net;
}

// Only a single pole changes ends; a pole at both ends, at none, or not computed stays as it is.
Pole fromTheOtherEnd(Pole pole) { return pole == PoleAtStart ? PoleAtEnd : pole == PoleAtEnd ? PoleAtStart : pole; }

}  // namespace

// With `collapse` the net is copied first, because setPoles() may then move its points and the
// caller's net must not change. The v knots are copied when both partitions read the same breaks,
// as an edit in one direction would otherwise show in the other. The poles passed in last only if
// a degree is not positive; setPoles() replaces them otherwise.
VELMBSplineNetDef3D::VELMBSplineNetDef3D(const Gk_Partition& uKnots, const Gk_Partition& vKnots,
                                         const VELMPolynetWeightPoint3D& net, bool uPeriodic, bool vPeriodic,
                                         Pole uPole, Pole vPole, bool collapse)
    : VELMBSplineDefPolygon3D(uKnots, collapse ? VELMPolynetWeightPoint3D(net.Copy()) : net, uPeriodic),
      m_vPeriodic(vPeriodic),
      m_vKnots(vKnots.breaks().data() == uKnots.breaks().data() ? vKnots.Copy() : vKnots),
      m_uPole(uPole),
      m_vPole(vPole) {
  if (uDegree() > 0 && vDegree() > 0) setPoles(collapse, Gk_Def::FuzzPos);
}

VELMBSplineNetDef3D::VELMBSplineNetDef3D(int uDegree, int vDegree, int uCount, int vCount, const double* coords,
                                         const double* weights, int uBreakCount, const double* uBreaks,
                                         const int* uMults, int vBreakCount, const double* vBreaks, const int* vMults,
                                         bool uPeriodic, bool vPeriodic, bool collapse)
    : VELMBSplineNetDef3D(Gk_Partition(uDegree, uBreaks, uBreakCount, uMults, uBreakCount, false, Gk_Def::FuzzKnot),
                          Gk_Partition(vDegree, vBreaks, vBreakCount, vMults, vBreakCount, false, Gk_Def::FuzzKnot),
                          weightedNet(uCount, vCount, coords, weights), uPeriodic, vPeriodic, PolesNotComputed,
                          PolesNotComputed, collapse) {}

VELMBSplineNetDef3D::VELMBSplineNetDef3D(const VELMBSplineDefPolygon3D& uDef, bool vPeriodic,
                                         const Gk_Partition& vKnots)
    : VELMBSplineNetDef3D(uDef.knots(), vKnots, uDef.controlPoints(), uDef.isPeriodic(), vPeriodic, PolesNotComputed,
                          PolesNotComputed, false) {}

// The poles are not handed over: the constructor finds them again on the copied net, without
// collapsing anything.
VELMBSplineNetDef3D VELMBSplineNetDef3D::Copy() const {
  return {VELMBSplineDefPolygon3D::Copy(), m_vPeriodic, m_vKnots.Copy()};
}

bool VELMBSplineNetDef3D::isVRational() const { return Gk_PolygonUtil::checkCrossRationality(controlNet()); }

void VELMBSplineNetDef3D::setPoles(bool collapse, double tol) {
  VELMPolynetWeightPoint3D net(controlNet());
  // An empty or ragged net has no poles. Testing it here also keeps the collapse tests below from
  // reporting it as an error.
  const bool isGrid = net.columns() > 0 && net.isRectangular();
  const auto polesOf = [&](auto isCollapsed, int count) {
    const Pole atStart = isCollapsed(net, 0, collapse, tol) ? PoleAtStart : NoPole;
    const Pole atEnd = isCollapsed(net, count - 1, collapse, tol) ? PoleAtEnd : NoPole;
    // The two ends are separate bits, so a surface closed to a point at both ends holds both.
    return static_cast<Pole>(atStart | atEnd);
  };
  // The end line of the net is the edge of the surface only where the knots are clamped, so a
  // collapsed line elsewhere is no pole. A v pole is a collapsed column, a u pole a collapsed row.
  m_vPole = isGrid && isVClampedEnds() ? polesOf(VELMPolynetUtil::isVPlgnCollapsed, vSize()) : NoPole;
  m_uPole = isGrid && isUClampedEnds() ? polesOf(VELMPolynetUtil::isUPlgnCollapsed, uSize()) : NoPole;
}

VELMWeightPoint3D VELMBSplineNetDef3D::eval(const VELMPoint2D& uv) const { return velm::detail::netPoint(*this, uv); }

VELMMatrixOfVELMWeightPoint3D VELMBSplineNetDef3D::evalDeriv(const VELMPoint2D& uv, int n) const {
  const velm::detail::NetDerivatives<> derivatives(*this, uv, n);
  VELMMatrixOfVELMWeightPoint3D matrix(n + 1, n + 1);
  // Only the derivatives of total order up to n are filled in. For n = 2 these are (0,0), (0,1),
  // (0,2), (1,0), (1,1) and (2,0); the other three elements stay as the matrix was constructed.
  for (int k = 0; k <= n; ++k)
    for (int l = 0; k + l <= n; ++l) matrix.elem(k, l) = derivatives(k, l);
  return matrix;
}

void VELMBSplineNetDef3D::adjustError(const VELMPoint2D& uv, const VELMWeightPoint3D& shift) {
  if (!controlNet().isRectangular()) velm::detail::throwBadData();
  const std::vector<double> ofRow = velm::detail::leastMovement(uKnots(), uSize(), isUPeriodic(), uv[0]);
  const std::vector<double> ofColumn = velm::detail::leastMovement(vKnots(), vSize(), isVPeriodic(), uv[1]);
  // Each point moves by the product of its row's and column's factors: 0.5 and 0.4 move it by 0.2
  // of `shift`. Points with a zero factor are not written to.
  for (int i = 0; i < uSize(); ++i)
    for (int j = 0; j < vSize(); ++j)
      if (ofRow[i] != 0 && ofColumn[j] != 0) controlPoint(i, j) += shift * (ofRow[i] * ofColumn[j]);
}

void VELMBSplineNetDef3D::reverse() {
  VELMBSplineDefPolygon3D::reverse();
  m_uPole = fromTheOtherEnd(m_uPole);
}

void VELMBSplineNetDef3D::reverseV() {
  for (VELMPolygonWeight3D& row : controlNet()) row.reverse();
  m_vKnots.reverse();
  m_vPole = fromTheOtherEnd(m_vPole);
}

// The two directions trade knots, periodicity and poles along with the net. A ragged net has no
// transpose, so the result then has an empty one.
VELMBSplineNetDef3D VELMBSplineNetDef3D::transpose() const {
  const VELMPolygonNetWeight3D net = controlNet().isRectangular() ? controlNet().transpose() : VELMPolygonNetWeight3D();
  return {m_vKnots.Copy(), uKnots().Copy(), net, m_vPeriodic, isUPeriodic(), m_vPole, m_uPole, false};
}

VELMBSplineNetDef3D VELMBSplineNetDef3D::apply(const Gk_BiLinMap& map) {
  if (!controlNet().isRectangular()) return *this;
  auto [crossed, uMap, vMap] = velm::detail::stepsOf(map);
  // The directions are exchanged first, so that uMap and vMap meet the knots they were made for.
  if (crossed) *this = transpose();
  VELMBSplineDef::apply(uMap);
  // Knots must keep increasing, so a reversing map is split in two: the surface is turned round in
  // v, and the negated map then runs forwards.
  if (vMap.isReversing()) {
    vMap.negate();
    reverseV();
  }
  m_vKnots.apply(vMap);
  return *this;
}

void VELMBSplineNetDef3D::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "#VELMBSplineNetDef3D :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "#Periodicity : " << static_cast<int>(m_vPeriodic) << out.endl() << m_vKnots;
  VELMBSplineDefPolygon3D::dump(out);
}
