/*
 * Recursion in add() splits the net down to single knot spans and fills in the boxes on the way
 * back up: a leaf's from the control points that controlPoints() picks, a larger part's from its
 * two halves. The nodes lie in one vector, each parent before its halves, and visitWithin() relies
 * on that order.
 */
#include "surface/span_tree.h"

#include <limits>

namespace velm::detail {

SpanTree::SpanTree(const VELMBSplineNetDef3D& net) : m_net(net) {
  if (!net.isWellFormed()) return;
  const Part whole{{knots(0).begin(), knots(1).begin()}, {knots(0).end(), knots(1).end()}};
  // Halving down to n single spans takes 2n - 1 nodes, so 3 by 2 spans fill 11 of the 12 places
  // reserved.
  m_nodes.reserve(std::size_t{2} * (whole.toBreak[0] - whole.fromBreak[0]) * (whole.toBreak[1] - whole.fromBreak[1]));
  add(whole);
}

double SpanTree::size() const {
  if (empty()) return 0;
  const Node& root = m_nodes[0];
  return std::hypot(root.high[0] - root.low[0], root.high[1] - root.low[1], root.high[2] - root.low[2]);
}

ControlWindow SpanTree::controlPoints(const Part& part) const {
  // For a single span, first and last use the same knot index, so the window is degree + 1 wide: 4
  // points for a cubic.
  const auto first = [&](int d) { return knots(d).knotIndex(part.fromBreak[d]) - knots(d).degree() + 1; };
  const auto last = [&](int d) { return knots(d).knotIndex(part.toBreak[d] - 1) + 1; };
  return {first(0), last(0), first(1), last(1)};
}

int SpanTree::add(const Part& part) {
  constexpr double kHuge = std::numeric_limits<double>::infinity();
  Node node{part, {kHuge, kHuge, kHuge}, {-kHuge, -kHuge, -kHuge}};
  const int index = static_cast<int>(m_nodes.size());
  // Takes its place before the halves are added, so that the first half lands at index + 1; the
  // finished box is written over it at the end.
  m_nodes.push_back(node);

  const auto spans = [&](int d) { return part.toBreak[d] - part.fromBreak[d]; };
  if (const int longer = spans(1) > spans(0) ? 1 : 0; spans(longer) > 1) {
    Part lower = part, upper = part;
    lower.toBreak[longer] = upper.fromBreak[longer] = part.fromBreak[longer] + spans(longer) / 2;
    const int firstHalf = add(lower);
    node.secondHalf = add(upper);
    for (const int half : {firstHalf, node.secondHalf}) {
      node.extendTo(m_nodes[half].low);
      node.extendTo(m_nodes[half].high);
    }
  } else {
    const ControlWindow window = controlPoints(part);
    for (int i = window.firstRow; i <= window.lastRow; ++i)
      for (int j = window.firstColumn; j <= window.lastColumn; ++j) node.extendTo(m_net.controlPoint(i, j).GetCoords());
  }
  m_nodes[index] = node;
  return index;
}

}  // namespace velm::detail
