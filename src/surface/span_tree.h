#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

#include <array>
#include <vector>

#include "gk_cntlprxmty.h"

namespace velm::detail {

/// The knot spans of a net, halved again and again, each part with the box of its control points. With positive
/// weights that box holds the part's surface, so a search near a point can pass over almost all of a large net.
class SpanTree {
 public:
  /// A rectangle of knot spans, between two breaks in u and two in v.
  struct Part {
    std::array<int, 2> fromBreak;
    std::array<int, 2> toBreak;
  };

  /// Shares the storage of `net`, which must not change afterwards. A net that is not well formed has no parts.
  explicit SpanTree(const VELMBSplineNetDef3D& net);

  const VELMBSplineNetDef3D& net() const { return m_net; }
  const Gk_Partition& knots(int direction) const { return direction == 0 ? m_net.uKnots() : m_net.vKnots(); }
  bool empty() const { return m_nodes.empty(); }
  /// The diagonal of the box of the whole net.
  double size() const;
  ControlWindow controlPoints(const Part& part) const;

  /// Calls `visit(part)` for the parts whose box is nearer to `point` than `reach`, the nearer half first. They are
  /// single spans, or larger parts that pass `isSmall(part)`. The visits may lower `reach`.
  template <class IsSmall, class Visit>
  void visitWithin(const VELMPoint3D& point, const double& reach, IsSmall isSmall, Visit visit) const {
    const auto descend = [&](const auto& self, int index, double distance) -> void {
      if (!(distance < reach)) return;
      const Node& node = m_nodes[index];
      if (node.secondHalf == 0 || isSmall(node.part)) return visit(node.part);
      const int halves[] = {index + 1, node.secondHalf};
      const double distances[] = {m_nodes[halves[0]].distanceTo(point), m_nodes[halves[1]].distanceTo(point)};
      const int nearer = distances[1] < distances[0] ? 1 : 0;
      for (const int half : {nearer, 1 - nearer}) self(self, halves[half], distances[half]);
    };
    if (!empty()) descend(descend, 0, m_nodes[0].distanceTo(point));
  }

 private:
  struct Node {
    Part part;
    std::array<double, 3> low;
    std::array<double, 3> high;
    int secondHalf = 0;  ///< 0 for a single span; the first half is the next node

    double distanceTo(const VELMPoint3D& point) const {
      double sum = 0;
      for (int c = 0; c < 3; ++c) {
        const double gap = std::max({low[c] - point[c], point[c] - high[c], 0.0});
        sum += gap * gap;
      }
      return std::sqrt(sum);
    }
    template <class Point>
    void extendTo(const Point& point) {
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], point[c]);
        high[c] = std::max(high[c], point[c]);
      }
    }
  };

  int add(const Part& part);

  VELMBSplineNetDef3D m_net;
  std::vector<Node> m_nodes;
};

}  // namespace velm::detail
