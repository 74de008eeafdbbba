#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSplineDiscUtil.h>

#include <algorithm>
#include <vector>

#include "spline/joints.h"

namespace velm::detail {

namespace {

// The joints of a non-rational curve whose knot removal keeps the curve within `tol` of itself. Removing a joint is
// replacing its point by the one between its neighbours that the knots give, then dropping it, which is exact; the
// curve moves most at the joint's break, by that distance. Above degree 1 no joint is the neighbour of another, so
// each is judged alone. A polyline's removed vertices are judged together, against the segment that replaces them.
template <class Line>
std::vector<Joint> removableJoints(const Line& points, const Gk_Partition& knots, double tol) {
  const std::vector<Joint> joints = jointsOf(knots);
  const auto position = [&points](int i) { return points[i].GetCoords(); };
  const auto between = [&points](int a, int b, double share) {
    return combination(1 - share, points[a], share, points[b]).GetCoords();
  };
  std::vector<Joint> removable;
  if (knots.degree() > 1) {
    for (const Joint& joint : joints)
      if (between(joint.before, joint.after, joint.ratio).DistanceTo(position(joint.at)) <= tol)
        removable.push_back(joint);
    return removable;
  }
  int anchor = -1;
  double anchorAt = 0;
  std::vector<const Joint*> run;  // the removed vertices since the anchor
  for (const Joint& joint : joints) {
    if (joint.before != anchor && (run.empty() || run.back()->at != joint.before)) {
      anchor = joint.before, anchorAt = knots.brk(joint.breakIndex - 1);
      run.clear();
    }
    run.push_back(&joint);
    const double endAt = knots.brk(joint.breakIndex + 1);
    const bool close = std::ranges::all_of(run, [&](const Joint* removed) {
      const double share = (knots.brk(removed->breakIndex) - anchorAt) / (endAt - anchorAt);
      return between(anchor, joint.after, share).DistanceTo(position(removed->at)) <= tol;
    });
    if (close) {
      removable.push_back(joint);
    } else {
      anchor = joint.at, anchorAt = knots.brk(joint.breakIndex);
      run.clear();
    }
  }
  return removable;
}

}  // namespace

template <int Dim>
bool BSplineDiscUtil<Dim>::makeG1() {
  if (!isEditable()) return false;
  auto& points = m_definition->controlPoints();
  const bool rational = m_definition->isRational();
  std::vector<Joint> removed;
  if (!rational) {
    removed = removableJoints(points, m_definition->knots(), m_tolerance);
    removeJointKnots(m_definition->knots(), removed);
    removeJointEntries(points, removed);
  }
  // Each tweak moves one point, by no more than the tolerance, and keeps its weight: the curve moves by no more either.
  // On a non-rational curve it would move a joint as far as its removal would have.
  for (const Joint& joint : rational ? jointsOf(m_definition->knots()) : std::vector<Joint>()) {
    if (isSmoothAt(joint)) continue;
    const auto before = points[joint.at];
    const auto target = combination(1 - joint.ratio, points[joint.before], joint.ratio, points[joint.after]);
    if (!(target.GetCoords().DistanceTo(before.GetCoords()) <= m_tolerance)) continue;
    moveTo(points[joint.at], target.GetCoords());
    if (!isSmoothAt(joint)) points[joint.at] = before;
  }
  // A polyline's seam is left alone once the vertices beside it may have gone.
  if (const std::optional<Joint> seam = seamOf(m_definition->knots(), m_definition->isPeriodic());
      seam && isG1AtSeam() && (m_definition->degree() > 1 || removed.empty())) {
    const auto target = combination(1 - seam->ratio, points[seam->before], seam->ratio, points[seam->after]);
    const int last = seam->before + 1;
    const bool near = target.GetCoords().DistanceTo(points[seam->at].GetCoords()) <= m_tolerance &&
                      target.GetCoords().DistanceTo(points[last].GetCoords()) <= m_tolerance;
    if (near) {
      moveTo(points[seam->at], target.GetCoords());
      moveTo(points[last], target.GetCoords());
    }
  }
  return isSmoothAtAllJoints();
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
bool BSplineDiscUtil<Dim>::isSmoothAt(const Joint& joint) const {
  return getDeviationRatio(joint) <= m_tolerance &&
         turnRatio(m_definition->controlPoints(), joint, m_tolerance) <= m_tolerance;
}

template <int Dim>
bool BSplineDiscUtil<Dim>::isSmoothAtAllJoints() const {
  if (m_definition && m_definition->knots().n_brk() < 3) return true;
  return isEditable() &&
         std::ranges::all_of(jointsOf(m_definition->knots()), [this](const Joint& joint) { return isSmoothAt(joint); });
}

template <int Dim>
double BSplineDiscUtil<Dim>::getDeviationRatio(const Joint& joint) const {
  const std::optional<double> ratio = deviationRatio(m_definition->controlPoints(), joint);
  VELM_CHECK(ratio, Dim == 2 ? "VELMBSplineDiscUtil2D" : "VELMBSplineDiscUtil3D",
             "the control points on either side of this joint coincide, so it has no deviation ratio");
  return ratio.value_or(0);
}

template class BSplineDiscUtil<2>;
template class BSplineDiscUtil<3>;

}  // namespace velm::detail

using velm::detail::Joint;

bool VELMBSplineDiscUtil3D::isG1AtAllKnotDegreeMultiplicities() const { return isSmoothAtAllJoints(); }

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
  return velm::detail::turnRatio(m_definition->controlPoints(), joint, m_tolerance);
}
