// The searches around Newton's method that make the inversion of a B-spline surface find the nearest point.
#pragma once

#include "surface/span_tree.h"

namespace velm::detail {

/// The parameters that belong to the nearest place on the control net. Throws Gk_Exception "Bad data" for a net whose
/// rows differ in length.
VELMPoint2D controlNetStart(const SpanTree& tree, const VELMPoint3D& target);

/// `uv` if the surface passes through `target` there. Otherwise the nearest of `uv` and of what a search finds in the
/// knot spans that could hold something nearer. The search's work grows with the count of control points, never with
/// their values (`limits::kNetSearchCuts`, `kNetSearchEvaluations`, `kNetSearchDepth`). Where it reaches that limit
/// before it has looked everywhere, the nearest place found so far is the answer: no farther than `uv`, and on the
/// surface.
VELMPoint2D nearestOverSpans(const SpanTree& tree, const VELMPoint3D& target, const VELMPoint2D& uv);

}  // namespace velm::detail
