#pragma once

#include <optional>
#include <vector>

#include "surface/span_tree.h"

namespace velm::detail {

/// The Bezier control points of a rectangle within one knot span. They hug the surface far more closely than the
/// span's own control points, so they tell how near it can come to a point, and whether it could fold back on itself.
class BezierCell {
 public:
  /// Holds nothing yet. The tree must outlive the cell.
  BezierCell(const SpanTree& tree, const VELMPoint3D& target) : m_tree(tree), m_target(target) {}

  /// Becomes the part `cell` of the single span `span`, in the storage that it has.
  void cut(const SpanTree::Part& span, const Gk_Span& cell);

  /// False only if no point of the cell is nearer to the target than `reach`, given positive weights.
  bool mayComeWithin(double reach) const;
  /// The direction, 0 for u, in which the cell most needs halving; none if it is straight enough to have one
  /// nearest point for a target at `distance`.
  std::optional<int> bentDirection(double distance) const;
  /// Where the control point nearest to the target lies, as fractions of the cell that stay clear of its border.
  VELMPoint2D nearestFractions() const;

 private:
  int count(int direction) const { return m_tree.knots(direction).degree() + 1; }
  int stride(int direction) const { return direction == 0 ? count(1) : 1; }
  void cutAlong(int direction, int fromBreak, const Gk_Domain& range);
  const VELMPoint3D& offset(int direction, int i, int line) const {
    return m_offsets[i * stride(direction) + line * stride(1 - direction)];
  }
  VELMPoint3D chord(int direction, int line) const;
  VELMPoint3D longestChord(int direction) const;
  double straightness(int direction) const;

  const SpanTree& m_tree;
  VELMPoint3D m_target;
  std::vector<double> m_knots;
  std::vector<VELMWeightPoint3D> m_weighted;
  std::vector<VELMPoint3D> m_offsets;  ///< from the target to each control point, row by row
  int m_nearest = 0;
};

}  // namespace velm::detail
