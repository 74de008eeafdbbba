/*
 * Tests and edits single lines of a control net, where a U line is a row and a V line a column.
 * The public methods check the net first and then work through NetLine, which lets the same
 * helpers serve both directions. A failed check changes nothing in the net and gives false, or -1
 * from the search.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/VELMPolynetUtil.h>

#include "spline/nearest_place.h"
#include "spline/net_line.h"

namespace {

using velm::detail::NetDirection;
using velm::detail::NetLine;
using enum NetDirection;
using Net = VELMPolygonNetWeight3D;

constexpr const char* kSource = "VELMPolynetUtil";

// Whether the net is rectangular and line `index` of the direction lies in it; a ragged net or a line outside it is
// reported, and the caller then touches nothing.
bool fits(const Net& net, NetDirection direction, int index) {
  const int lines = direction == U ? net.size() : net.columns();
  return VELM_CHECK(net.isRectangular() && index >= 0 && index < lines, kSource,
                    "the net must be rectangular and the line must lie in it");
}

bool isRectangular(const Net& net) {
  return VELM_CHECK(net.isRectangular(), kSource,
                    "the net must be rectangular: every row needs the same number of points");
}

// The points take the first one's coordinates but keep their own weights. The result is always
// true, so that callers can chain it after fits().
bool collapseLine(const NetLine<Net>& line) {
  for (int k = 1; k < line.size(); ++k) line[k] = {line[0].GetCoords(), line[k].GetWeight(), true};
  return true;
}

bool isCollapsed(const NetLine<Net>& line, bool collapse, double tol) {
  double sum = 0;
  for (int k = 1; k < line.size(); ++k) {
    // The squared steps are summed, so that a slow drift is caught too. Three steps of 0.6 tol
    // give 0.36, 0.72 and then 1.08 times tol squared, which fails although each step alone would
    // pass.
    sum += (line[k].GetCoords() - line[k - 1].GetCoords()).LengthSquared();
    if (!Gk_Func::lesseq(sum, 0, tol * tol)) return false;
  }
  // Points move only once the whole line has passed. A line of one point always passes.
  if (collapse) collapseLine(line);
  return true;
}

bool isClosed(const Net& net, NetDirection direction, double tol) {
  if (!isRectangular(net)) return false;
  const int count = countAlong(net, direction);
  const NetLine first(net, direction, 0), last(net, direction, count - 1);
  // A net without points counts as closed, as it has no pair that differs.
  for (int k = 0; count > 0 && k < first.size(); ++k)
    if (!first[k].IsWithinTolerance(last[k], tol)) return false;
  return true;
}

void snap(Net& net, NetDirection direction) {
  // Without columns there may be no last line to name, so an empty net is left alone.
  if (isRectangular(net) && net.columns() > 0) copyLine(net, direction, countAlong(net, direction) - 1, 0);
}

}  // namespace

bool VELMPolynetUtil::collapseUPlgn(VELMPolynetWeightPoint3D& net, int i) {
  return fits(net, U, i) && collapseLine({net, U, i});
}

bool VELMPolynetUtil::collapseVPlgn(VELMPolynetWeightPoint3D& net, int j) {
  return fits(net, V, j) && collapseLine({net, V, j});
}

bool VELMPolynetUtil::isUPlgnCollapsed(VELMPolynetWeightPoint3D& net, int i, bool collapse, double tol) {
  return fits(net, U, i) && isCollapsed({net, U, i}, collapse, tol);
}

bool VELMPolynetUtil::isVPlgnCollapsed(VELMPolynetWeightPoint3D& net, int j, bool collapse, double tol) {
  return fits(net, V, j) && isCollapsed({net, V, j}, collapse, tol);
}

bool VELMPolynetUtil::isUPlgnClosed(const VELMPolynetWeightPoint3D& net, double tol) { return isClosed(net, U, tol); }
bool VELMPolynetUtil::isVPlgnClosed(const VELMPolynetWeightPoint3D& net, double tol) { return isClosed(net, V, tol); }

void VELMPolynetUtil::snapUplgn(VELMPolynetWeightPoint3D& net) { snap(net, U); }
void VELMPolynetUtil::snapVplgn(VELMPolynetWeightPoint3D& net) { snap(net, V); }

// The result is a row index, and the ratio leads on towards the next row: 2 with 0.5 is halfway
// between rows 2 and 3. Both output pointers may be null.
int VELMPolynetUtil::findNearestColumnLocation(const VELMPolynetWeightPoint3D& net, int column,
                                               const VELMPoint3D& point, double* ratio, double* distance) {
  if (!fits(net, V, column)) {
    if (ratio) *ratio = 0;
    if (distance) *distance = 0;
    return -1;
  }
  const auto place = velm::detail::nearestPlace(
      point, net.size(), [&](int i) -> const auto& { return net[i][column]; });
  if (ratio) *ratio = place.ratio;
  // A negative index means that no place was found, and the distance is then given as 0.
  if (distance) *distance = place.index < 0 ? 0 : place.distance;
  return place.index;
}
