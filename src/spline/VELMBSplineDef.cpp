/*
 * Stores B-spline curves and evaluates them. The base class has the knots and the periodic flag,
 * the templates add weighted control points, and an operation that affects both, such as
 * reverse(), changes the points and then calls the base version. Evaluation asks BasisRows which
 * control points count at a parameter and combines just those.
 */
#include <velm/spline/VELMBSplineDef.h>
#include <velm/spline/gk_polygonutil.h>

#include "spline/basis_kernel.h"
#include "spline/least_movement.h"
#include "spline/raw_points.h"

// A reversing map is split into a reversal and the map that remains, because m_knots.apply() by
// itself would leave the control points in their old order.
void VELMBSplineDef::apply(Gk_LinMap map) {
  if (map.isReversing()) {
    map.negate();
    reverse();
  }
  m_knots.apply(map);
}

void VELMBSplineDef::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "#Periodicity : " << static_cast<int>(m_periodic) << out.endl() << m_knots;
}

// The base class has no points, so every index gets the same placeholder; it is static so that the
// returned reference stays valid.
const VELMPoint& VELMBSplineDef::GetPoint(int /*i*/) const {
  static const VELMWeightPoint3D none;
  return none;
}

namespace velm::detail {

template <int Dim>
BSplineDef<Dim>::BSplineDef(int degree, int nPts, const double* coords, int nBreaks, const double* breakValues,
                            const int* mults, const double* weights, bool periodic)
    : BSplineDef(Gk_Partition(degree, breakValues, nBreaks, mults, nBreaks, false, Gk_Def::FuzzKnot),
                 weightedPolygon<Dim>(nPts, coords, weights), periodic) {}

template <int Dim>
BSplineDefOf<Dim> BSplineDef<Dim>::Copy() const {
  return {knots().Copy(), m_points.Copy(), isPeriodic()};
}

template <int Dim>
bool BSplineDef<Dim>::isRational() const {
  return Gk_PolygonUtil::checkRationality(m_points);
}

template <int Dim>
auto BSplineDef<Dim>::eval(double t) const -> WeightPoint {
  const BasisRows basis(carrying(knots(), m_points.size()), t);
  return basis.combine(0, &m_points[basis.firstEntry()]);
}

template <int Dim>
auto BSplineDef<Dim>::evalDeriv(double t, int n) const -> VELMDynamicArray<WeightPoint> {
  const BasisRows basis(carrying(knots(), m_points.size()), t, n);
  VELMDynamicArray<WeightPoint> derivatives(n + 1);
  // The result has n + 1 slots, slot k for derivative k. If basis.order() is 3 and n is 5, slots 4
  // and 5 keep their initial value. The weight is not divided out.
  for (int k = 0; k <= std::min(n, basis.order()); ++k)
    derivatives[k] = basis.combine(k, &m_points[basis.firstEntry()]);
  return derivatives;
}

template <int Dim>
void BSplineDef<Dim>::adjustError(double t, const WeightPoint& shift) {
  // One share per control point is expected; points with a zero share are not touched.
  const std::vector<double> shares = leastMovement(knots(), m_points.size(), isPeriodic(), t);
  for (int i = 0; i < m_points.size(); ++i)
    if (shares[i] != 0) m_points[i] += shift * shares[i];
}

template <int Dim>
void BSplineDef<Dim>::reverse() {
  m_points.reverse();
  VELMBSplineDef::reverse();
}

template <int Dim>
void BSplineDef<Dim>::dump(VELMStreamFormatter& out) const {
  out << out.margin() << (Dim == 2 ? "#VELMBSplineDef2D :" : "#VELMBSplineDef3D :") << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  VELMBSplineDef::dump(out);
  m_points.Dump(out);
}

template class BSplineDef<2>;
template class BSplineDef<3>;

}  // namespace velm::detail

VELMBSplineDef3D::VELMBSplineDef3D(int degree, int nPts, const double* coords, int nKnots, const double* knots,
                                   const double* weights, bool periodic)
    : BSplineDef(Gk_Partition(degree, knots, nKnots, true, Gk_Def::FuzzKnot),
                 velm::detail::weightedPolygon<3>(nPts, coords, weights), periodic) {}
