// The arc's inversion, and the snaps that move it onto a point.
#include <velm/poly/glib_pp_arc.h>

#include <velm/curve/VELMBSCurve.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "curve/span_search.h"
#include "poly/arc_support.h"

using namespace velm::detail;

namespace {

constexpr int kSpaceDim = 3;

/// The local parameter of the arc's point nearest to `target`, by the search of Bezier hulls that B-spline curves use,
/// which drops only the pieces that cannot hold a nearer point. `candidate` is the best known so far. Nothing for an
/// arc whose Cartesian points have more coordinates than space.
std::optional<double> nearestByHulls(const GLIB_Bez_CntrPts& bezier, bool rational, const GLIB_Point& target,
                                     double candidate) {
  // For a rational arc m_Dim counts the weight too, so 4 stored numbers mean 3 in space. Degree 0
  // is turned away because its knots would have multiplicity 0.
  const int spatial = rational ? bezier.m_Dim - 1 : bezier.m_Dim;
  if (spatial > kSpaceDim || target.GetDim() != spatial || bezier.m_Degree < 1) return {};
  VELMPolygonWeight3D points;
  for (int i = 0; i <= bezier.m_Degree; ++i) {
    const GLIB_Point point = bezier.GetPoint(i);
    VELMPoint3D coords;
    for (int c = 0; c < spatial; ++c) coords[c] = point[c];
    // Stored weighted, as the arc stores them.
    points.add(VELMWeightPoint3D(coords, rational ? point[spatial] : 1, false));
  }
  // One span from 0 to 1 keeps the result in the arc's local parameter. End multiplicities equal
  // to the degree fit degree + 1 points: a cubic has three knots at each end and four points.
  const double breaks[] = {0, 1};
  const int mults[] = {bezier.m_Degree, bezier.m_Degree};
  const VELMBSplineDef3D def(Gk_Partition(bezier.m_Degree, breaks, 2, mults, 2, false, Gk_Def::FuzzKnot), points,
                             false);
  if (!def.isWellFormed()) return {};
  VELMPoint3D place;
  for (int c = 0; c < spatial; ++c) place[c] = target[c];
  const VELMBSCurve3D curve(def);
  return nearestParam<3>(curve, def, place, std::clamp(candidate, 0.0, 1.0));
}

}  // namespace

// Cuts the arc at equal steps of the local parameter. With EarlierChord a chord also measures its
// far corner; with LaterChord that corner is left to the next chord, except on the last. Equal
// distances keep the earlier guess, and if no chord has length the result is m_EndParam at
// infinite distance.
GLIB_PP_Arc::Guess GLIB_PP_Arc::nearestChord(const GLIB_Point& point, int chords, CornerGoesTo corner,
                                             std::vector<Guess>* others) const {
  const double fuzz = Gk_Def::FuzzReal;
  Guess best{m_EndParam, std::numeric_limits<double>::infinity()};
  const GLIB_Point target = inSpace(point);
  GLIB_Point to = spaceValue(0);
  for (int i = 0; i < chords; ++i) {
    const GLIB_Point from = std::move(to);
    to = spaceValue((i + 1.0) / chords);
    const GLIB_Point offset = target - from, chord = to - from;
    const double along = offset * chord, lengthSquared = chord * chord;
    if (lengthSquared == 0) continue;
    // The fraction is not clamped, so a guess may lie outside its chord. For chord (2, 0) and
    // offset (1, 1), along is 2 and lengthSquared 4, so the fraction is 0.5 and the distance 1; on
    // the second of four chords that is local parameter (1 + 0.5) / 4 = 0.375.
    const double fraction = along / lengthSquared;
    const bool abreast = lengthSquared > fuzz && along >= -fuzz && along <= lengthSquared + fuzz;
    double distance = (abreast ? offset - chord * fraction : offset).Length();
    if (!abreast && (corner == CornerGoesTo::EarlierChord || i + 1 == chords))
      distance = std::min(distance, (target - to).Length());
    const Guess guess{GetMap().apply((i + fraction) / chords), distance};
    if (others) others->push_back(guess);
    if (distance < best.distance) best = guess;
  }
  return best;
}

double GLIB_PP_Arc::GuessParam(const GLIB_Point& point) const {
  return IsDegenerate() ? m_EndParam : nearestChord(point, m_Degree + 1, CornerGoesTo::EarlierChord).param;
}

// Derivatives are taken in the local t. A rational arc needs order 0, 1 or 2 and a weight other
// than zero at t.
GLIB_Point GLIB_PP_Arc::spaceValue(double t, int order) const {
  if (!m_IsRational || m_Dim < 2) return localValue(t, order);
  const int last = m_Dim - 1;
  const GLIB_Point value = localValue(t, 0);
  GLIB_Point point(last);
  for (int c = 0; c < last; ++c) point[c] = value[c] / value[last];
  if (order == 0) return point;
  // The derivatives of X = w P, taken order by order: X' = w' P + w P', X'' = w'' P + 2 w' P' + w P''.
  const GLIB_Point first = localValue(t, 1);
  GLIB_Point speed(last);
  for (int c = 0; c < last; ++c) speed[c] = (first[c] - first[last] * point[c]) / value[last];
  if (order == 1) return speed;
  const GLIB_Point second = localValue(t, 2);
  GLIB_Point bend(last);
  for (int c = 0; c < last; ++c)
    bend[c] = (second[c] - 2 * first[last] * speed[c] - second[last] * point[c]) / value[last];
  return bend;
}

// Only a point with as many coordinates as a rational arc stores is taken as weighted: (2, 4, 6,
// 2) becomes (1, 2, 3), while a Cartesian point passes unchanged. A weight of 0 leaves the
// coordinates undivided.
GLIB_Point GLIB_PP_Arc::inSpace(const GLIB_Point& point) const {
  if (!m_IsRational || m_Dim < 2 || point.GetDim() != m_Dim) return point;
  const int last = m_Dim - 1;
  GLIB_Point projected(last);
  for (int c = 0; c < last; ++c) projected[c] = point[last] == 0 ? point[c] : point[c] / point[last];
  return projected;
}

double GLIB_PP_Arc::spaceSize() const {
  const int samples = m_Degree + 1;
  std::vector<GLIB_Point> points;
  for (int i = 0; i <= samples; ++i) points.push_back(spaceValue(static_cast<double>(i) / samples));
  double size = 0;
  for (const GLIB_Point& a : points)
    for (const GLIB_Point& b : points) size = std::max(size, (a - b).Length());
  return size;
}

double GLIB_PP_Arc::Invert(const GLIB_Point& point, double u, GLIB_Point* foot) const {
  constexpr int kMaxSteps = 100;
  const GLIB_Point target = inSpace(point);
  const double zero = kConvergence * spaceSize();
  const auto stepAt = [&](double at) {
    const double t = localParam(at);
    return newtonStep(localValue(t), target, spaceValue(t), spaceValue(t, 1), spaceValue(t, 2),
                      m_EndParam - m_StartParam, zero);
  };
  return descend(GetInterval(), u, kMaxSteps, stepAt, foot, zero);
}

// One descent may settle at a foot that is not the nearest, so up to three of the nearest chords
// are tried. The hull search comes last, as it takes the best parameter so far for its candidate.
double GLIB_PP_Arc::Invert(const GLIB_Point& point, GLIB_Point* foot) const {
  constexpr std::size_t kStarts = 3;
  if (IsDegenerate()) return Invert(point, m_EndParam, foot);
  std::vector<Guess> guesses;
  const double first = nearestChord(point, m_Degree + 1, CornerGoesTo::EarlierChord, &guesses).param;
  std::ranges::sort(guesses, {}, &Guess::distance);
  guesses.resize(std::min(guesses.size(), kStarts));
  const GLIB_Point target = inSpace(point);
  double best = Invert(point, first, foot), nearest = (inSpace(valueAt(best)) - target).Length();
  const auto offer = [&](double start) {
    GLIB_Point there;
    const double u = Invert(point, start, &there);
    const double distance = (inSpace(valueAt(u)) - target).Length();
    // A start wins only when strictly nearer, and a distance that is not a number loses.
    // Descending into `there` first keeps *foot in step with the returned parameter.
    if (!(distance < nearest)) return;
    best = u;
    nearest = distance;
    if (foot) *foot = std::move(there);
  };
  for (const Guess& guess : guesses) offer(guess.param);
  // Newton's method from the chords finds some foot; where another is nearer, the search of the hulls finds it, and
  // the steps from there give it in the arc's own arithmetic.
  if (const auto hull = nearestByHulls(bezierPoints(0, 1, m_Degree), m_IsRational, target, localParam(best)))
    offer(GetMap().apply(*hull));
  return best;
}

GLIB_PP_Arc GLIB_PP_Arc::coordinateArc(int c) const {
  const std::unique_ptr<double[]> coeffs(Get1DimCoeff(c));
  return {m_Degree, m_StartParam, m_EndParam, false, 1, coeffs.get()};
}

// Inverts on one coordinate alone, so a value which that coordinate does not reach leads to a
// parameter of near approach, not to an error.
double GLIB_PP_Arc::InvertForValue(int c, double value, double u) const {
  return coordinateArc(c).Invert(GLIB_Point(1, &value), u, nullptr);
}

double GLIB_PP_Arc::InvertForValue(int c, double value) const {
  return coordinateArc(c).Invert(GLIB_Point(1, &value), nullptr);
}

// Coefficients lie flat by power: with m_Dim 3, the second coordinate of t squared is at 2 * 3 + 1
// = 7.
void GLIB_PP_Arc::addToCoeff(int power, const GLIB_Point& change) {
  if (power > m_Degree) return;
  for (int c = 0; c < m_Dim; ++c) m_pCoeffs[power * m_Dim + c] += change[c];
}

void GLIB_PP_Arc::pullEndTo(const GLIB_Point& point) {
  GLIB_Point target = localValue(1);
  std::copy_n(point.coords().begin(), std::min(m_Dim, point.GetDim()), target.coords().begin());
  moveEndTo({m_pCoeffs.data(), m_Degree, m_Dim}, target.coords().data());
}

void GLIB_PP_Arc::pullAt(double u, const GLIB_Point& shift) {
  const double t = localParam(u);
  // The shift is scaled by a quadratic that is 1 at t, 1 - t * t at the start and t * t at the
  // end. At t = 0.5 it is 0.75 + 1.5 s - 2 s * s, so the foot moves by the whole shift, the start
  // by 0.75 of it and the end by 0.25. At t = 0 or 1 the other end stays.
  if (m_Degree >= 2) {
    addToCoeff(0, shift * (1 - t * t));
    addToCoeff(1, shift * (2 * t * (t + 1)));
    addToCoeff(2, shift * -(2 * t + 1));
  } else {
    // Of all straight corrections that equal the shift at t, this one has the least square integral.
    const double slope = m_Degree == 0 ? 0 : 1.5 * (2 * t - 1) / (3 * t * t - 3 * t + 1);
    // The divisor in the slope is at least 0.25. At t = 0.5 the slope is 0 and the line shifts
    // whole; at t = 1 it is 1.5, so the end takes the shift and the start moves by half of it the
    // other way.
    addToCoeff(0, shift * (1 - slope * t));
    addToCoeff(1, shift * slope);
  }
}

bool GLIB_PP_Arc::SnapEndTo(const GLIB_Point& point) {
  // The distance of two unit vectors that are about 97 degrees apart.
  constexpr double kBehind = 1.5;
  const GLIB_Point shift = point - endPoint();
  const double gap = shift.Length();
  if (gap < Gk_Def::FuzzReal) return true;
  const bool wouldHook =
      m_Degree > 1 && m_Dim == 3 && gap > Gk_Def::FuzzSnap && (unit(shift) - unit(localValue(1, 1))).Length() > kBehind;
  // False leaves the arc untouched. A constant arc has no end apart from its start, and an end
  // pulled back behind its own direction would fold the arc.
  if (m_Degree == 0 || wouldHook) return false;
  pullEndTo(point);
  return true;
}

bool GLIB_PP_Arc::SnapStartTo(const GLIB_Point& point) {
  // The end is read first because adding to the constant coefficient moves the whole arc;
  // pullEndTo() then puts the end back.
  const GLIB_Point shift = point - startPoint(), end = endPoint();
  if (shift.Length() < Gk_Def::FuzzReal) return true;
  addToCoeff(0, shift);
  pullEndTo(end);
  return true;
}

bool GLIB_PP_Arc::SnapTo(const GLIB_Point& point, double* param) {
  GLIB_Point foot;
  const double u = Invert(point, &foot);
  if (param) *param = u;
  const GLIB_Point shift = point - foot;
  if (shift.Length() >= Gk_Def::FuzzReal) pullAt(u, shift);
  return true;
}
