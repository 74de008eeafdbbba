/*
 * Builds B-spline curves from lists of breaks with multiplicities, and turns partitions back into
 * such lists. A table of degrees, breaks and periods feeds one generator, which takes the number
 * of control points from the knots and places them by sines and cosines of their index, without
 * any random input. Each table row yields a plain curve, then a rational one.
 */
#include "support/sample_curves.h"

#include <cmath>

namespace {

// Control points on a wavy ring. They repeat after `period` points, or with 0 stop well short of a full turn.
VELMBSplineDef3D ringCurve(int degree, const Breaks& breaks, bool rational, int period = 0) {
  const Gk_Partition knots = partitionOf(degree, breaks);
  // The knots have no surplus one at either end: breaks {-1, 2} and {1, 2} of degree 2 give 4
  // knots and so 4 - 2 + 1 = 3 points.
  VELMPolygonWeight3D points(knots.n_knots() - degree + 1);
  for (int i = 0; i < points.size(); ++i) {
    // Angle, radius, height and weight all follow from k, so the whole point repeats: with period
    // 7, point 7 equals point 0.
    const int k = period > 0 ? i % period : i;
    const double angle = Gk_Def::VELM2PI * k / (period > 0 ? period : 1.3 * points.size());
    const double radius = 5 + 0.5 * std::sin(2.3 * k);
    const VELMPoint3D point(1 + radius * std::cos(angle), radius * std::sin(angle) - 2, std::cos(1.7 * k));
    points[i] = {point, rational ? 1.1 + 0.5 * std::sin(1.3 * k) : 1, true};
  }
  return {knots, points, period > 0};
}

}  // namespace

Gk_Partition partitionOf(int degree, const Breaks& breaks) {
  std::vector<double> values;
  std::vector<int> mults;
  for (const auto& [value, multiplicity] : breaks) {
    values.push_back(value);
    mults.push_back(multiplicity);
  }
  const int n = static_cast<int>(breaks.size());
  return {degree, values.data(), n, mults.data(), n, false, Gk_Def::FuzzKnot};
}

Breaks breaksOf(const Gk_Partition& partition) {
  Breaks breaks;
  for (const Gk_BreakPt& point : partition.breaks()) breaks.emplace_back(point.value(), point.multiplicity());
  return breaks;
}

// The caller must give as many values as the knots ask for: their number, less the degree, plus
// one.
VELMBSplineDef3D curveAlongX(int degree, const Breaks& breaks, const std::vector<double>& xs, bool periodic) {
  VELMPolygonWeight3D points;
  for (const double x : xs) points.add(VELMWeightPoint3D({x, 0, 0}, 1, true));
  return {partitionOf(degree, breaks), points, periodic};
}

std::vector<SampleCurve> sampleCurves() {
  struct Shape {
    const char* name;
    int degree;
    Breaks breaks;
    // Must suit the breaks: the periodic unclamped cubic has 10 knots and 8 points, the last three
    // repeating the first three.
    int period = 0;
  };
  const Shape shapes[] = {
      {"polyline", 1, {{0, 1}, {1, 1}, {1.5, 1}, {4, 1}}},
      {"Bezier quadratic", 2, {{-1, 2}, {1, 2}}},
      {"clamped cubic", 3, {{2, 3}, {2.5, 1}, {3.25, 2}, {4, 3}, {4.5, 1}, {6, 3}}},
      {"clamped degree 12", 12, {{0, 12}, {0.3, 1}, {0.7, 5}, {1, 12}}},
      {"unclamped cubic", 3, {{-2, 1}, {-0.5, 1}, {0, 1}, {1, 1}, {2.5, 2}, {3, 1}, {4, 1}, {4.5, 1}}},
      {"cubic with double ends", 3, {{-1, 1}, {0, 2}, {0.5, 1}, {1, 2}, {2, 1}}},
      {"half-clamped quartic", 4, {{0, 4}, {1, 1}, {3, 1}, {3.5, 1}, {5, 2}}},
      {"periodic polyline", 1, {{0, 1}, {1, 1}, {3, 1}, {3.5, 1}, {5, 1}}, 4},
      {"periodic clamped cubic", 3, {{1, 3}, {2, 1}, {2.5, 1}, {4, 2}, {5, 3}}, 7},
      {"periodic unclamped cubic",
       3,
       {{-2, 1}, {-1, 1}, {0, 1}, {0.5, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5.5, 1}, {7, 1}},
       5},
      {"periodic cubic with a double seam", 3, {{-1, 1}, {0, 2}, {1.5, 1}, {2, 2}, {3, 1}, {4, 2}, {5.5, 1}}, 6},
      {"periodic quartic of three points",
       4,
       {{-3, 1}, {-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}},
       3},
  };
  std::vector<SampleCurve> curves;
  for (const auto& [name, degree, breaks, period] : shapes) {
    curves.push_back({name, ringCurve(degree, breaks, false, period)});
    curves.push_back({std::string("rational ") + name, ringCurve(degree, breaks, true, period)});
  }
  return curves;
}

VELMBSplineDef2D flattened(const VELMBSplineDef3D& def) {
  VELMPolygonWeight2D points;
  // These coordinates are already multiplied by the weight, hence the false flag where ringCurve,
  // with Cartesian ones, passes true.
  for (const VELMWeightPoint3D& point : def.controlPoints())
    points.add(VELMWeightPoint2D({point[0], point[1]}, point.GetWeight(), false));
  return {def.knots().Copy(), points, def.isPeriodic()};
}
