#pragma once

#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSplineNetDef.h>

#include <limits>

#include "spline/nearest_place.h"

/// A place on a control net: between rows i and i + 1, and between columns j and j + 1.
struct Gk_ControlLocation {
  double uRatio = 0;
  double vRatio = 0;
  int i = 0;
  int j = 0;
  double dist = 0;
};

namespace velm::detail {

/// A rectangle of control points, its last row and column included.
struct ControlWindow {
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;

  int rows() const { return lastRow - firstRow + 1; }
  int columns() const { return lastColumn - firstColumn + 1; }
};

}  // namespace velm::detail

/// Finds the place on a control net that is nearest to a point, as a start for inversion. It never evaluates the
/// surface. The net is only borrowed, and must be rectangular.
class Gk_ControlProximity {
 public:
  /// The distance of a location when no row has a segment of any length.
  static constexpr double kNotFound = std::numeric_limits<float>::max();

  Gk_ControlProximity(const VELMBSplineNetDef3D& net, const VELMPoint3D& target) : m_net(net), m_target(target) {}
  Gk_ControlProximity(VELMBSplineNetDef3D&&, const VELMPoint3D&) = delete;

  Gk_ControlLocation nearestLocation() const {
    return nearestLocation([this](Gk_ControlLocation& best) {
      searchRows({0, m_net.uSize() - 1, 0, m_net.vSize() - 1}, best);
    });
  }

  /// For a caller who can rule out parts of the net: `search(best)` calls searchRows() on all the others.
  template <class Search>
  Gk_ControlLocation nearestLocation(Search search) const {
    if (isOnlyPoles(m_net.uPole(), m_net.uSize()) || isOnlyPoles(m_net.vPole(), m_net.vSize())) return {};
    Gk_ControlLocation best{.dist = kNotFound};
    search(best);
    refineLocation(&best);
    return best;
  }

  /// Replaces `best` by any nearer place on the rows of `window`. The row of a lone pole is left out.
  void searchRows(const velm::detail::ControlWindow& window, Gk_ControlLocation& best) const {
    const int first = std::max(window.firstRow, m_net.uPole() == Net::PoleAtStart ? 1 : 0);
    const int last = std::min(window.lastRow, m_net.uSize() - (m_net.uPole() == Net::PoleAtEnd ? 2 : 1));
    for (int i = first; i <= last; ++i) {
      const VELMWeightPoint3D* row = m_net.controlNet()[i].begin() + window.firstColumn;
      const velm::detail::PolygonPlace place = velm::detail::nearestPlace(
          m_target, window.columns(), [row](int j) -> const auto& { return row[j]; });
      if (place.index >= 0 && place.distance < best.dist)
        best = {0, place.ratio, i, window.firstColumn + place.index, place.distance};
    }
  }

  /// Moves a location to the nearest of the triangles around its control point, and turns its ratios into those of the
  /// weighted net. A negative row is reported; an index outside the net stands for the nearest one inside.
  void refineLocation(Gk_ControlLocation* location) const {
    if (!location || m_net.vSize() == 0) return;
    VELM_CHECK(location->i >= 0, "gk_cntlprxmty", 210,
               "a place on a control net needs a row index that is not negative");
    const int lastRow = m_net.uSize() - 1, lastColumn = m_net.vSize() - 1;
    const int i0 = location->i = std::clamp(location->i, 0, lastRow);
    const int j0 = location->j = std::clamp(location->j, 0, lastColumn);
    moveToNearestTriangle(*location);

    const int i = location->i, j = location->j;
    if (i < lastRow) location->uRatio = Gk_Func::projectConvexRatio(location->uRatio, weight(i, j0), weight(i + 1, j0));
    if (j < lastColumn)
      location->vRatio = Gk_Func::projectConvexRatio(location->vRatio, weight(i0, j), weight(i0, j + 1));
  }

  /// The foot p0 + s (p1 - p0) + t (p2 - p0) of the target, with s and t each held to [0, 1]. They are written only if
  /// both are asked for. A triangle without area gives false, and writes nothing.
  bool projectToTriangle(const VELMPoint3D& p0, const VELMPoint3D& p1, const VELMPoint3D& p2, double* dist = nullptr,
                         double* s = nullptr, double* t = nullptr) const {
    const VELMPoint3D e1 = p1 - p0, e2 = p2 - p0, offset = m_target - p0, across = e1.VectorProduct(e2);
    if (!(across.Length() / 2 > Gk_Def::FuzzReal)) return false;
    const double alongE1 = std::clamp(offset.VectorProduct(e2) * across / (across * across), 0.0, 1.0);
    const double alongE2 = std::clamp(e1.VectorProduct(offset) * across / (across * across), 0.0, 1.0);
    if (s && t) {
      *s = alongE1;
      *t = alongE2;
    }
    if (dist) *dist = (offset - e1 * alongE1 - e2 * alongE2).Length();
    return true;
  }

 private:
  using Net = VELMBSplineNetDef3D;

  static bool isOnlyPoles(Net::Pole pole, int count) { return pole == Net::PolesAtBothEnds && count == 2; }
  VELMPoint3D point(int i, int j) const { return m_net.controlPoint(i, j).GetCoords(); }
  double weight(int i, int j) const { return m_net.controlPoint(i, j).GetWeight(); }
  bool isPoleColumn(int j) const {
    return (j == 0 && (m_net.vPole() & Net::PoleAtStart)) ||
           (j == m_net.vSize() - 1 && (m_net.vPole() & Net::PoleAtEnd));
  }

  // A triangle has its corner at a control point, and its sides run to a neighbouring row k and a neighbouring column.
  // A pole has no side that runs to another row, so there the corner is at the neighbour and a side runs to the pole.
  void moveToNearestTriangle(Gk_ControlLocation& location) const {
    const int i0 = location.i, j0 = location.j;
    bool found = false;
    for (const int k : {i0 - 1, i0 + 1})
      for (const int l : {j0 - 1, j0 + 1}) {
        if (Gk_Func::notInRange(0, k, m_net.uSize() - 1) || Gk_Func::notInRange(0, l, m_net.vSize() - 1)) continue;
        const int corner = isPoleColumn(j0) ? l : j0, side = isPoleColumn(j0) ? j0 : l;
        double dist = 0, s = 0, t = 0;
        if (!projectToTriangle(point(i0, corner), point(k, corner), point(i0, side), &dist, &s, &t)) continue;
        if (found && !(dist < location.dist)) continue;
        location = {k < i0 ? 1 - s : s, side < corner ? 1 - t : t, std::min(i0, k), std::min(j0, l), dist};
        found = true;
      }
  }

  const VELMBSplineNetDef3D& m_net;
  VELMPoint3D m_target;
};
