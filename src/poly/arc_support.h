// What the source files of the polynomial arc and the polynomial curve share.
#pragma once

#include <velm/base/gk_domain.h>
#include <velm/base/gk_error.h>
#include <velm/poly/glib_pp_arc.h>
#include <velm/poly/glib_shared.h>

#include <limits>

#include "poly/power_basis.h"

namespace velm::detail {

/// The name under which arcs and curves report.
inline constexpr const char* kCurveSource = "glib_pp_crv";

inline ConstPolynomial polynomialOf(const GLIB_PP_Arc& arc) { return {arc.GetCoeff(), arc.GetDegree(), arc.GetDim()}; }

inline GLIB_Point unit(GLIB_Point direction) {
  direction.Normalize();
  return direction;
}

/// Reports each end of a range that lies outside `interval`.
inline void checkRange(double u0, double u1, const GLIB_Interval& interval) {
  VELM_CHECK(u0 - interval.m_Second < Gk_Def::FuzzSnap, kCurveSource, 426,
             "the range starts past the end of the parameter interval");
  VELM_CHECK(interval.m_First - u0 < Gk_Def::FuzzSnap, kCurveSource, 427,
             "the range starts before the parameter interval");
  VELM_CHECK(u1 - interval.m_Second < Gk_Def::FuzzSnap, kCurveSource, 428,
             "the range ends past the end of the parameter interval");
  VELM_CHECK(interval.m_First - u1 < Gk_Def::FuzzSnap, kCurveSource, 429,
             "the range ends before the parameter interval");
}

/// How near, in a share of the size of a curve, a foot counts as reached and a speed as none.
inline constexpr double kConvergence = 1e-13;
/// How far, in a share of the parameter range, a step counts as none.
inline constexpr double kLeastStep = 1e-13;

/// A point of a curve, with the change of parameter that should bring it nearest to a target.
struct NewtonStep {
  GLIB_Point foot;
  double distance = 0;
  double step = 0;
};

/// The step from `point`, the Cartesian point of `foot`, where the Cartesian derivatives are `first` and `second`
/// (which may be empty) per `paramUnit` of the parameter. There is none once the target is within `zero`, or where
/// the curve stands still; a speed that is merely low gives a long step, which the search cuts short.
inline NewtonStep newtonStep(GLIB_Point foot, const GLIB_Point& target, const GLIB_Point& point,
                             const GLIB_Point& first, const GLIB_Point& second, double paramUnit, double zero) {
  const GLIB_Point offset = target - point;
  const double distance = offset.Length(), speed = first.Length();
  if (distance <= zero || !(speed > 0)) return {std::move(foot), distance};
  const GLIB_Point tangent = first / speed;
  const double bend = second.GetDim() == 0 ? 0 : (second - tangent * (second * tangent)) * offset / (speed * speed);
  return {std::move(foot), distance, offset * tangent / speed / (std::abs(bend) + 1) * paramUnit};
}

/// Follows the NewtonStep of `stepAt(u)` within `interval`, and gives the last parameter and its point.
///
/// A step that reverses the direction, or that would lead farther from the target, brackets the minimum. No later
/// step crosses more than half of the bracket, so the search also closes in on a corner.
///
/// A step that leads farther by no more than `slack` still counts as one that does not.
template <class StepAt>
double descend(const GLIB_Interval& interval, double u, int maxSteps, StepAt stepAt, GLIB_Point* foot, double slack) {
  const Gk_Domain domain(interval.m_First, interval.m_Second);
  double above = std::numeric_limits<double>::infinity(), below = -above;
  u = std::isnan(u) ? domain.low() : domain.stick(u);
  NewtonStep here = stepAt(u);
  for (int i = 0; i < maxSteps && std::isfinite(here.step); ++i) {
    const bool upward = here.step > 0;
    (upward ? below : above) = u;
    const double step = std::copysign(std::min(std::abs(here.step), (above - below) / 2), here.step);
    const double next = domain.stick(u + step);
    if (std::abs(step) <= kLeastStep * domain.length() || next == u) break;
    NewtonStep there = stepAt(next);
    if (there.distance <= here.distance + slack) {
      u = next;
      here = std::move(there);
    } else {
      (upward ? above : below) = next;
    }
  }
  if (foot) *foot = std::move(here.foot);
  return u;
}

}  // namespace velm::detail
