/*
 * Guesses a curve's parameter near a point from the control polygon alone, by finding the nearest
 * place on it and having the knots turn that index and ratio into a parameter.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSplineUtil.h>

#include "spline/nearest_place.h"

namespace {

using namespace velm::detail;

template <int Dim>
double guessParam(const BSplineDef<Dim>& def, const PointOf<Dim>& point, WeightPointOf<Dim>* place) {
  const auto& points = def.controlPoints();
  if (!VELM_CHECK(points.size() > 0, Dim == 2 ? "VELMBSplineUtil2D" : "VELMBSplineUtil3D",
                  "a parameter can be guessed only on a curve that has control points"))
    return 0;
  const PolygonPlace nearest = nearestPlace(point, points);
  const int i = std::max(nearest.index, 0);
  // Index 3 with ratio 0.25 gives three quarters of points[3] and one quarter of points[4]. At the
  // last point the index stays put, so nothing past the end is read.
  if (place) *place = points[i] * (1 - nearest.ratio) + points[std::min(i + 1, points.size() - 1)] * nearest.ratio;
  return def.knots().guessKnotCPData(i, nearest.ratio);
}

}  // namespace

double guessParamFromControlPolygon(const VELMBSplineDef2D& def, const VELMPoint2D& point, VELMWeightPoint2D* place) {
  return guessParam(def, point, place);
}

double guessParamFromControlPolygon(const VELMBSplineDef3D& def, const VELMPoint3D& point, VELMWeightPoint3D* place) {
  return guessParam(def, point, place);
}
