// B-spline curves of every form that real files hold, and the tests' ways to make and compare them.
#pragma once

#include <velm/spline/VELMBSplineDef.h>

#include <utility>

#include "support/support.h"

using Breaks = std::vector<std::pair<double, int>>;

Gk_Partition partitionOf(int degree, const Breaks& breaks);
Breaks breaksOf(const Gk_Partition& partition);

/// A curve along the x axis with these control values and weights of 1.
VELMBSplineDef3D curveAlongX(int degree, const Breaks& breaks, const std::vector<double>& xs, bool periodic = false);

struct SampleCurve {
  std::string name;
  VELMBSplineDef3D def;
};

/// Fresh definitions of size about 10, none of which crosses itself: clamped, unclamped, periodic in both forms,
/// rational or not, of degrees 1 to 12, with uneven knots and multiple ones.
std::vector<SampleCurve> sampleCurves();

/// The definition's shadow in the xy plane.
VELMBSplineDef2D flattened(const VELMBSplineDef3D& def);

/// Whether both have the same Cartesian points over `range`, or by default over the domain of `expected`.
template <class Actual, class Expected>
testing::AssertionResult SameCurve(const Actual& actual, const Expected& expected, double tol, Gk_Domain range = {}) {
  if (!range.isBounded()) range = expected.domain();
  if (!actual.domain().isContained(range, 1e-9)) return testing::AssertionFailure() << "the domain falls short";
  constexpr int kSteps = 61;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = range.locate(static_cast<double>(i) / kSteps);
    if (auto near = Near(actual.eval(t).GetCoords(), expected.eval(t).GetCoords(), tol); !near)
      return near << " at " << t;
  }
  return testing::AssertionSuccess();
}
