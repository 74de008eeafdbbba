/*
 * Fits a line through the first and last points of a polygon, snapped if there is a snapper, and
 * returns an empty handle unless the line passes within tolerance of every point.
 */
#include <velm/curve/VELMLineUtil.h>

#include "curve/fitting.h"

namespace velm::detail {

template <int Dim>
VELMHandle<LineOf<Dim>> LineUtil<Dim>::fitLine(const PolygonOf<Dim>& points, const SnapperOf<Dim>* snapper) {
  int last = points.size() - 1;
  if (last < 1) return {};
  const double tol = fitTolerance<Dim>(snapper);
  // A closing point that repeats the first would give no chord, so the one before it serves as the
  // end; at least three points are then needed.
  if (points[0].DistanceTo(points[last]) < tol && --last < 1) return {};

  PointOf<Dim> root = points[0], end = points[last];
  if (snapper) {
    snapper->snapPoint(&root);
    snapper->snapPoint(&end);
  }
  const double chord = root.DistanceTo(end);
  if (chord == 0 || (Dim == 2 && chord < Gk_Def::FuzzPos)) return {};

  // Dividing by the chord gives a unit direction, so the parameter measures length in 2D too.
  const VELMHandle<LineOf<Dim>> line = new LineOf<Dim>(root, (end - root) / chord);
  return passesThrough(*line, points, tol) ? line : VELMHandle<LineOf<Dim>>();
}

template class LineUtil<2>;
template class LineUtil<3>;

}  // namespace velm::detail
