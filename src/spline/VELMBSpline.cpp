// The knot operations of curves and of nets: each hands its control entries over to the one generic algorithm.
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSpline.h>

#include <memory>

#include "spline/degree_elevation.h"
#include "spline/joining.h"

using namespace velm::detail;

namespace {

// Serves curves and nets alike, since a net in this form is a curve whose control points are rows.
// Knots, points and flag are replaced together so that they keep matching.
template <class Def, class List>
void store(Def& def, const Spline<List>& spline, bool periodic) {
  def.knots() = spline.knots;
  def.controlPoints() = spline.entries;
  def.setPeriodicFlag(periodic);
}

template <class Def>
void wrap(Def& def) {
  // A malformed definition is left as it is, and so is one whose result fails the test at the end,
  // because the work is done on a copy.
  if (!def.isWellFormed()) return;
  auto spline = splineOf(def.Copy());
  // One period holds as many points as the domain holds knot steps, also where knots overhang a seam of several knots.
  const Gk_Partition& knots = def.knots();
  // A cubic with breaks 0, 1, 2 in 3, 1 and 3 copies has its end breaks four knots apart: a period
  // of 4, while it stores 5 points.
  const int period = knots.knotIndex(knots.end()) - knots.knotIndex(knots.begin());
  spline.entries.makePeriodic(def.degree(), period);
  spline.knots.makePeriodic(period);
  if (spline.isWellFormed()) store(def, spline, false);
}

template <class Def>
void unwrap(Def& def, double t0, double t1) {
  if (!def.isWellFormed()) return;
  auto spline = splineOf(def.Copy());
  int front = 0, back = 0;
  // The knots go first, because they report in `front` and `back` the counts that the control
  // points then need.
  spline.knots.makeOpen(t0, t1, &front, &back, spline.entries.size());
  spline.entries.makeOpen(front, back);
  if (spline.isWellFormed()) store(def, spline, true);
}

}  // namespace

// Calls edit(spline) with the typed control points, if there are any, and keeps the spline when that returns true.
// False when the points do not match the knots.
template <class Edit>
bool VELMBSplineDef::editSpline(Edit edit) {
  // The polygon comes from a virtual-style pair of calls and has to go back through
  // ReleasePolygon(); the deleter does so on every return path.
  const auto release = [this](VELMPolygon* polygon) { ReleasePolygon(polygon); };
  const std::unique_ptr<VELMPolygon, decltype(release)> polygon(GetControlPolygonCopy(), release);
  const auto editTyped = [&]<class List>(const List& points) {
    Spline<List> spline{m_knots, points};
    if (!spline.isWellFormed()) return false;
    // A refused edit stores nothing yet still returns true, so a caller that has to know about the
    // refusal keeps a flag of its own, as carryOut() does.
    if (!edit(spline)) return true;
    SetControlPolygon(&spline.entries);
    m_knots = spline.knots;
    return true;
  };
  if (const auto* points = dynamic_cast<const VELMPolygonWeight3D*>(polygon.get())) return editTyped(*points);
  if (const auto* points = dynamic_cast<const VELMPolygonWeight2D*>(polygon.get())) return editTyped(*points);
  return true;
}

// Without typed control points nothing changes, and the answer is that of the plan alone.
bool VELMBSplineDef::carryOut(const Insertion& insertion) {
  bool carriedOut = insertion.addsKnots();
  const bool wellFormed = editSpline([&](auto& spline) {
    // The test needs the flag as it was before the insertion, so it runs ahead of the update of
    // m_periodic, which in turn happens only once the plan is accepted.
    carriedOut = isCarriedOut(insertion, spline, m_periodic);
    if (!carriedOut) return false;
    m_periodic |= insertion.periodic;
    spline = inserted(spline, insertion);
    return true;
  });
  // A request that asks for nothing succeeds even when the points do not match the knots.
  return insertion.nothingAsked || (wellFormed && carriedOut);
}

bool VELMBSplineDef::addKnot(int i, int multiplicity) {
  return carryOut(planAddKnot(m_knots, m_periodic, i, multiplicity));
}

bool VELMBSplineDef::insertKnot(double t, int multiplicity) {
  return carryOut(planInsertKnot(m_knots, m_periodic, t, multiplicity));
}

bool VELMBSplineDef::refineKnotVector(const Gk_Partition& refinement) {
  return carryOut(planRefineKnotVector(m_knots, m_periodic, refinement));
}

bool VELMBSplineDef::insertPeriodicKnots(double t, int multiplicity) {
  return carryOut(planInsertPeriodicKnots(m_knots, t, multiplicity));
}

bool VELMBSplineDef::degreeElevate(int n) {
  return canElevate(degree(), n) && editSpline([&](auto& spline) {
           spline = elevated(spline, n, m_periodic);
           return true;
         });
}

VELMPolygon* VELMBSplineDef::SplitOpenPolygon(double t, Gk_Partition& knots) {
  if (!m_periodic) return nullptr;
  std::unique_ptr<VELMPolygon> polygon;
  editSpline([&](auto& spline) {
    // cutOpen() works on the spline itself, and returning true stores that spline back, so the
    // closed curve takes on the changes made for the cut. A refused cut leaves the curve and
    // `knots` alone, and the caller gets null.
    const auto open = cutOpen(spline, t);
    if (!VELM_CHECK(open, "VELMBSplineDef",
                    "a closed B-spline is cut open only at a finite parameter that keeps its knots apart"))
      return false;
    polygon.reset(GetHelperPolygon(open->entries.size()));
    for (int i = 0; i < polygon->size(); ++i) polygon->SetPoint(i, open->entries[i]);
    knots = open->knots;
    return true;
  });
  // Ownership passes to the caller; splitOpen() puts the pointer straight into a unique_ptr.
  return polygon.release();
}

namespace velm::detail {

template <int Dim>
BSplineOf<Dim> BSpline<Dim>::Copy() const {
  return BSplineDefOf<Dim>::Copy();
}

template <int Dim>
BSplineOf<Dim> BSpline<Dim>::splitOpen(double t) {
  Gk_Partition knots;
  const std::unique_ptr<VELMPolygon> points(this->SplitOpenPolygon(t, knots));
  if (!points) return {};
  // The cast relies on GetHelperPolygon() of this same class having made the polygon, with the
  // matching dimension.
  return {knots, static_cast<const WeightPolygonOf<Dim>&>(*points), false};
}

template <int Dim>
void BSpline<Dim>::makePeriodic() {
  wrap(*this);
}

template <int Dim>
void BSpline<Dim>::makeOpen(double t0, double t1) {
  unwrap(*this, t0, t1);
}

template <int Dim>
VELMPolygon* BSpline<Dim>::GetHelperPolygon(int n) const {
  return new WeightPolygonOf<Dim>(n);
}

template <int Dim>
VELMPolygon* BSpline<Dim>::GetControlPolygonCopy() const {
  return new WeightPolygonOf<Dim>(this->controlPoints().Copy());
}

template <int Dim>
void BSpline<Dim>::SetControlPolygon(const VELMPolygon* polygon) {
  // editSpline() passes the address of entries in a local spline, hence the copy.
  this->controlPoints() = static_cast<const WeightPolygonOf<Dim>*>(polygon)->Copy();
}

template <int Dim>
void BSpline<Dim>::ReleasePolygon(VELMPolygon* polygon) const {
  delete polygon;
}

template class BSpline<2>;
template class BSpline<3>;

}  // namespace velm::detail

VELMBSpline3D::VELMBSpline3D(const VELMPolygonWeight3D& points, const VELMPolygonWeight3D& tangents,
                             const VELMDynamicArray<double>& params) {
  // Anything but one tangent and one parameter per point, with at least two points, leaves the
  // curve empty.
  const int n = points.size();
  if (n < 2 || tangents.size() != n || params.size() != n) return;
  // Double inner knots give a cubic whose first derivative is continuous. Three points have 3 + 2
  // + 3 = 8 knots and 6 control points: the two ends and two for each span. Inner points are not
  // stored, since the curve passes through them between their two neighbours.
  std::vector<int> mults(n, 2);
  mults.front() = mults.back() = 3;
  Spline<VELMPolygonWeight3D> cubic{{3, params.begin(), n, mults.data(), n, false, Gk_Def::FuzzKnot}, {points[0]}};
  for (int i = 0; i + 1 < n; ++i) {
    const double step = params[i + 1] - params[i];
    if (step <= Gk_Def::FuzzKnot) return;
    // A third of the span times the tangent leads to the inner Bezier point: from point 0 with
    // tangent 2 over a step of 1.5, it lies at 0 + 2 * 0.5 = 1. At the far end the same length is
    // taken backwards.
    cubic.entries.add(points[i] + tangents[i] * (step / 3));
    cubic.entries.add(points[i + 1] - tangents[i + 1] * (step / 3));
  }
  cubic.entries.add(points[n - 1]);
  if (cubic.isWellFormed()) store(*this, cubic, points.isClosed());
}

bool VELMBSplinePolygon3D::carryOut(const Insertion& insertion) {
  // Here an empty request returns before the net is examined, so it succeeds on a malformed one
  // too.
  if (insertion.nothingAsked) return true;
  if (!isWellFormed() || !isCarriedOut(insertion, splineOf(*this), isPeriodic())) return false;
  store(*this, inserted(splineOf(*this), insertion), isPeriodic() || insertion.periodic);
  return true;
}

bool VELMBSplinePolygon3D::addKnot(int i, int multiplicity) {
  return carryOut(planAddKnot(knots(), isPeriodic(), i, multiplicity));
}

bool VELMBSplinePolygon3D::insertKnot(double t, int multiplicity) {
  return carryOut(planInsertKnot(knots(), isPeriodic(), t, multiplicity));
}

bool VELMBSplinePolygon3D::refineKnotVector(const Gk_Partition& refinement) {
  return carryOut(planRefineKnotVector(knots(), isPeriodic(), refinement));
}

bool VELMBSplinePolygon3D::insertPeriodicKnots(double t, int multiplicity) {
  return carryOut(planInsertPeriodicKnots(knots(), t, multiplicity));
}

bool VELMBSplinePolygon3D::degreeElevate(int n) {
  if (!canElevate(degree(), n) || !isWellFormed()) return false;
  store(*this, elevated(splineOf(*this), n, isPeriodic()), isPeriodic());
  return true;
}

VELMBSplinePolygon3D VELMBSplinePolygon3D::splitOpen(double t) {
  if (!isPeriodic() || !isWellFormed()) return {};
  auto closed = splineOf(*this);
  const auto open = cutOpen(closed, t);
  if (!VELM_CHECK(open, "src/VELMBSplinePolygon3D",
                  "a closed B-spline is cut open only at a finite parameter that keeps its knots apart"))
    return {};
  // Keeps the closed curve in the form cutOpen() left it in, still flagged periodic; a refused cut
  // returns before this point.
  store(*this, closed, true);
  return {open->knots, open->entries, false};
}

void VELMBSplinePolygon3D::makePeriodic() { wrap(*this); }

void VELMBSplinePolygon3D::makeOpen(double t0, double t1) { unwrap(*this, t0, t1); }
