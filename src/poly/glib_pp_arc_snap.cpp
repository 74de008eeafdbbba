// The arc's inversion, and the snaps that move it onto a point.
#include <velm/poly/glib_pp_arc.h>

#include <memory>

#include "poly/arc_support.h"

using namespace velm::detail;

GLIB_PP_Arc::Guess GLIB_PP_Arc::nearestChord(const GLIB_Point& point, int chords, CornerGoesTo corner) const {
  const double fuzz = Gk_Def::FuzzReal;
  Guess best{m_EndParam, std::numeric_limits<double>::infinity()};
  GLIB_Point to = startPoint();
  for (int i = 0; i < chords; ++i) {
    const GLIB_Point from = std::move(to);
    to = localValue((i + 1.0) / chords);
    const GLIB_Point offset = point - from, chord = to - from;
    const double along = offset * chord, lengthSquared = chord * chord;
    if (lengthSquared == 0) continue;
    const double fraction = along / lengthSquared;
    const bool abreast = lengthSquared > fuzz && along >= -fuzz && along <= lengthSquared + fuzz;
    double distance = (abreast ? offset - chord * fraction : offset).Length();
    if (!abreast && (corner == CornerGoesTo::EarlierChord || i + 1 == chords))
      distance = std::min(distance, (point - to).Length());
    if (distance < best.distance) best = {GetMap().apply((i + fraction) / chords), distance};
  }
  return best;
}

double GLIB_PP_Arc::GuessParam(const GLIB_Point& point) const {
  return IsDegenerate() ? m_EndParam : nearestChord(point, m_Degree + 1, CornerGoesTo::EarlierChord).param;
}

double GLIB_PP_Arc::Invert(const GLIB_Point& point, double u, GLIB_Point* foot) const {
  constexpr int kMaxSteps = 10;
  const auto stepAt = [&](double at) {
    return newtonStep(point, valueAt(at), valueAt(at, 1), valueAt(at, 2), m_EndParam - m_StartParam,
                      GLIB_Shared::GetZero());
  };
  return descend(GetInterval(), u, kMaxSteps, stepAt, foot);
}

GLIB_PP_Arc GLIB_PP_Arc::coordinateArc(int c) const {
  const std::unique_ptr<double[]> coeffs(Get1DimCoeff(c));
  return {m_Degree, m_StartParam, m_EndParam, false, 1, coeffs.get()};
}

double GLIB_PP_Arc::InvertForValue(int c, double value, double u) const {
  return coordinateArc(c).Invert(GLIB_Point(1, &value), u, nullptr);
}

double GLIB_PP_Arc::InvertForValue(int c, double value) const {
  return coordinateArc(c).Invert(GLIB_Point(1, &value), nullptr);
}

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
  if (m_Degree >= 2) {
    addToCoeff(0, shift * (1 - t * t));
    addToCoeff(1, shift * (2 * t * (t + 1)));
    addToCoeff(2, shift * -(2 * t + 1));
  } else {
    // Of all straight corrections that equal the shift at t, this one has the least square integral.
    const double slope = m_Degree == 0 ? 0 : 1.5 * (2 * t - 1) / (3 * t * t - 3 * t + 1);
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
  if (m_Degree == 0 || wouldHook) return false;
  pullEndTo(point);
  return true;
}

bool GLIB_PP_Arc::SnapStartTo(const GLIB_Point& point) {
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
