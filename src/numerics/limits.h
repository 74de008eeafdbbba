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

// The inversion of an offset surface.
namespace velm::detail::limits {

/// How near to the nearest foot the answer of an offset's inversion comes, as a share of the offset's size; the
/// rounding of the point's coordinates comes on top.
inline constexpr double kOffsetFootShare = 1e-9;
/// The search of an offset's cells for the nearest foot. A unit is one evaluation of the offset's point over a bicubic
/// reference, and one over a reference of higher degree counts as several; an element is one of the cells that the
/// search starts from, between the reference's knots, seams and apex.
inline constexpr WorkLimit kOffsetInversionWork{1 << 16, 1 << 6};

}  // namespace velm::detail::limits
