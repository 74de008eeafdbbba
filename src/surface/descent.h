// The damped descent to a foot of a point on a surface, for starts from which Newton's full steps may go astray.
#pragma once

#include <velm/spline/gk_span.h>

#include "numerics/limits.h"
#include "surface/newton.h"

namespace velm::detail {

struct SurfacePlace {
  VELMPoint2D uv;
  double distance;
};

/// Half the squared distance around one parameter pair, as a convex quadratic in the step.
class DistanceModel {
 public:
  /// Newton's where that is convex. Else Gauss and Newton's, with only the curvature that makes it steeper.
  DistanceModel(const Gk_Flat3& flat, const VELMPoint3D& target) {
    const DistanceSystem system = distanceSystem(flat, target);
    m_slope = system.slope;
    m_pure = system.pure();
    m_mixed = system.mixed();
    if (hasMinimum()) return;
    const VELMPoint2D squares = system.tangentSquares, bending = system.bending;
    m_pure = {squares[0] + std::max(bending[0], 0.0), squares[1] + std::max(bending[1], 0.0)};
    m_mixed = system.tangentProduct;
  }

  double change(const VELMPoint2D& step) const {
    return m_slope * step + (m_pure[0] * step[0] * step[0] + m_pure[1] * step[1] * step[1]) / 2 +
           m_mixed * step[0] * step[1];
  }

  /// The best step from `low` to `high`: the free minimum, or else one on a side.
  VELMPoint2D bestStep(const VELMPoint2D& low, const VELMPoint2D& high) const {
    if (hasMinimum()) {
      const VELMPoint2D step = stationaryStep(m_slope, m_pure, m_mixed, determinant());
      if (low[0] <= step[0] && step[0] <= high[0] && low[1] <= step[1] && step[1] <= high[1]) return step;
    }
    VELMPoint2D best;
    for (const int held : {0, 1})
      for (const double side : {low[held], high[held]}) {
        if (std::isinf(side)) continue;
        const int free = 1 - held;
        VELMPoint2D step;
        step[held] = side;
        if (m_pure[free] > 0)
          step[free] = std::min(std::max(-(m_slope[free] + m_mixed * side) / m_pure[free], low[free]), high[free]);
        if (change(step) < change(best)) best = step;
      }
    return best;
  }

 private:
  double determinant() const { return m_pure[0] * m_pure[1] - m_mixed * m_mixed; }
  bool hasMinimum() const {
    return m_pure[0] > 0 && determinant() > limits::kEvaluationRounding * m_pure[0] * m_pure[1];
  }

  VELMPoint2D m_slope;
  VELMPoint2D m_pure;
  double m_mixed;
};

/// Steps within `cell`, whose bounds may be infinite, each of which comes nearer to `target`. They end within `tol` of
/// it, or where the distance shows no more gain. `eval(uv, flat)` fills a record of size 3.
template <class Eval>
SurfacePlace descendToFoot(const VELMPoint3D& target, const VELMPoint2D& start, const Gk_Span& cell, double tol,
                           Eval eval) {
  constexpr int kMaxTries = 12;
  Gk_Flat3 flat(kNewtonFlatSize);
  const auto placeAt = [&](const VELMPoint2D& uv) {
    eval(uv, flat);
    return SurfacePlace{uv, flat.location().DistanceTo(target)};
  };

  SurfacePlace place = placeAt(start);
  for (int i = 0; i < limits::kNewtonSteps && place.distance > tol; ++i) {
    const DistanceModel model(flat, target);
    VELMPoint2D step = model.bestStep(cell.low() - place.uv, cell.high() - place.uv);
    const double promisedGain = -model.change(step) / place.distance;
    if (!(promisedGain > limits::kEvaluationRounding * place.distance)) break;
    // A gain below the tolerance that does not come about is lost in rounding, and no shorter step will bring it.
    const int tries = promisedGain < tol ? 1 : kMaxTries;
    SurfacePlace next = place;
    for (int k = 0; k < tries && !(next.distance < place.distance); ++k, step /= 2)
      next = placeAt(cell.stick(place.uv + step));
    if (!(next.distance < place.distance)) break;
    place = next;
  }
  return place;
}

}  // namespace velm::detail
