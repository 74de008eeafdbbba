#pragma once

namespace velm::detail {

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

}  // namespace velm::detail
