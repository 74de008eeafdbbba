#pragma once

#include <velm/base/gk_error.h>
#include <velm/curve/gk_nurbsconic.h>
#include <velm/spline/VELMPolygon.h>

#include <limits>

namespace velm::detail {

/// Whether an angle range of this length goes beyond the turns that Gk_NurbsConic converts as they are. An unbounded
/// one does not.
inline bool isBeyondTheTurns(double length) {
  return length > Gk_NurbsConic::kMaxTurns * Gk_Def::VELM2PI + Gk_Def::FuzzReal &&
         length < std::numeric_limits<double>::infinity();
}

/// A range beyond those turns stands for its first turn, from its low end: what turns through it passes nowhere else.
inline Gk_Domain foldedTurns(const Gk_Domain& range) {
  return isBeyondTheTurns(range.length()) ? Gk_Domain(range.low(), range.low() + Gk_Def::VELM2PI) : range;
}

/// The arcs in which the library's own curves and surfaces are converted.
inline constexpr Gk_NurbsConic kQuarterArcs(Gk_Def::VELMPI / 2);

/// Turns the samples of Gk_NurbsConic's arcs into the control points over its partition, in place.
///
/// `slot(i)`, for i in 0..4 * arcs, is a reference to a homogeneous entry: a point of a polygon, or of one row or
/// column of a net. Slot 2i comes in holding sample i with its weight multiplied in; the odd slots are only written.
///
/// In homogeneous form an arc is the parabola through its three samples, so the cubic that interpolates them needs no
/// solving: these are that parabola's blossoms. The rule is linear, and applies to a net one direction after the other.
template <class Slot>
void samplesToControlPoints(int arcs, Slot slot) {
  for (int first = 0; first < 4 * arcs; first += 4) {
    const auto middle = slot(first + 2);
    // Differences keep a coordinate exact where the three samples agree in it.
    const auto toStart = slot(first) - middle;
    const auto toEnd = slot(first + 4) - middle;
    slot(first + 1) = middle + (toStart * 3 - toEnd) / 6;
    slot(first + 2) = middle - (toStart + toEnd) / 6;
    slot(first + 3) = middle + (toEnd * 3 - toStart) / 6;
  }
}

/// The arcs of one range of angles, ready for any number of motions through it.
class ConicArcs {
 public:
  /// A range beyond the turns that are converted as they are is reported, and its first turn taken.
  ConicArcs(const Gk_NurbsConic& conic, const Gk_Domain& range)
      : m_knots(conic.paramPrtn(range)), m_angles(conic.angles(range)), m_weights(conic.weights(range)) {
    VELM_CHECK(!isBeyondTheTurns(range.length()), "gk_nurbsconic",
               "an angle span of more turns than a B-spline form converts whole stands for its first turn");
  }

  /// Whether the range has no arcs, or none whose knots can be told apart.
  bool empty() const { return !m_knots.isWellFormed(pointCount()); }
  int count() const { return m_angles.size() / 2; }
  int pointCount() const { return m_weights.size(); }
  const Gk_Partition& knots() const { return m_knots; }

  /// Calls `visit(slot, angle, weight)`.
  template <class Visit>
  void forEachSample(Visit visit) const {
    for (int i = 0; i < m_angles.size(); ++i) visit(2 * i, m_angles[i], m_weights[2 * i]);
  }

  /// The control points of a point of constant weight, `pointAt(angle)`, that runs on an ellipse.
  template <class PointAt>
  VELMPolygonWeight3D controlPoints(PointAt pointAt) const {
    VELMPolygonWeight3D points(pointCount());
    forEachSample([&](int slot, double angle, double weight) { points[slot] = pointAt(angle) * weight; });
    samplesToControlPoints(
        count(), [&](int i) -> auto& { return points[i]; });
    return points;
  }

 private:
  Gk_Partition m_knots;
  VELMDynamicArray<double> m_angles;
  VELMDynamicArray<double> m_weights;
};

}  // namespace velm::detail
