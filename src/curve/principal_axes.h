// The axes of an ellipse at right angles, whatever the angle between those of its definition.
#pragma once

#include <velm/base/gk_def.h>
#include <velm/curve/VELMEllipse.h>

#include <cmath>

#include "curve/turn.h"
#include "numerics/limits.h"

namespace velm::detail {

/// The multiple of `axis` that `offset` projects onto, 0 along an axis of no length.
inline double multiplesAlong(const VELMPoint3D& axis, const VELMPoint3D& offset) {
  const double square = axis.LengthSquared();
  return square == 0 ? 0 : offset * axis / square;
}

/// The ellipse center + x cos t + y sin t as center + major cos(t - phase) + minor sin(t - phase), with `major` and
/// `minor` at right angles and `major` the longer: they are the ellipse's point, and its derivative, at `phase`, where
/// the distance from the centre is greatest. x and y are conjugate semi-diameters; major x minor runs along x x y.
///
/// The phase lies in (-pi/2, pi/2]. Where the two axes are of one length and at right angles to within rounding, every
/// phase would do and rounding alone would choose one: there it is 0, and the axes are those of the definition.
struct PrincipalAxes {
  explicit PrincipalAxes(const VELMEllipseDef3D& def)
      : phase(phaseOf(def.majorAxis(), def.minorAxis())),
        major(Turn(phase).along(def.majorAxis(), def.minorAxis(), 0)),
        minor(Turn(phase).along(def.majorAxis(), def.minorAxis(), 1)) {}

  /// The angle of `offset` from the center, less the phase.
  double angleOf(const VELMPoint3D& offset) const {
    return Gk_Func::atan2(multiplesAlong(minor, offset), multiplesAlong(major, offset));
  }

  double phase;
  VELMPoint3D major;
  VELMPoint3D minor;

 private:
  // |r(t)|^2 = (x.x + y.y) / 2 + (x.x - y.y) / 2 cos 2t + x.y sin 2t, greatest at 2t = atan2(2 x.y, x.x - y.y), where
  // it exceeds the least by the length of that vector. Rounding from a few morphs leaves a circle well within the
  // bound below, and a skewed circle within it is nowhere farther than 1e-12 of its size from its axes' circle.
  static double phaseOf(const VELMPoint3D& x, const VELMPoint3D& y) {
    const double xy = 2 * (x * y), difference = x.LengthSquared() - y.LengthSquared();
    if (std::hypot(xy, difference) <= limits::kTransformRounding * (x.LengthSquared() + y.LengthSquared())) return 0;
    return 0.5 * std::atan2(xy, difference);
  }
};

}  // namespace velm::detail
