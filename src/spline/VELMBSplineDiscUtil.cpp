#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSplineDiscUtil.h>

#include "spline/joints.h"

namespace velm::detail {

template <int Dim>
void BSplineDiscUtil<Dim>::makeG1() {
  makeG1KnotRemoval();
  makeG1BezFootTweak();
}

template <int Dim>
void BSplineDiscUtil<Dim>::makeG1KnotRemoval() {
  if (!isEditable() || m_definition->isRational()) return;
  const std::vector<Joint> joints = jointsOf(m_definition->knots());
  removeJointKnots(m_definition->knots(), joints);
  removeJointEntries(m_definition->controlPoints(), joints);
}

template <int Dim>
void BSplineDiscUtil<Dim>::makeG1BezFootTweak() {
  if (!isEditable()) return;
  for (const Joint& joint : jointsOf(m_definition->knots()))
    if (getDeviationRatio(joint) > m_tolerance) modifyBezPoints(m_definition->controlPoints(), joint);
  if (isG1AtSeam()) tweakSeam(m_definition->controlPoints(), *seamOf(m_definition->knots(), true));
}

template <int Dim>
bool BSplineDiscUtil<Dim>::isG1AtSeam() const {
  if (!isEditable()) return false;
  const std::optional<Joint> seam = seamOf(m_definition->knots(), m_definition->isPeriodic());
  return seam && getDeviationRatio(*seam) <= m_tolerance;
}

template <int Dim>
void BSplineDiscUtil<Dim>::removeFirstOrderKnots() {
  if (!isEditable() || m_definition->degree() > 1) return;
  const auto chord = chordOf(splineOf(*m_definition));
  *m_definition = BSplineDefOf<Dim>(chord.knots, chord.entries, false);
}

template <int Dim>
double BSplineDiscUtil<Dim>::getDeviationRatio(const Joint& joint) const {
  const std::optional<double> ratio = deviationRatio(m_definition->controlPoints(), joint);
  VELM_CHECK(ratio, Dim == 2 ? "VELMBSplineDiscUtil2D" : "VELMBSplineDiscUtil3D");
  return ratio.value_or(0);
}

template class BSplineDiscUtil<2>;
template class BSplineDiscUtil<3>;

}  // namespace velm::detail

using velm::detail::Joint;

bool VELMBSplineDiscUtil3D::isG1AtAllKnotDegreeMultiplicities() const {
  if (m_definition && m_definition->knots().n_brk() < 3) return true;
  return isEditable() && std::ranges::all_of(velm::detail::jointsOf(m_definition->knots()), [this](const Joint& joint) {
           return getDeviationRatio(joint) <= m_tolerance && getAngDeviationRatio(joint) <= m_tolerance;
         });
}

void VELMBSplineDiscUtil3D::fixKnotsMuliplicityAtEnds() {
  if (!isEditable() || m_definition->isRational()) return;
  UpdateKnotMultiplicityAtEnds(0);
  UpdateKnotMultiplicityAtEnds(m_definition->knots().n_brk() - 1);
}

void VELMBSplineDiscUtil3D::UpdateKnotMultiplicityAtEnds(int breakIndex) {
  Gk_Partition& knots = m_definition->knots();
  const int surplus = knots.mltp(breakIndex) - knots.degree();
  if (surplus <= 0) return;
  // Each knot beyond the degree at an end adds a basis function that is zero over the whole domain: its point is the
  // outermost one at that end, and the curve never sees it.
  VELMPolygonWeight3D& points = m_definition->controlPoints();
  if (breakIndex == 0)
    points.frontShrink(surplus);
  else
    points.endShrink(surplus);
  knots.raiseMltp(breakIndex, -surplus);
}

double VELMBSplineDiscUtil3D::getAngDeviationRatio(const Joint& joint) const {
  const auto point = [this](int i) { return m_definition->controlPoint(i).GetCoords(); };
  const VELMPoint3D in = point(joint.at) - point(joint.before), out = point(joint.after) - point(joint.at);
  const bool runsOn = in.Length() > m_tolerance && out.Length() > m_tolerance && in * out >= 0;
  return runsOn ? in.Normalize().VectorProduct(out.Normalize()).Length() : 1;
}
