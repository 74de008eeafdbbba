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

}  // namespace velm::detail::limits
