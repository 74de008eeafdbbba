// Cubic stand-ins for rational splines, which follow them within the tolerance of GLIB_Shared.
#pragma once

#include <velm/spline/VELMBInterp.h>

#include <vector>

#include "surface/spline_form.h"

namespace velm::detail {

/// The ends of that many equal steps, by default `degree + 1`, of every span in the domain of well-formed knots;
/// increasing.
std::vector<double> sampleParameters(const Gk_Partition& knots, int steps);
inline std::vector<double> sampleParameters(const Gk_Partition& knots) {
  return sampleParameters(knots, knots.degree() + 1);
}

/// The inner breaks of the domain where the curve turns a corner, or stands still, increasing.
template <int Dim>
std::vector<double> cornersOf(const BSplineDef<Dim>& curve);
/// The unit tangent in Cartesian space, of a rational curve too.
template <int Dim>
PointOf<Dim> directionOf(const BSplineDef<Dim>& curve, double t);

/// The length of the polygon up to each of its points.
template <class Point>
std::vector<double> runningLengths(const std::vector<Point>& points) {
  std::vector<double> lengths(points.size(), 0);
  for (std::size_t i = 1; i < points.size(); ++i) lengths[i] = lengths[i - 1] + points[i].DistanceTo(points[i - 1]);
  return lengths;
}

/// The cubic that takes `samples`, which are points or rows, at the breaks of clampedCubic(), with estimated end
/// tangents. `Interp` is the interpolator for that kind of sample.
template <class Interp>
auto cubicThrough(const Gk_Partition& knots, const typename Interp::Values& samples) {
  auto slots = samples.Copy();
  slots.insert(slots.size() - 1, independentCopy(samples[0]));
  slots.insert(1, independentCopy(samples[0]));
  Interp interp(knots, slots, /*periodic=*/false, /*multiply=*/false);
  interp.computeBeginTangent();
  interp.computeEndTangent();
  interp.fixTangents();
  return interp.bspline();
}

/// A copy of a curve that is not rational, or whose weights are all the same but for rounding, which are then
/// divided out. For any other, a clamped cubic over the same domain, parametrised by chord length, that lies within
/// the tolerance of GLIB_Shared of it as a distance. It starts from `degree + 1` samples of each span and takes more
/// where it strays, until it was measured within that tolerance over every step; where that takes more than 1024
/// times as many samples, or a fixed amount of work for each, or where more samples stop bringing it nearer, it is
/// reported and the closest fit is taken.
/// Its end tangents are those of the curve, so a closed curve that is smooth stays smooth at its seam. Never periodic.
///
/// Empty for a rational curve that is not well formed or has samples that are not finite.
VELMBSplineDef3D MakeNonRatGkBs3(const VELMBSplineDef3D& curve);
VELMBSplineDef2D MakeNonRatGkBs2(const VELMBSplineDef2D& curve);

}  // namespace velm::detail
