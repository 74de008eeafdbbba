#pragma once

#include <velm/curve/VELMCurve.h>

namespace velm::detail {

/// The path of a point under the motion that makes a surface of a profile: a circle about the axis of a spin, a line
/// along the direction of a sweep. The surface comes as near to the point as the profile comes to the point's orbit,
/// so inversion is a search in one parameter.
class Orbit {
 public:
  struct Foot {
    VELMPoint3D point;
    VELMPoint3D tangent;  ///< of unit length
    double gain = 1;      ///< how far the foot moves for a unit step of the given point along the tangent
  };

  /// The point of the orbit nearest to `point`.
  virtual Foot footOf(const VELMPoint3D& point) const = 0;

 protected:
  ~Orbit() = default;
};

/// The parameter at which `profile` comes nearest to the orbit of `point`. The range `first` is searched before `rest`,
/// and wins a tie; either may be unbounded, and is then not scanned. From an end of an open profile, the answer may go
/// on to a nearer foot on the extrapolated curve.
///
/// The search takes several samples in each knot span of a range that it scans, and its further work grows with the
/// count of the profile's knot spans, never with their values (`limits::kProfileSearchSteps`, `kProfileSearchDepth`).
/// Where it reaches that limit, the nearest place found so far is the answer.
double nearestOnProfile(const VELMCurve3D& profile, const Orbit& orbit, const VELMPoint3D& point,
                        const Gk_Domain& first, const Gk_Domain& rest);

}  // namespace velm::detail
