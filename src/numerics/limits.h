// The tolerances and work limits of the library's numerics, each named once, with one meaning.
//
// A tolerance here is relative unless its name says otherwise; its comment says relative to what. A work limit is a
// `WorkLimit`: at least so much, plus so much for each element of the input, and its comment says what a unit and an
// element are. The base library's `Gk_Def` tolerances (`FuzzPos`, `FuzzReal`, ...) stay where a host may set them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "numerics/budget.h"

namespace velm::detail::limits {

/// Relative rounding of one double.
inline constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

}  // namespace velm::detail::limits

// Refinement of sampled approximations (numerics/refinement.h): offset nets, fits of curves, non-rational forms.
namespace velm::detail::limits {

/// A refinement's checks, at the few places where the error of its interpolation peaks, ask for this share of the
/// tolerance, so that the places between them keep within it; the denser confirmation asks for the whole of it.
inline constexpr double kCheckShare = 0.5;
/// How much longer than a neighbour a step between samples may be once cut.
inline constexpr double kMostStepRatio = 4;
/// The most parts that one round cuts a step into.
inline constexpr int kMostParts = 16;
/// A refinement counts as stalled once it has taken this many rounds, or grown to this many times as many samples,
/// without halving its greatest error.
inline constexpr int kMostStillRounds = 64;
inline constexpr double kMostStillGrowth = 16;

/// An offset's net: the most samples along a direction, and in all.
inline constexpr std::size_t kMostOffsetSamplesAlong = 1025;
inline constexpr std::size_t kMostOffsetSamples = std::size_t{1} << 16;
/// The offset's net: evaluations of the offset's point over a bicubic reference, a sample with its derivatives counting
/// as four; the samples are the elements.
inline constexpr WorkLimit kOffsetNetWork{std::int64_t{1} << 19, 0};
/// A rational net's plain stand-in: the most samples along a direction, and in all.
inline constexpr std::size_t kMostPlainNetSamplesAlong = 2049;
inline constexpr std::size_t kMostPlainNetSamples = std::size_t{1} << 18;
/// A rational net's plain stand-in: evaluations of the net's point, a sample counting as four, plus some for each
/// control point.
inline constexpr WorkLimit kPlainNetWork{std::int64_t{1} << 22, 4096};

}  // namespace velm::detail::limits

// Fits of curves through samples of a trace (poly/cubic_fit.h): a curve on a surface, the plain stand-in of a
// rational curve. The elements are the samples that a fit starts from.
namespace velm::detail::limits {

/// The most samples that a fit may take, for each that it starts from: on a surface, on two nets (where each sample
/// walks to the nearest point of the other side), and for a rational curve.
inline constexpr std::size_t kMostFitSamplesPerFirst = 1024;
inline constexpr std::size_t kMostMeanFitSamplesPerFirst = 64;
/// The work of a fit: looks at distinct points of the trace, a look at eight points of the fit counting as one. On two
/// nets, every point that either net evaluates counts, the walks to the nearest point included.
inline constexpr WorkLimit kCurveOnSurfaceFitWork{0, 5000};
inline constexpr WorkLimit kCurveOnTwoNetsFitWork{0, 4000};
inline constexpr WorkLimit kRationalCurveFitWork{0, 50 * 1024};

}  // namespace velm::detail::limits
