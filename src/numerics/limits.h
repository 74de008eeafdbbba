// The tolerances and work limits of the library's numerics, each named once, with one meaning.
//
// A tolerance here is relative unless its name says otherwise; its comment says relative to what. A work limit is a
// `WorkLimit`: at least so much, plus so much for each element of the input, and its comment says what a unit and an
// element are. The base library's `Gk_Def` tolerances (`FuzzPos`, `FuzzReal`, ...) stay where a host may set them.
#pragma once

#include <limits>

#include "numerics/budget.h"

namespace velm::detail::limits {

/// Relative rounding of one double.
inline constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Knot removal.

/// The samples of the shape that a sweep removing every extra knot may take, where the bound of a removal's solution
/// does not settle it. A unit is one sample; the elements are the samples of every stretch of the spline as given,
/// 3 p + 4 for each control entry of degree p. Past the limit the copies that would need samples stay.
inline constexpr WorkLimit kKnotSweepSamples{.least = 65536, .perElement = 8};

/// How far inside its tolerance a removal's sampled movement must stay, since the samples may just miss the farthest
/// place of the shape.
inline constexpr double kKnotRemovalSampledShare = 0.99;

/// The rounding that a curve of degree p keeps from a way to power basis and back, as a distance: that of its
/// coordinates, which reach `reach` from 0, and that of the conversions between power coefficients and Bezier points,
/// which sum binomial terms that grow as 2^p, on a curve whose control points span `extent`.
inline constexpr double powerBasisRounding(int degree, double reach, double extent) {
  double growth = 1;
  for (int k = 0; k < degree; ++k) growth *= 2;
  return 16 * kEpsilon * (reach + growth * extent);
}

}  // namespace velm::detail::limits
