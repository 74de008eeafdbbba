// Arithmetic that is the same for every kind of control entry: a point, weighted or not, or a row of a net.
//
// Assigning a row shares its points, so generic code keeps an entry with independentCopy(), and makes new ones with the
// functions here. Where two rows differ in length, the points that only the first has stay as they are.
#pragma once

#include <velm/spline/VELMPolygonNet.h>

#include <algorithm>
#include <concepts>

#include "numerics/limits.h"

namespace velm::detail {

template <class Entry>
concept RowEntry = std::derived_from<Entry, VELMPolygon>;

/// Calls edit(point of target, its partner in other) for one point, or along a row.
template <class Entry, class Edit>
void editPoints(Entry& target, const Entry& other, Edit edit) {
  if constexpr (RowEntry<Entry>) {
    for (int j = 0, n = std::min(target.size(), other.size()); j < n; ++j) edit(target[j], other[j]);
  } else {
    edit(target, other);
  }
}

/// target *= factor
template <class Entry>
void scaleEntry(Entry& target, double factor) {
  editPoints(target, target, [=](auto& point, const auto&) { point *= factor; });
}

/// target += factor * other
template <class Entry>
void addScaled(Entry& target, double factor, const Entry& other) {
  editPoints(target, other, [=](auto& point, const auto& partner) { point += partner * factor; });
}

/// Moves `target` by `fraction` of the way to `other`. What both have in common, a weight of 1 say, stays exact.
template <class Entry>
void moveTowards(Entry& target, const Entry& other, double fraction) {
  editPoints(target, other, [=](auto& point, const auto& partner) { point += (partner - point) * fraction; });
}

/// factor * entry, as a new entry.
template <class Entry>
Entry scaled(double factor, const Entry& entry) {
  Entry result = independentCopy(entry);
  scaleEntry(result, factor);
  return result;
}

/// a * x + b * y, as a new entry.
template <class Entry>
Entry combination(double a, const Entry& x, double b, const Entry& y) {
  Entry result = scaled(a, x);
  addScaled(result, b, y);
  return result;
}

/// Whether two entries, of equal length if they are rows, differ by no more than the rounding of some arithmetic.
template <class Entry>
bool agreeToRounding(const Entry& a, const Entry& b) {
  if constexpr (RowEntry<Entry>) {
    return std::ranges::equal(a, b, agreeToRounding<typename Entry::Entry>);
  } else {
    return a.DistanceTo(b) <= limits::kCutRounding * a.Length();
  }
}

/// Whether two entries, of equal length if they are rows, have their Cartesian points within `tol`.
template <class Entry>
bool coincide(const Entry& a, const Entry& b, double tol) {
  if constexpr (RowEntry<Entry>) {
    return a.size() == b.size() &&
           std::ranges::equal(a, b, [tol](const auto& x, const auto& y) { return coincide(x, y, tol); });
  } else {
    return a.GetCoords().DistanceTo(b.GetCoords()) <= tol;
  }
}

}  // namespace velm::detail
