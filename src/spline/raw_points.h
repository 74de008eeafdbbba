#pragma once

#include <velm/spline/VELMPolygon.h>

namespace velm::detail {

/// The homogeneous form of `count` points from interleaved Cartesian coordinates. Null weights are all 1.
template <int Dim>
WeightPolygonOf<Dim> weightedPolygon(int count, const double* coords, const double* weights) {
  WeightPolygonOf<Dim> polygon(count);
  for (int i = 0; i < count; ++i) {
    PointOf<Dim> point;
    for (int c = 0; c < Dim; ++c) point[c] = *coords++;
    polygon[i] = {point, weights ? weights[i] : 1, true};
  }
  return polygon;
}

}  // namespace velm::detail
