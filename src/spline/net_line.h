// Rows and columns of a rectangular net behind one interface, so that u and v share their routines.
#pragma once

#include <velm/spline/VELMPolygonNet.h>

namespace velm::detail {

enum class NetDirection { U, V };

/// The number of control points along a direction.
inline int countAlong(const VELMPolygonNetWeight3D& net, NetDirection direction) {
  return direction == NetDirection::U ? net.size() : net.columns();
}

/// The points that have one index in a direction, in place: a row for u, a column for v.
template <class Net>
class NetLine {
 public:
  NetLine(Net& net, NetDirection direction, int index)
      : m_net(net), m_isRow(direction == NetDirection::U), m_index(index) {}

  int size() const { return m_isRow ? m_net.columns() : m_net.size(); }
  auto& operator[](int k) const { return m_isRow ? m_net[m_index][k] : m_net[k][m_index]; }

 private:
  Net& m_net;
  bool m_isRow;
  int m_index;
};

/// Line `to` of a direction takes the points of line `from`.
inline void copyLine(VELMPolygonNetWeight3D& net, NetDirection direction, int from, int to) {
  const NetLine source(net, direction, from), target(net, direction, to);
  for (int k = 0; k < target.size(); ++k) target[k] = source[k];
}

}  // namespace velm::detail
