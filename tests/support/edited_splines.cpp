/*
 * Builds curves for the spline tests, among them closed ones with awkward seams and deliberately
 * malformed ones, and compares curves in two ways. Identical looks at knots and control points,
 * FollowsAround at positions along the curve.
 */
#include "support/edited_splines.h"

#include <limits>

VELMBSplinePolygon3D rowsAlong(const VELMBSplineDef3D& def) {
  VELMPolygonNetWeight3D net;
  // Column 0 is the curve shifted by (1, 2, 3) with the same weights, and column 1 is the curve
  // itself, which lets a test compare that column with the plain curve.
  for (const VELMWeightPoint3D& point : def.controlPoints())
    net.add(VELMPolygonWeight3D{{point.GetCoords() + VELMPoint3D(1, 2, 3), point.GetWeight(), true}, point});
  return {def.knots().Copy(), net, def.isPeriodic()};
}

VELMBSplineDef3D columnOf(const VELMBSplineDefPolygon3D& rows, int j) {
  return {rows.knots(), rows.controlPoints().column(j), rows.isPeriodic()};
}

std::vector<SampleCurve> closedCurves() {
  std::vector<SampleCurve> curves = sampleCurves();
  std::erase_if(curves, [](const SampleCurve& curve) { return !curve.def.isPeriodic(); });
  const Breaks uniform = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  // The domain is [1, 4]. The curve starts halfway between 0 and 2 and ends halfway between 3 and
  // -1, both at 1, but it leaves rising and arrives falling.
  curves.push_back({"unclamped with a corner at the seam", curveAlongX(2, uniform, {0, 2, 7, 3, -1}, true)});
  curves.push_back({"unequal end weights", curveAlongX(2, {{0, 2}, {1, 1}, {3, 2}}, {1, 5, -4, 1}, true)});
  // Scales the weight along with the coordinates, so the last point stays at 1 with weight 3 and
  // the ends meet in space but not in their stored values.
  curves.back().def.controlPoint(3) *= 3;
  return curves;
}

std::vector<VELMBSplineDef3D> malformedCurves() {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<VELMBSplineDef3D> curves(1);
  for (const bool periodic : {false, true}) {
    curves.push_back(curveAlongX(2, {{0, 2}, {0.7, 1}, {1, 2}}, {0, 1}, periodic));
    curves.push_back(curveAlongX(2, {{0, 2}, {2, 1}, {1, 2}}, {0, 1, 2, 3}, periodic));
    curves.push_back(curveAlongX(2, {{0, 2}, {kNaN, 1}, {1, 2}}, {0, 1, 2, 3}, periodic));
    // Four knots fit three points of degree 2, so the multiplicity 0 is the sole defect here.
    curves.push_back(curveAlongX(2, {{0, 2}, {0.7, 0}, {1, 2}}, {0, 1, 2}, periodic));
    curves.push_back(curveAlongX(0, {{0, 1}, {1, 1}}, {0, 1, 2}, periodic));
  }
  return curves;
}

testing::AssertionResult Identical(const VELMBSplineDef3D& actual, const VELMBSplineDef3D& expected) {
  if (breaksOf(actual.knots()) == breaksOf(expected.knots()) && actual.degree() == expected.degree() &&
      actual.isPeriodic() == expected.isPeriodic() &&
      actual.controlPoints().IsWithinTolerance(expected.controlPoints(), 1e-13))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << textOf([&](VELMStreamFormatter& out) {
           actual.dump(out);
           expected.dump(out);
         });
}

testing::AssertionResult FollowsAround(const VELMBSplineDef3D& piece, const VELMBSplineDef3D& closed, Gk_Domain range) {
  if (!piece.domain().isSame(range, 1e-12)) return testing::AssertionFailure() << "another domain";
  // 61 is prime, so no sample between the ends falls on a simple fraction of the range such as its
  // middle.
  constexpr int kSteps = 61;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = range.locate(static_cast<double>(i) / kSteps);
    if (auto near = Near(piece.eval(t).GetCoords(), closed.eval(closed.domain().principalParam(t)).GetCoords()); !near)
      return near << " at " << t;
  }
  return testing::AssertionSuccess();
}
