/*
 * Lays out an angle range as equal arcs of a cubic rational B-spline. Partition, angles and
 * weights each fold the range and count its arcs the same way, so their entries match: n arcs give
 * 2n + 1 breaks and angles, and 4n + 1 weight slots. Inside an arc the parameter is the tangent of
 * half the angle from the arc's middle; mapAngle() and mapParam() convert between the two.
 */
#include <velm/curve/gk_nurbsconic.h>

#include <vector>

#include "curve/conic_arcs.h"

using velm::detail::foldedTurns;
using velm::detail::isBeyondTheTurns;

namespace {

constexpr int kDegree = 3;

/// From the middle of an arc to its end, as an angle and as a parameter.
struct HalfArc {
  HalfArc(const Gk_Domain& range, int arcs) : angle(range.length() / (2 * arcs)), param(std::tan(angle / 2)) {}

  double angle;
  double param;
};

/// How many whole arcs lie between the first one and the place `offset` from its middle. A joint belongs to the arc
/// that is nearer to the first.
double arcsTo(double offset, double halfArc) {
  // With a half arc of 1, an offset of 3.5 leaves 2.5 beyond the first arc, and 2.5 / 2 rounds up
  // to 2 arcs.
  const double beyond = std::abs(offset) - halfArc - Gk_Def::FuzzReal;
  return beyond > 0 ? std::copysign(std::ceil(beyond / (2 * halfArc)), offset) : 0;
}

}  // namespace

// Counted over the length, which the rounding of the ends of a turn far from 0 does not change.
int Gk_NurbsConic::numArcs(const Gk_Domain& range) const {
  const double length = isBeyondTheTurns(range.length()) ? Gk_Def::VELM2PI : range.length();
  int arcs = 0;
  double reached = 0;
  // At most 90 degrees an arc, a range of 2 radians takes two arcs of 1 radian each. An empty
  // range gives 0, and so does one that kMaxArcs arcs cannot cover, such as an unbounded one.
  for (; arcs < kMaxArcs && reached < length; ++arcs) reached += m_maxAngle;
  return reached >= length ? arcs : 0;
}

Gk_Partition Gk_NurbsConic::paramPrtn(const Gk_Domain& given) const {
  const Gk_Domain range = foldedTurns(given);
  const int arcs = numArcs(range);
  if (arcs == 0) return Gk_Partition(kDegree);
  const HalfArc half(range, arcs);
  const int count = 2 * arcs + 1;
  std::vector<double> values(count);
  std::vector<int> mults(count);
  for (int i = 0; i < count; ++i) {
    // The first arc's middle has its own angle as parameter. For one quarter arc from 0 that is
    // 0.785, and with a half width of tan(pi/8) = 0.414 the ends are at 0.371 and 1.200.
    values[i] = range.low() + half.angle + (i - 1) * half.param;
    // Knots of full multiplicity at the joints put the control points there on the curve.
    mults[i] = i % 2 == 0 ? kDegree : 1;
  }
  return {kDegree, values.data(), count, mults.data(), count, /*lowerEnds=*/false, Gk_Def::FuzzKnot};
}

VELMDynamicArray<double> Gk_NurbsConic::angles(const Gk_Domain& given) const {
  const Gk_Domain range = foldedTurns(given);
  const int steps = 2 * numArcs(range);
  if (steps == 0) return {};
  VELMDynamicArray<double> samples(steps + 1);
  for (int i = 0; i <= steps; ++i) samples[i] = range.locate(static_cast<double>(i) / steps);
  return samples;
}

VELMDynamicArray<double> Gk_NurbsConic::weights(const Gk_Domain& given) const {
  const Gk_Domain range = foldedTurns(given);
  const int arcs = numArcs(range);
  if (arcs == 0) return {};
  const HalfArc half(range, arcs);
  VELMDynamicArray<double> slots(4 * arcs + 1);
  // The weight is 1 + u * u at parameter u from the arc's middle: 1 there, about 1.172 at the ends
  // of a quarter arc. Odd slots are not set here.
  for (int i = 0; i <= 2 * arcs; ++i) slots[2 * i] = i % 2 == 0 ? 1 + half.param * half.param : 1;
  return slots;
}

double Gk_NurbsConic::mapAngle(double angle, const Gk_Domain& given) const {
  const Gk_Domain range = foldedTurns(given);
  const int arcs = numArcs(range);
  if (arcs == 0) return angle;
  // Only a full turn wraps: from 0, the angle -pi/2 becomes 3pi/2. Outside a shorter range the
  // angle stays, and the arcs are continued beyond the ends.
  if (!range.isContained(angle) && Gk_Func::equal(range.length(), Gk_Def::VELM2PI, Gk_Def::FuzzReal))
    angle -= Gk_Def::VELM2PI * std::floor((angle - range.low()) / Gk_Def::VELM2PI);
  const HalfArc half(range, arcs);
  const double firstMiddle = range.low() + half.angle;
  const double offset = angle - firstMiddle;
  const double halves = 2 * arcsTo(offset, half.angle);
  return firstMiddle + halves * half.param + std::tan((offset - halves * half.angle) / 2);
}

double Gk_NurbsConic::mapParam(double param, const Gk_Partition& knots) const {
  const double firstMiddle = knots.brk(1);
  // The knots alone give the layout: the second break is the first middle, equal in angle and
  // parameter, and its distance from the first break gives the half angle as 2 atan. This relies
  // on arcs of equal size, as paramPrtn() makes them.
  const double halfParam = firstMiddle - knots.brk(0);
  if (knots.n_brk() < 2 || !(halfParam > 0)) return param;
  const double offset = param - firstMiddle;
  const double halves = 2 * arcsTo(offset, halfParam);
  return firstMiddle + halves * 2 * std::atan(halfParam) + 2 * std::atan(offset - halves * halfParam);
}
