#pragma once

#include <velm/spline/VELMPolygonNet.h>

namespace velm::detail {

/// Locates points against a weighted polygon, which it shares. All measures are taken between Cartesian points.
template <int Dim>
class VELM_GEOMETRY_API PolygonLocator {
 public:
  explicit PolygonLocator(const WeightPolygonOf<Dim>& polygon) : m_polygon(polygon) {}

  /// Segment i dotted with the way from its start to `point`.
  double intrvlDotPoint(int i, const PointOf<Dim>& point) const;

  /// The segment that holds the place nearest to `point`, or the vertex there with a ratio of 0; the earliest of
  /// equals. The ratio is the parameter of the rational segment, not a share of its length. Without a segment of some
  /// length, or for a point, vertex or weight that is not a number, the result is -1 and nothing is written. Either
  /// pointer may be null.
  int findLocation(const PointOf<Dim>& point, double* ratio, double* distance) const;

  /// Whether each point is within `tol` of the next.
  static bool isCollapsed(const WeightPolygonOf<Dim>& polygon, double tol);

 private:
  WeightPolygonOf<Dim> m_polygon;
};

}  // namespace velm::detail

class VELMTPolygonUtil2D : public velm::detail::PolygonLocator<2> {
 public:
  using PolygonLocator::PolygonLocator;
};

class VELMTPolygonUtil3D : public velm::detail::PolygonLocator<3> {
 public:
  using PolygonLocator::PolygonLocator;
};

/// Tests on polygons and nets. Weights compare within `Gk_Def::FuzzReal`, and what has no points counts as rational.
class VELM_GEOMETRY_API Gk_PolygonUtil {
 public:
  /// Whether no point lies further than `tol` from the plane through the first, the middle and a last point, at any
  /// scale; where the middle point lies within `tol` of the line through the other two, the point farthest from that
  /// line takes its place. `normal` is that plane's unit normal, and zero when a point leaves it. Fewer than three
  /// points that lie apart are planar with a zero normal; points that all lie within `tol` of that line are not planar
  /// and give their short cross product. A polygon with a point that is not finite is not planar.
  static void checkPlanarity(VELMPoint3D& normal, bool& planar, const VELMPolygon3D& polygon, double tol);

  /// Whether each point is within `tol` of the next. Weighted points are measured by their Cartesian positions, as
  /// PolygonLocator::isCollapsed() measures them.
  static bool isCollapsed(const VELMPolygon& polygon, double tol);

  /// Whether some weight is not 1.
  static bool checkRationality(const VELMPolygonWeight3D& polygon);
  /// Whether the weights differ from each other.
  static bool checkRationality(const VELMPolygonWeight2D& polygon);
  /// Whether the weights change from row to row.
  static bool checkRationality(const VELMPolygonNetWeight3D& net);
  static bool checkRationality(const VELMPolygonNetWeight2D& net);
  /// Whether the weights change along a row.
  static bool checkCrossRationality(const VELMPolygonNetWeight3D& net);
  static bool checkCrossRationality(const VELMPolygonNetWeight2D& net);
};
