// B-spline surfaces of every form that real files hold, and the tests' way to compare them.
#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

#include "support/sample_curves.h"

struct SampleNet {
  std::string name;
  VELMBSplineNetDef3D def;
};

/// Fresh definitions of size about 20, none of which crosses itself: clamped, unclamped and periodic in both forms in
/// either direction, with poles, rational or not, of degrees 1 to 12, with uneven knots and multiple ones. The weights
/// of a rational one are no product of u and v weights.
std::vector<SampleNet> sampleNets();
/// The one of that name, which must exist.
VELMBSplineNetDef3D sampleNet(const std::string& name);

/// The Cartesian point of a definition or of a surface object.
template <class Surface>
VELMPoint3D surfacePoint(const Surface& surface, const VELMPoint2D& uv) {
  if constexpr (requires { surface.eval(uv).GetCoords(); })
    return surface.eval(uv).GetCoords();
  else
    return surface.eval(uv, nullptr);
}

/// Whether the definition `actual` has the Cartesian points of `expected` over `range`.
template <class Expected>
testing::AssertionResult SameSurface(const VELMBSplineNetDef3D& actual, const Expected& expected, double tol,
                                     const Gk_Span& range) {
  const Gk_Span span = actual.span();
  if (!span.uDomain().isContained(range.uDomain(), 1e-9) || !span.vDomain().isContained(range.vDomain(), 1e-9))
    return testing::AssertionFailure() << "the span falls short";
  constexpr double kSteps = 17;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const VELMPoint2D uv(range.uDomain().locate(i / kSteps), range.vDomain().locate(j / kSteps));
      if (auto near = Near(surfacePoint(actual, uv), surfacePoint(expected, uv), tol); !near)
        return near << " at " << uv[0] << ", " << uv[1];
    }
  }
  return testing::AssertionSuccess();
}

/// The same over the whole span of `expected`.
inline testing::AssertionResult SameSurface(const VELMBSplineNetDef3D& actual, const VELMBSplineNetDef3D& expected,
                                            double tol) {
  return SameSurface(actual, expected, tol, expected.span());
}
