/*
 * Pulls points and unit vectors onto exact values when they are close enough. Snappers supply the
 * exact value, and the controller holds the tolerances and decides; without a controller the basic
 * snappers change nothing. A stack owns its members, hands them the controller and runs them in
 * turn on the same value, so each sees what the earlier ones left.
 */
#include <velm/curve/VELMSnapper.h>

namespace velm::detail {
namespace {

// Matches each coordinate to the exact one or its negative, separately, so mirror images count
// too: for exact (0.6, 0.8) and tolerance 0.001, (-0.6001, 0.7999) becomes (-0.6, 0.8). On failure
// the vector is untouched.
template <int Dim>
bool snapUpToSigns(const PointOf<Dim>& exact, PointOf<Dim>* vector, double tol) {
  PointOf<Dim> snapped;
  for (int i = 0; i < Dim; ++i) {
    snapped[i] = Gk_Func::equal(exact[i], (*vector)[i], tol) ? exact[i] : -exact[i];
    if (!Gk_Func::equal(snapped[i], (*vector)[i], tol)) return false;
  }
  *vector = snapped;
  return true;
}

// Runs front to back in 2D and back to front in 3D, skipping null entries. The order can change
// the outcome, since a snap may bring the value within reach of the next member.
template <int Dim, class Visit>
void visitMembers(const std::vector<SnapperOf<Dim>*>& members, Visit visit) {
  for (std::size_t i = 0; i < members.size(); ++i)
    if (SnapperOf<Dim>* member = members[Dim == 2 ? i : members.size() - 1 - i]) visit(member);
}

}  // namespace

template <int Dim>
bool SnapController<Dim>::snapPos(const PointOf<Dim>& exact, PointOf<Dim>* point) const {
  const double tol = getPosTol();
  for (int i = 0; i < Dim; ++i)
    if (!Gk_Func::equal(exact[i], (*point)[i], tol)) return false;
  *point = exact;
  return true;
}

template <int Dim>
bool SnapController<Dim>::snapUnitVec(const PointOf<Dim>& exact, PointOf<Dim>* vector) const {
  const double tol = getVecTol();
  if (snapUpToSigns<Dim>(exact, vector, tol)) return true;
  // Reached only when the vector matches no signed form of `exact`. A nearly perpendicular one
  // loses its part along `exact`, which must have unit length for that.
  const double along = exact * *vector;
  if (!(isOrthoSnap() && std::abs(along) < tol)) return false;
  *vector -= exact * along;
  return true;
}

template <int Dim>
bool Snapper<Dim>::snapOnto(const PointOf<Dim>& exact, PointOf<Dim>* point) const {
  const auto* controller = getCntl();
  return controller && controller->snapPos(exact, point);
}

template <int Dim>
bool UnitVectorSnapper<Dim>::snapUnitVector(PointOf<Dim>* vector) const {
  const auto* controller = this->getCntl();
  return controller && controller->snapUnitVec(m_direction, vector);
}

template <int Dim>
SnapperStack<Dim>::~SnapperStack() {
  visitMembers<Dim>(m_members, [](auto* member) { delete member; });
}

template <int Dim>
void SnapperStack<Dim>::setCntl(SnapControllerOf<Dim>* controller) {
  SnapperOf<Dim>::setCntl(controller);
  visitMembers<Dim>(m_members, [&](auto* member) { member->setCntl(controller); });
}

template <int Dim>
bool SnapperStack<Dim>::snapPoint(PointOf<Dim>* point) const {
  bool snapped = false;
  // The |= does not short-circuit, so members after a successful one still run.
  visitMembers<Dim>(m_members, [&](auto* member) { snapped |= member->snapPoint(point); });
  return snapped;
}

template <int Dim>
bool SnapperStack<Dim>::snapUnitVector(PointOf<Dim>* vector) const {
  bool snapped = false;
  visitMembers<Dim>(m_members, [&](auto* member) { snapped |= member->snapUnitVector(vector); });
  return snapped;
}

template <int Dim>
void SnapperStack<Dim>::pop() {
  if (!m_members.empty()) m_members.pop_back();
}

template class SnapController<2>;
template class SnapController<3>;
template class Snapper<2>;
template class Snapper<3>;
template class UnitVectorSnapper<2>;
template class UnitVectorSnapper<3>;
template class SnapperStack<2>;
template class SnapperStack<3>;

}  // namespace velm::detail
