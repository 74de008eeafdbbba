// The tolerances and work limits of the library's numerics, each named once, with one meaning.
//
// A tolerance here is relative unless its name says otherwise; its comment says relative to what. A work limit is a
// `WorkLimit`: at least so much, plus so much for each element of the input, and its comment says what a unit and an
// element are. A depth or a count of steps that bounds one loop, whatever the input, is a plain number. The base
// library's `Gk_Def` tolerances (`FuzzPos`, `FuzzReal`, ...) stay where a host may set them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "numerics/budget.h"

namespace velm::detail::limits {

// Rounding.

/// Relative rounding of one double.
inline constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
/// The share of a coordinate, a length or a parameter that the rounding of an evaluation of a curve or a surface may
/// change, with its many sums and products: within this, two values are alike to the evaluation, and a step changes
/// nothing that it can show.
inline constexpr double kEvaluationRounding = 16 * kEpsilon;
/// The share of a value that the rounding of a few sums and products may change, as in a point worked out from
/// another's coordinates: less than an evaluation leaves.
inline constexpr double kArithmeticRounding = 4 * kEpsilon;
/// The share of a length, or of its square, that the rounding of a few transforms may leave where they should keep it:
/// between the two axes of a circle that was turned and scaled, say.
inline constexpr double kTransformRounding = 1e3 * kEpsilon;
/// The share of a control point's size by which the copies of one point that two cuts of one spline give may differ.
inline constexpr double kCutRounding = 1e-13;

// Shapes and places.

/// The departure (a sine, a share of a length or of its square) within which a shape counts as the special one that it
/// is next to, whose closed form then serves: axes at right angles, a round circle, a profile in a plane through an
/// axis, a sweep along a normal. Far below any tolerance of a model, and far above the rounding of a transform.
inline constexpr double kSpecialShape = 1e-12;
/// The share of a curve's size within which a point counts as one of the curve's, which its inversion then gives back
/// at once.
inline constexpr double kOnCurveShare = 1e-9;

// Work.

/// The steps of Newton's method from one start towards a foot on a curve or a surface.
inline constexpr int kNewtonSteps = 50;
/// The steps of Newton's method inside a bracket that halving keeps closing, as the foot of a point on a piece of a
/// curve, or the nearest place of a profile to an orbit, is found.
inline constexpr int kBracketedSteps = 64;

/// The search of a B-spline curve's knot spans for the nearest foot: a unit is the halving of a piece of a span, an
/// element a knot span, each of which is searched on a budget of its own.
inline constexpr WorkLimit kCurveSearchHalvings{0, 2000};
/// How often that search may halve one piece of a span: the depth of the search.
inline constexpr int kCurveSearchDepth = 40;

/// The search of a profile for its nearest place to the orbit of a point, as a spun or swept surface inverts: a unit
/// is an evaluation of the profile beyond the samples that the search starts from, an element a knot span of the
/// profile (one for a profile without knots).
inline constexpr WorkLimit kProfileSearchSteps{8192, 16};
/// How often that search may halve the stretch between two of its samples: the depth of the search.
inline constexpr int kProfileSearchDepth = 48;

/// The search of a B-spline net's knot spans for a nearer foot: a unit is the cut of one cell out of a span, an element
/// a control point.
inline constexpr WorkLimit kNetSearchCuts{2048, 1};
/// The same search: a unit is an evaluation of the net in a descent, an element a control point.
inline constexpr WorkLimit kNetSearchEvaluations{4096, 1};
/// How often that search may halve one knot span on the way to one cell: the depth of the search.
inline constexpr int kNetSearchDepth = 12;

// Knot removal.

/// The work of the samples of the shape that a sweep removing every extra knot may take, where the bound of a
/// removal's solution does not settle it. A unit is one copy or blend of one point in an evaluation, so that a sample,
/// which evaluates two splines, of an entry of n points at degree p costs n (p + 1) (p + 2); the elements are the
/// units of one sample for each control entry. Past the limit the copies that would need more stay.
inline constexpr WorkLimit kKnotSweepWork{.least = 1 << 22, .perElement = 1};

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
/// The offset's net: a unit is an evaluation of the offset's point over a bicubic reference (a sample with its
/// derivatives counts as four, and a reference of higher degree or an offset of an offset as more), an element a
/// control point of a B-spline reference; other references have none.
inline constexpr WorkLimit kOffsetNetWork{std::int64_t{3} << 16, 16};
/// A rational net's plain stand-in: the most samples along a direction, and in all.
inline constexpr std::size_t kMostPlainNetSamplesAlong = 1025;
inline constexpr std::size_t kMostPlainNetSamples = std::size_t{1} << 16;
/// A rational net's plain stand-in: a unit is an evaluation of a bicubic net's point (a net of higher degrees counts
/// its control points against a bicubic's 16), a sample with its derivatives counting as four; an element a control
/// point.
inline constexpr WorkLimit kPlainNetWork{std::int64_t{1} << 19, 128};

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
inline constexpr WorkLimit kRationalCurveFitWork{0, std::int64_t{50} * 1024};

}  // namespace velm::detail::limits

// The inversion of an offset surface.
namespace velm::detail::limits {

/// How near to the nearest foot the answer of an offset's inversion comes, as a share of the offset's size; the
/// rounding of the point's coordinates comes on top.
inline constexpr double kOffsetFootShare = 1e-9;
/// The search of an offset's cells for the nearest foot. A unit is one evaluation of the offset's point over a bicubic
/// reference, and one over a reference of higher degree counts as several; an element is one of the cells that the
/// search starts from, between the reference's knots, seams and apex.
inline constexpr WorkLimit kOffsetInversionWork{1 << 17, 1 << 6};

}  // namespace velm::detail::limits
