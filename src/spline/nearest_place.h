// The one rule for the place on a weighted polygon that is nearest to a point.
#pragma once

#include <velm/base/gk_def.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velm::detail {

struct PolygonPlace {
  int index = -1;    ///< a segment, or with a ratio of 0 a vertex; -1 when no segment has a length, or for NaN
                     ///< in the point or in any vertex or weight
  double ratio = 0;  ///< the parameter of the rational segment
  double distance = std::numeric_limits<double>::infinity();
};

/// Searches the polygon of the weighted points `vertex(0)` to `vertex(count - 1)`, so that a row or a column of a net
/// needs no copy. The earliest of equally near places wins, and a vertex must be nearer by more than FuzzReal. A
/// segment counts when it is longer than FuzzReal, and a point projects onto it within FuzzReal of its ends. A polygon
/// with a vertex or weight that is not a number has no nearest place: the segments that remain would give a confident
/// answer for a shape that is not there.
template <class Point, class Vertex>
PolygonPlace nearestPlace(const Point& point, int count, Vertex vertex) {
  PolygonPlace best;
  if (count < 2) return best;
  for (int i = 0; i < count; ++i) {
    const auto& corner = vertex(i);
    for (int c = 0; c <= Point::kDim; ++c)
      if (std::isnan(corner[c])) return best;
  }
  const double fuzz = Gk_Def::FuzzReal;
  const auto offer = [&best](int index, double ratio, double distanceSquared, double margin) {
    if (std::isnan(distanceSquared)) return;  // a point that is not a number is nowhere
    if (best.index >= 0 && distanceSquared >= best.distance * best.distance) return;
    const double distance = std::sqrt(std::max(distanceSquared, 0.0));
    if (best.index < 0 || distance + margin < best.distance) best = {index, ratio, distance};
  };
  Point to = vertex(0).GetCoords();
  for (int i = 0; i + 1 < count; ++i) {
    const Point from = to;
    to = vertex(i + 1).GetCoords();
    const Point segment = to - from, offset = point - from;
    // Lengths are compared with the tolerance, never their squares: a short segment of some length counts.
    const double lengthSquared = segment.LengthSquared(), length = std::sqrt(lengthSquared), along = segment * offset;
    if (!(length > fuzz)) continue;
    if (along < -fuzz * length)
      offer(i, 0, offset.LengthSquared(), fuzz);
    else if (along > (length + fuzz) * length)
      offer(i + 1, 0, (point - to).LengthSquared(), fuzz);
    else
      offer(i, std::abs(along) / lengthSquared, offset.LengthSquared() - along * along / lengthSquared, 0);
  }
  if (best.index >= 0 && best.index + 1 < count)
    best.ratio =
        Gk_Func::projectConvexRatio(best.ratio, vertex(best.index).GetWeight(), vertex(best.index + 1).GetWeight());
  return best;
}

/// The same for a polygon that exists as one.
template <class Point, class Polygon>
PolygonPlace nearestPlace(const Point& point, const Polygon& polygon) {
  return nearestPlace(
      point, polygon.size(), [points = polygon.begin()](int i) -> const auto& { return points[i]; });
}

}  // namespace velm::detail
