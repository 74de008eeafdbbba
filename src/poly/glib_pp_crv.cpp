/*
 * Strings polynomial arcs into one curve over a rising parameter and evaluates, measures, inverts,
 * snaps and reverses it. A query finds its arc by a binary search over the arcs' end parameters
 * and works in that arc's local parameter. Entries of the list may be null, so loops skip them and
 * a lookup can come back empty. The constructors settle the end condition last, and it steers
 * evaluation: on a closed curve a parameter is first folded into the interval. A snap that moves
 * one arc pulls its neighbours after it to hold the joints.
 */
#include <velm/poly/glib_pp_crv.h>

#include <utility>

#include "poly/arc_support.h"
#include "poly/flat_block.h"
#include "poly/piece_run.h"
#include "poly/spline_to_arcs.h"

using namespace velm::detail;

GLIB_PP_Crv::GLIB_PP_Crv(int numArcs, GLIB_PP_Arc* const* arcs, int dim) {
  const bool given = numArcs >= 1 && arcs;
  if (given) m_Arcs = ArcList(arcs, arcs + numArcs);
  VELM_CHECK(given, kCurveSource, 1265, "a polynomial curve needs one arc or more");
  // Joints are closed before the end condition is read from the chain. With an empty list neither
  // call finds anything to move, and the curve is Open.
  Make_G0_Continuous();
  SetEndCond(dim);
}

GLIB_PP_Crv::GLIB_PP_Crv(const VELMBSplineDef2D& def) : m_Arcs(arcsOf(def)) { SetEndCond(2); }

GLIB_PP_Crv::GLIB_PP_Crv(const VELMBSplineDef3D& def) : m_Arcs(arcsOf(def)) { SetEndCond(3); }

GLIB_PP_Crv::GLIB_PP_Crv(const GLIB_PP_Crv& other) : m_Arcs(copyAll(other.m_Arcs)), EndCond_Type(other.EndCond_Type) {}

GLIB_PP_Crv& GLIB_PP_Crv::operator=(const GLIB_PP_Crv& other) {
  m_Arcs = copyAll(other.m_Arcs);
  EndCond_Type = other.EndCond_Type;
  return *this;
}

GLIB_PP_Crv::~GLIB_PP_Crv() = default;

const GLIB_PP_Arc* GLIB_PP_Crv::GetArc(int i) const {
  VELM_CHECK(!m_Arcs.empty(), kCurveSource, 1912, "this polynomial curve has no arcs");
  VELM_CHECK(i >= 0 && i < NumArcs(), kCurveSource, 1913, "the curve has no arc at this index");
  return arcOrNull(i);
}

GLIB_PP_Arc* GLIB_PP_Crv::GetArc(int i) { return const_cast<GLIB_PP_Arc*>(std::as_const(*this).GetArc(i)); }

// The first arc that does not end below u, or the number of entries.
int GLIB_PP_Crv::firstArcEndingFrom(double u) const {
  // Needs ends that rise along the list. Arcs before low end below u, and found is the earliest
  // arc known to end at u or later. A probe on a null entry moves right to the next arc; if none
  // lies below high, that half is dropped. With ends 1, null, 3 and u = 2, the probe at 1 moves on
  // to 2 and records it, the probe at 0 sets low to 1, and the result is 2.
  int low = 0, high = NumArcs(), found = high;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    int i = middle;
    while (i < high && !m_Arcs[i]) ++i;
    if (i < high && m_Arcs[i]->m_EndParam < u) {
      low = i + 1;
    } else {
      if (i < high) found = i;
      high = middle;
    }
  }
  return found;
}

// A parameter beyond the last arc gives the last index; an empty curve gives -1.
int GLIB_PP_Crv::nearestArc(double u) const { return std::min(firstArcEndingFrom(u), NumArcs() - 1); }

const GLIB_PP_Arc* GLIB_PP_Crv::arcHolding(double u) const {
  // At a joint this is the earlier arc, as its end is not below u. No tolerance applies, so a gap
  // gives null.
  const GLIB_PP_Arc* arc = arcOrNull(firstArcEndingFrom(u));
  return arc && arc->m_StartParam <= u ? arc : nullptr;
}

// The earliest arc that holds u or reaches it; -1 without one.
int GLIB_PP_Crv::arcReaching(double u) const {
  const double zero = GLIB_Shared::GetZero();
  // Starting from u - zero lets an arc that ends a hair below u still count. The loop stops at an
  // arc that starts more than zero above u, since later ones start further on.
  for (int i = firstArcEndingFrom(u - zero); i < NumArcs(); ++i) {
    if (!m_Arcs[i]) continue;
    const double start = m_Arcs[i]->m_StartParam, end = m_Arcs[i]->m_EndParam, reach = reachOf(end - start, zero);
    if (start - u <= reach && u - end <= reach) return i;
    if (!(start - u <= zero)) break;
  }
  return -1;
}

int GLIB_PP_Crv::GetArcIndex(double u) const {
  if (const int i = arcReaching(u); i >= 0) return i;
  const GLIB_PP_Arc* first = GetArc(0);
  return !first || u <= first->m_StartParam ? 0 : NumArcs() - 1;
}

GLIB_Interval GLIB_PP_Crv::GetInterval() const {
  const GLIB_PP_Arc *first = arcOrNull(0), *last = arcOrNull(NumArcs() - 1);
  return first && last ? GLIB_Interval(first->m_StartParam, last->m_EndParam) : GLIB_Interval();
}

int GLIB_PP_Crv::GetMinDegree() const {
  int degree = arcOrNull(0) ? m_Arcs[0]->m_Degree : 0;
  for (const auto& arc : m_Arcs)
    if (arc) degree = std::min(degree, arc->m_Degree);
  return degree;
}

int GLIB_PP_Crv::GetMaxDegree() const {
  int degree = 0;
  for (const auto& arc : m_Arcs)
    if (arc) degree = std::max(degree, arc->m_Degree);
  return degree;
}

int GLIB_PP_Crv::GetDim() const { return arcOrNull(0) ? m_Arcs[0]->m_Dim : 0; }

bool GLIB_PP_Crv::IsRational() const {
  const GLIB_PP_Arc* first = GetArc(0);
  return first && first->m_IsRational;
}

bool GLIB_PP_Crv::Is3DCurve() const { return GetDim() == (IsRational() ? 4 : 3); }

bool GLIB_PP_Crv::IsDegenerate() const {
  return std::ranges::all_of(m_Arcs, [](const auto& arc) { return !arc || arc->IsDegenerate(); });
}

bool GLIB_PP_Crv::IsClosed(double u0, double u1) const {
  return IsClosed() && (spacePointAt(u0) - spacePointAt(u1)).Length() <= GLIB_Shared::GetZero();
}

bool GLIB_PP_Crv::IsPeriodic(double u0, double u1) const {
  return IsPeriodic() && IsClosed(u0, u1) && tangentAt(u0, 3) == tangentAt(u1, 3);
}

// The seam, reached from above, is the end of the curve and not its start; at a corner their derivatives differ.
double GLIB_PP_Crv::wrapped(double u) const {
  if (!IsClosed()) return u;
  const auto [low, high] = GetInterval();
  // On the interval 0 to 2, a u of 4 folds to 0 but came from above, so 2 is returned.
  const double inside = Gk_Domain(low, high, 0).principalParam(u);
  return u > high && inside == low ? high : inside;
}

GLIB_Point GLIB_PP_Crv::pointAt(double u) const {
  u = wrapped(u);
  const GLIB_PP_Arc* arc = arcOrNull(arcReaching(u));
  return arc ? arc->valueAt(u) : GLIB_Point(GetDim());
}

GLIB_Point GLIB_PP_Crv::spacePointAt(double u) const {
  const GLIB_PP_Arc* first = arcOrNull(0);
  return first ? first->inSpace(pointAt(u)) : pointAt(u);
}

// Of the Cartesian point, in at least `dim` coordinates.
GLIB_Point GLIB_PP_Crv::tangentAt(double u, int dim) const {
  u = wrapped(u);
  const GLIB_PP_Arc* arc = arcHolding(u);
  GLIB_Point tangent(dim);
  if (!arc) return tangent;
  const GLIB_Point derivative = arc->spaceValue(arc->localParam(u), 1);
  if (derivative.GetDim() > dim) return unit(derivative);
  std::copy_n(derivative.coords().begin(), derivative.GetDim(), tangent.coords().begin());
  return unit(tangent);
}

GLIB_Point* GLIB_PP_Crv::Eval(double u) const { return new GLIB_Point(pointAt(u)); }

int GLIB_PP_Crv::Eval(double u, int* dim, double** coords) const {
  *dim = 0;
  *coords = nullptr;
  const GLIB_Point point = pointAt(u);
  *coords = newArrayOf(copyOfBlock(point.coords().data(), {point.GetDim()}));
  *dim = point.GetDim();
  return 0;
}

bool GLIB_PP_Crv::EvalDeriv(double u, int k, GLIB_Point* out) const {
  u = wrapped(u);
  const GLIB_PP_Arc* arc = arcHolding(u);
  return arc && arc->EvalDeriv(u, k, out);
}

double GLIB_PP_Crv::GetUArea(double u0, double u1) const {
  const int first = nearestArc(u0), last = nearestArc(u1);
  if (!VELM_CHECK(first >= 0, kCurveSource, 1592, "this polynomial curve has no arcs")) return 0;
  if (!VELM_CHECK(first <= last, kCurveSource, 1593,
                  "the range runs backwards, so the area of the forward range is given with its sign turned"))
    return -GetUArea(u1, u0);
  double area = 0;
  // Only the outer arcs are cut. For arcs over 0 to 1, 1 to 2 and 2 to 3 and a range of 0.5 to
  // 2.5, the parts are 0.5 to 1, 1 to 2 and 2 to 2.5.
  for (int i = first; i <= last; ++i)
    if (const GLIB_PP_Arc* arc = arcOrNull(i))
      area += arc->GetUArea(i == first ? u0 : arc->m_StartParam, i == last ? u1 : arc->m_EndParam);
  return area;
}

GLIB_Interval* GLIB_PP_Crv::FindBound(double u0, double u1) const {
  if (!GetArc(0)) return nullptr;
  std::vector<GLIB_Interval> bounds;
  for (int first = nearestArc(u0), last = nearestArc(u1), i = first; i <= last; ++i) {
    const GLIB_PP_Arc* arc = arcOrNull(i);
    if (!arc) continue;
    const std::unique_ptr<GLIB_Interval[]> piece(
        arc->FindBound(i == first ? u0 : arc->m_StartParam, i == last ? u1 : arc->m_EndParam));
    for (int c = 0; c < arc->m_Dim; ++c) {
      if (c == std::ssize(bounds)) bounds.push_back(piece[c]);
      bounds[c] = {std::min(bounds[c].m_First, piece[c].m_First), std::max(bounds[c].m_Second, piece[c].m_Second)};
    }
  }
  bounds.resize(GetDim());
  return newArrayOf(bounds);
}

VELMDynamicArray<int> GLIB_PP_Crv::GetG1DiscArcIndices(double tol) const {
  VELMDynamicArray<int> corners;
  // Index i stands for the joint after arc i; on a closed curve the last is the seam back to arc
  // 0. The tolerance is a distance between unit tangents, not an angle: a right-angled corner
  // measures about 1.41.
  for (int i = 0; i < (IsClosed() ? NumArcs() : NumArcs() - 1); ++i) {
    const GLIB_PP_Arc *before = arcOrNull(i), *after = arcOrNull((i + 1) % NumArcs());
    if (before && after && (unit(after->spaceValue(0, 1)) - unit(before->spaceValue(1, 1))).Length() > tol)
      corners.add(i);
  }
  return corners;
}

double GLIB_PP_Crv::GuessParam(const GLIB_Point& point) const {
  GLIB_PP_Arc::Guess best{GetInterval().m_First, std::numeric_limits<double>::infinity()};
  if (IsDegenerate()) return best.param;
  const int chords = GetMaxDegree() + 1;
  for (const auto& arc : m_Arcs) {
    if (!arc) continue;
    const GLIB_PP_Arc::Guess guess = arc->nearestChord(point, chords, GLIB_PP_Arc::CornerGoesTo::LaterChord);
    if (!(guess.distance < best.distance)) continue;
    // What a chord says of the parameter does not hold on the next arc, which may run at any other speed.
    best = guess;
    // The curve's own two ends stay unclamped, so a guess may run past them. At an inner joint, a
    // guess of 0.9 for an arc over 1 to 2 becomes 1.
    if (arc != m_Arcs.front()) best.param = std::max(best.param, arc->m_StartParam);
    if (arc != m_Arcs.back()) best.param = std::min(best.param, arc->m_EndParam);
  }
  return best.param;
}

double GLIB_PP_Crv::Invert(const GLIB_Point& point, double u, GLIB_Point* foot) const {
  constexpr int kMaxSteps = 100;
  // A single arc below degree 2 makes the search go without second derivatives on every arc.
  const bool curved = GetMinDegree() >= 2;
  double size = 0;
  for (const auto& arc : m_Arcs)
    if (arc) size = std::max(size, arc->spaceSize());
  const double zero = kConvergence * size;
  const auto stepAt = [&](double at) {
    const GLIB_PP_Arc* arc = arcHolding(at);
    if (!arc) return NewtonStep{pointAt(at), std::numeric_limits<double>::infinity()};
    const double t = arc->localParam(at);
    return newtonStep(arc->localValue(t), arc->inSpace(point), arc->spaceValue(t), arc->spaceValue(t, 1),
                      curved ? arc->spaceValue(t, 2) : GLIB_Point(), arc->m_EndParam - arc->m_StartParam, zero);
  };
  return descend(GetInterval(), u, kMaxSteps, stepAt, foot, zero);
}

bool GLIB_PP_Crv::SnapTo(const GLIB_Point& point, double* param, double maxDist, bool checkDist) {
  GLIB_Point foot;
  const double u = Invert(point, &foot);
  // Written before the distance check, so the caller has the parameter even when the snap is
  // refused.
  if (param) *param = u;
  const GLIB_Point shift = point - foot;
  if (shift.Length() < Gk_Def::FuzzReal) return true;
  if (checkDist && shift.Length() > maxDist) return false;

  const int n = NumArcs(), i = nearestArc(u);
  GLIB_PP_Arc* arc = arcOrNull(i);
  if (!arc) return true;
  // A single closed arc is moved whole, because pullAt() as a rule shifts start and end by
  // different shares, which would open the seam.
  if (IsClosed() && n == 1) {
    arc->addToCoeff(0, shift);
    return true;
  }
  arc->pullAt(u, shift);
  const auto neighbour = [&](int k) { return arcOrNull(IsClosed() ? (k + n) % n : k); };
  // The neighbours follow after the pull, as they need the arc's new ends. In a closed curve of
  // two arcs both neighbours are the same arc, and SnapStartTo() then holds the end that was just
  // moved.
  if (GLIB_PP_Arc* before = neighbour(i - 1)) before->pullEndTo(arc->startPoint());
  if (GLIB_PP_Arc* after = neighbour(i + 1)) after->SnapStartTo(arc->endPoint());
  return true;
}

void GLIB_PP_Crv::Make_G0_Continuous() {
  // Starts stay and the earlier arc's end moves to them; where SnapEndTo() refuses, the gap
  // remains.
  for (int i = 0; i + 1 < NumArcs(); ++i)
    if (m_Arcs[i] && m_Arcs[i + 1]) m_Arcs[i]->SnapEndTo(m_Arcs[i + 1]->startPoint());
}

bool GLIB_PP_Crv::endsMeet() const {
  if (!arcOrNull(0) || !m_Arcs.back() || (NumArcs() == 1 && m_Arcs[0]->m_Degree == 1)) return false;
  const auto [low, high] = GetInterval();
  const GLIB_Point start = m_Arcs.front()->spaceValue(0), end = m_Arcs.back()->spaceValue(1);
  const GLIB_Point middle = spacePointAt((low + high) / 2);
  const double tol = GLIB_Shared::GetTol();
  // A curve shrunk to about a point would pass the distance test of its ends, yet it is no loop;
  // the middle point tells the two apart.
  const bool collapsed = (start - middle).Length() < tol && (end - middle).Length() < tol;
  return (start - end).Length() <= tol && !collapsed;
}

void GLIB_PP_Crv::SetEndCond(int dim) {
  // Reset first and set again only after both tangents are taken, because evaluation goes through
  // wrapped(), and folding could turn one end into the other.
  EndCond_Type = Open;
  if (!endsMeet()) return;
  if (Is3DCurve()) m_Arcs.back()->SnapEndTo(m_Arcs.front()->startPoint());
  const auto [low, high] = GetInterval();
  EndCond_Type = tangentAt(low, dim) == tangentAt(high, dim) ? Periodic : Closed;
}

// Maps u to a * u + b: with a = 2 and b = 1, an arc over 0 to 3 comes to lie over 1 to 7. Returns
// 1 and changes nothing when the check fails, otherwise 0.
int GLIB_PP_Crv::Reparameterize(double a, double b) {
  // A scale that is not positive would reverse the arcs or collapse them without touching their coefficients.
  if (!VELM_CHECK(a > 0 && std::isfinite(a) && std::isfinite(b), kCurveSource,
                  "a change of parameter needs a positive, finite scale and a finite shift"))
    return 1;
  for (const auto& arc : m_Arcs) {
    if (!arc) continue;
    arc->SetStartParam(a * arc->m_StartParam + b);
    arc->SetEndParam(a * arc->m_EndParam + b);
  }
  return 0;
}

int GLIB_PP_Crv::Reverse() {
  for (const auto& arc : m_Arcs)
    if (arc) arc->Reverse();
  // Turning each arc is not enough: the last arc must also become the first for the chain to run
  // backwards.
  std::ranges::reverse(m_Arcs);
  return 0;
}

int GLIB_PP_Crv::ReverseU() {
  for (const auto& arc : m_Arcs)
    if (arc) arc->ReverseU();
  return 0;
}

// EndCond_Type is kept as it stands, not worked out again from the moved arcs.
void GLIB_PP_Crv::apply(const VELMMorph3D& morph) {
  for (const auto& arc : m_Arcs)
    if (arc) arc->apply(morph);
}
