// Where the benchmarks evaluate.
#pragma once

#include <velm/spline/gk_span.h>

#include <vector>

/// `count` parameters that cover the span evenly, each far from the one before, so that no evaluation finds the knots
/// of the last one still at hand.
inline std::vector<VELMPoint2D> placesOn(const Gk_Span& span, int count) {
  std::vector<VELMPoint2D> places;
  double f = 0, g = 0;
  for (int i = 0; i < count; ++i) {
    f += 0.6180339887 - (f >= 0.3819660113 ? 1 : 0);
    g += 0.4142135624 - (g >= 0.5857864376 ? 1 : 0);
    places.emplace_back(span.uDomain().locate(f), span.vDomain().locate(g));
  }
  return places;
}
