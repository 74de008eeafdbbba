/*
 * Answers geometric questions about polygons: where a point lies along one, whether it has
 * collapsed or is planar, and whether its weights vary. The locator and the collapse test measure
 * weighted points by their Cartesian coordinates. The rationality checks share a few templates
 * that compare weights within a fixed tolerance, and differ in which weight they take as
 * reference.
 */
#include <velm/spline/gk_polygonutil.h>

#include <algorithm>
#include <cmath>

#include "spline/nearest_place.h"

namespace velm::detail {

// The result is not divided by the segment's length: it runs from 0 at the start to the squared
// length at the end. For a segment from (0, 0) to (4, 0), the point (1, 3) gives 4 of 16.
template <int Dim>
double PolygonLocator<Dim>::intrvlDotPoint(int i, const PointOf<Dim>& point) const {
  const PointOf<Dim> start = m_polygon[i].GetCoords();
  return (m_polygon[i + 1].GetCoords() - start) * (point - start);
}

template <int Dim>
int PolygonLocator<Dim>::findLocation(const PointOf<Dim>& point, double* ratio, double* distance) const {
  const PolygonPlace place = nearestPlace(point, m_polygon);
  // When no place is found, the index is negative and both outputs keep the caller's values.
  if (place.index >= 0 && ratio) *ratio = place.ratio;
  if (place.index >= 0 && distance) *distance = place.distance;
  return place.index;
}

template <int Dim>
bool PolygonLocator<Dim>::isCollapsed(const WeightPolygonOf<Dim>& polygon, double tol) {
  // Only neighbours are compared, so points at 0, 0.08 and 0.16 count as collapsed for a tolerance
  // of 0.1. Fewer than two points do too.
  for (int i = 0; i + 1 < polygon.size(); ++i)
    if (!polygon[i].GetCoords().IsWithinTolerance(polygon[i + 1].GetCoords(), tol)) return false;
  return true;
}

// The member templates are defined in this source file, so other sources can link only to the
// dimensions instantiated here.
template class PolygonLocator<2>;
template class PolygonLocator<3>;

}  // namespace velm::detail

namespace {

template <class WeightPoint>
bool hasWeight(const WeightPoint& point, double weight) {
  return Gk_Func::equal(point.GetWeight(), weight, Gk_Def::FuzzReal);
}

template <class Polygon>
bool allWeigh(const Polygon& polygon, double weight) {
  return std::all_of(polygon.begin(), polygon.end(), [&](const auto& point) { return hasWeight(point, weight); });
}

template <class Net>
bool weightsChangeAcrossRows(const Net& net) {
  // Each row is compared with row 0, column by column. Two rows weighing 1, 2 do not change across
  // rows, though they do along them.
  for (int i = 1; i < net.size(); ++i)
    for (int j = 0; j < std::min(net[i].size(), net.columns()); ++j)
      if (!hasWeight(net[i][j], net[0][j].GetWeight())) return true;
  return net.columns() == 0;
}

template <class Net>
bool weightsChangeAlongRows(const Net& net) {
  for (const auto& row : net)
    if (row.size() > 0 && !allWeigh(row, row[0].GetWeight())) return true;
  return net.columns() == 0;
}

// How many leading points make a polygon whose last point is well away from its first; below 3 when none do.
int openLength(const VELMPolygon3D& polygon, double tol) {
  // A closed unit square of five points loses its repeated corner, as that gap is 0; the fourth
  // point is 1 away, more than a tenth of the diagonal, so 4 is returned.
  int count = polygon.size();
  for (; count >= 3; --count) {
    const double gap = polygon[0].DistanceTo(polygon[count - 1]);
    if (gap >= tol && gap >= 0.1 * polygon[0].DistanceTo(polygon[count / 2])) break;
  }
  return count;
}

}  // namespace

void Gk_PolygonUtil::checkPlanarity(VELMPoint3D& normal, bool& planar, const VELMPolygon3D& polygon, double tol) {
  normal = VELMPoint3D();
  planar = false;
  if (!std::all_of(polygon.begin(), polygon.end(), [](const VELMPoint3D& point) { return point.IsFinite(); })) return;
  const int count = openLength(polygon, tol);
  // Too few open points count as planar but leave the normal at its default, so callers cannot
  // rely on a direction.
  planar = count < 3;
  if (planar) return;
  const VELMPoint3D &first = polygon[0], &middle = polygon[count / 2], &last = polygon[count - 1];
  VELMPoint3D across = (middle - first).VectorProduct(last - middle);
  // The cross product is an area: over the chord it is the middle point's distance from the chord's line. A middle
  // point on that line spans no plane, so the point farthest from the line takes its place; only a polygon that
  // nowhere leaves the line is in line.
  const VELMPoint3D chord = last - first;
  if (across.Length() < tol * chord.Length()) {
    for (const VELMPoint3D& point : polygon)
      if (const VELMPoint3D spanned = (point - first).VectorProduct(chord); spanned.Length() > across.Length())
        across = spanned;
    if (across.Length() < tol * chord.Length()) {
      // A polygon in line is reported as not planar, and its normal is the short cross product,
      // not a unit vector.
      normal = across;
      return;
    }
  }
  const VELMPoint3D unit = across.Normalize();
  // All points are tested, including closing ones that openLength left out. The negated comparison
  // makes a NaN distance fail.
  for (int i = 1; i < polygon.size(); ++i)
    if (!(std::abs(unit * (polygon[i] - first)) <= tol)) return;
  normal = unit;
  planar = true;
}

bool Gk_PolygonUtil::isCollapsed(const VELMPolygon& polygon, double tol) {
  using velm::detail::PolygonLocator;
  // Weighted points are measured by their Cartesian positions, as the locator does.
  if (const auto* weighted = dynamic_cast<const VELMPolygonWeight3D*>(&polygon))
    return PolygonLocator<3>::isCollapsed(*weighted, tol);
  if (const auto* weighted = dynamic_cast<const VELMPolygonWeight2D*>(&polygon))
    return PolygonLocator<2>::isCollapsed(*weighted, tol);
  for (int i = 0; i + 1 < polygon.size(); ++i)
    if (!polygon.GetPoint(i).IsWithinTolerance(polygon.GetPoint(i + 1), tol)) return false;
  return true;
}

bool Gk_PolygonUtil::checkRationality(const VELMPolygonWeight3D& polygon) {
  // The reference is 1 here but the first point's own weight in the 2D overload, so a uniform
  // weight of 2 is rational only in 3D. An empty polygon is rational in both.
  return polygon.size() == 0 || !allWeigh(polygon, 1);
}

bool Gk_PolygonUtil::checkRationality(const VELMPolygonWeight2D& polygon) {
  return polygon.size() == 0 || !allWeigh(polygon, polygon[0].GetWeight());
}

bool Gk_PolygonUtil::checkRationality(const VELMPolygonNetWeight3D& net) { return weightsChangeAcrossRows(net); }
bool Gk_PolygonUtil::checkRationality(const VELMPolygonNetWeight2D& net) { return weightsChangeAcrossRows(net); }
bool Gk_PolygonUtil::checkCrossRationality(const VELMPolygonNetWeight3D& net) { return weightsChangeAlongRows(net); }
bool Gk_PolygonUtil::checkCrossRationality(const VELMPolygonNetWeight2D& net) { return weightsChangeAlongRows(net); }
