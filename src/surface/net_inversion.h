// The searches around Newton's method that make the inversion of a B-spline surface find the nearest point.
#pragma once

#include "surface/span_tree.h"

namespace velm::detail {

/// The parameters that belong to the nearest place on the control net. Throws Gk_Exception "Bad data" for a net whose
/// rows differ in length.
VELMPoint2D controlNetStart(const SpanTree& tree, const VELMPoint3D& target);

/// What one search over the knot spans may spend. Each knot span is halved at most `kMaxSplits` times, which bounds the
/// depth of the search; over the whole net it cuts at most `cuts` cells and evaluates the surface at most `evaluations`
/// times, and once more for each try of the one descent that is under way when it runs out. Both grow with the number
/// of control points, never with their values.
struct SearchBudget {
  static constexpr int kMaxSplits = 12;
  static constexpr long kCutsPerPoint = 1;
  static constexpr long kEvaluationsPerPoint = 1;
  static constexpr long kLeastCuts = 2048;
  static constexpr long kLeastEvaluations = 4096;

  static SearchBudget forNet(const VELMBSplineNetDef3D& net) {
    const long points = static_cast<long>(net.uSize()) * net.vSize();
    return {kLeastCuts + kCutsPerPoint * points, kLeastEvaluations + kEvaluationsPerPoint * points};
  }

  long cuts;
  long evaluations;
};

/// `uv` if the surface passes through `target` there. Otherwise the nearest of `uv` and of what a search finds in the
/// knot spans that could hold something nearer. Where the search spends its budget before it has looked everywhere,
/// the nearest place found so far is the answer: no farther than `uv`, and on the surface.
VELMPoint2D nearestOverSpans(const SpanTree& tree, const VELMPoint3D& target, const VELMPoint2D& uv);

}  // namespace velm::detail
