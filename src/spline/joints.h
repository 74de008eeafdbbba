// The places where a spline may have a corner, and the two ways to smooth one. A `Line` is the control polygon of a
// curve, or a row or column of a net. All knots must be well formed.
#pragma once

#include <velm/spline/gk_partition.h>

#include <cmath>
#include <optional>
#include <vector>

#include "spline/knot_insertion.h"

namespace velm::detail {

/// A break at which the spline passes through a control entry.
struct Joint {
  int breakIndex;
  /// That entry, between its neighbours.
  int before, at, after;
  /// The share of the interval before the break in the two that meet there.
  double ratio;
};

enum class JointKind { Corner, Gap };

inline double intervalFrom(const Gk_Partition& knots, int i) { return knots.brk(i + 1) - knots.brk(i); }
inline int firstKnotOf(const Gk_Partition& knots, int i) { return knots.knotIndex(i - 1) + 1; }

/// The breaks inside the domain whose multiplicity equals the degree or, for gaps, exceeds it.
inline std::vector<Joint> jointsOf(const Gk_Partition& knots, JointKind kind = JointKind::Corner) {
  std::vector<Joint> joints;
  for (int i = knots.begin() + 1, end = knots.end(); i < end; ++i) {
    if (kind == JointKind::Corner ? knots.mltp(i) != knots.degree() : knots.mltp(i) <= knots.degree()) continue;
    const int at = firstKnotOf(knots, i);
    const double left = intervalFrom(knots, i - 1), right = intervalFrom(knots, i);
    joints.push_back({i, at - 1, at, at + 1, left / (left + right)});
  }
  return joints;
}

/// The joint where the ends of a periodic, clamped spline meet. It is the first entry, which entry `before + 1`
/// repeats.
inline std::optional<Joint> seamOf(const Gk_Partition& knots, bool periodic) {
  if (!periodic || !knots.isClamped(true) || !knots.isClamped(false)) return {};
  const int begin = knots.begin(), end = knots.end(), at = firstKnotOf(knots, begin);
  const double left = intervalFrom(knots, end - 1), right = intervalFrom(knots, begin);
  return Joint{begin, firstKnotOf(knots, end) - 1, at, at + 1, left / (left + right)};
}

/// The foot of `point` on the line through a and b; a itself when they are one point.
template <class Point>
Point footOnLine(const Point& point, const Point& a, const Point& b) {
  const Point direction = (b - a).Normalize();
  return a + direction * ((point - a) * direction);
}

/// The distance of a joint from the line through its neighbours, over theirs from each other; none if they coincide.
template <class Line>
std::optional<double> deviationRatio(const Line& line, const Joint& joint) {
  const auto a = line[joint.before].GetCoords(), point = line[joint.at].GetCoords(), b = line[joint.after].GetCoords();
  const double chord = a.DistanceTo(b);
  if (chord < Gk_Def::FuzzPos) return {};
  return point.DistanceTo(footOnLine(point, a, b)) / chord;
}

/// The length of the cross product of two vectors, in the plane or in space.
template <class Point>
double crossLength(const Point& a, const Point& b) {
  if constexpr (Point::kDim == 2)
    return std::abs(a[0] * b[1] - a[1] * b[0]);
  else
    return a.VectorProduct(b).Length();
}

/// The sine of the turn at a joint; 1 beyond a right angle, and beside a leg that is no longer than `tol`.
template <class Line>
double turnRatio(const Line& line, const Joint& joint, double tol) {
  const auto a = line[joint.before].GetCoords(), point = line[joint.at].GetCoords(), b = line[joint.after].GetCoords();
  const auto in = point - a, out = b - point;
  const bool runsOn = in.Length() > tol && out.Length() > tol && in * out >= 0;
  return runsOn ? crossLength(in.Normalize(), out.Normalize()) : 1;
}

/// Gives a weighted point another Cartesian position and keeps its weight.
template <class WeightPoint>
void moveTo(WeightPoint& point, const PointOf<WeightPoint::kDim>& position) {
  point.SetWeightedCoords(position * point.GetWeight());
}

/// The foot tweak: moves a joint onto the rational segment between its neighbours.
template <class Line>
void modifyBezPoints(Line& line, const Joint& joint) {
  moveTo(line[joint.at], combination(1 - joint.ratio, line[joint.before], joint.ratio, line[joint.after]).GetCoords());
}

template <class Line>
void tweakSeam(Line& line, const Joint& seam) {
  modifyBezPoints(line, seam);
  line[seam.before + 1] = line[seam.at];
}

/// Takes one knot from each joint, in place. A break without knots goes.
inline void removeJointKnots(Gk_Partition& knots, const std::vector<Joint>& joints) {
  KnotPlan plan(knots);
  for (const Joint& joint : joints) --plan.breaks[joint.breakIndex].wanted;
  // An edit recounts the breaks after it, so all are made at the back, through a sharing copy that merges no breaks.
  Gk_Partition exact = knots;
  exact.setKnotTol(0);
  while (exact.n_brk() > 0) exact.remove(exact.n_brk() - 1);
  for (const PlannedBreak& point : plan.breaks)
    if (point.wanted > 0) exact.insert(point.value, point.wanted);
}

/// Takes the joints' points out of a polygon, or their rows out of a net, in place.
template <class List>
void removeJointEntries(List& entries, const std::vector<Joint>& joints) {
  int removed = 0;
  for (int i = 0; i < entries.size(); ++i) {
    if (removed < std::ssize(joints) && joints[removed].at == i)
      ++removed;
    else if (removed > 0)
      entries[i - removed] = entries[i];
  }
  entries.endShrink(removed);
}

/// The one linear span from the first entry to the last over the same domain, in storage of its own.
template <class List>
Spline<List> chordOf(const Spline<List>& polyline) {
  const double ends[] = {polyline.knots.domain().low(), polyline.knots.domain().high()};
  const int mults[] = {1, 1};
  Spline<List> chord{Gk_Partition(1, ends, 2, mults, 2, false, Gk_Def::FuzzKnot), {}};
  chord.entries.add(polyline.front());
  chord.entries.add(polyline.back());
  return chord;
}

}  // namespace velm::detail
