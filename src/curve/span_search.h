// The search of one piece of a curve, or of a whole B-spline curve, for the point nearest to a given one.
#pragma once

#include <velm/curve/VELMBaseCurve.h>

namespace velm::detail {

/// The parameter between `low` and `high` at which `curve` is nearest to `point`, where the distance has no other
/// minimum between them.
template <int Dim>
double footBetween(const BaseCurveOf<Dim>& curve, const PointOf<Dim>& point, double low, double high);

/// The distance up to which `point` counts as a point of the curve: a minute share of the curve's size, so that the
/// unit of length does not matter, and never less than the rounding of the coordinates. `def` must have points.
template <int Dim>
double onCurveTolerance(const BSplineDef<Dim>& def, const PointOf<Dim>& point);

/// The parameter in the domain at which `curve`, which evaluates `def`, is nearest to `point`. That is `candidate`,
/// at the cost of one evaluation, if the curve passes through the point there. The work grows with the count of knot
/// spans: a span on which no piece ever looks flat, as around a cusp or with weights of both signs, is halved up to a
/// limit (`limits::kCurveSearchHalvings`, `kCurveSearchDepth`) and gives the nearest foot found in it by then.
template <int Dim>
double nearestParam(const BaseCurveOf<Dim>& curve, const BSplineDef<Dim>& def, const PointOf<Dim>& point,
                    double candidate);

}  // namespace velm::detail
