#pragma once

#include <velm/curve/VELMCurve.h>

#include <limits>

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

/// Finds where a profile comes nearest to an orbit. Of places that are equally near, the one found first stays, and
/// nothing more is searched once the profile is known to meet the orbit.
class ProfileSearch {
 public:
  /// `point` is the one whose orbit this is. The profile and the orbit must outlive the search.
  ProfileSearch(const VELMCurve3D& profile, const Orbit& orbit, const VELMPoint3D& point);

  /// Goes downhill from `start`, if that lies in `range`, without leaving it.
  void descendFrom(double start, const Gk_Domain& range);
  /// Searches the whole of `range`, if that is finite.
  void scan(const Gk_Domain& range);

  bool meetsOrbit() const { return m_best.distance <= m_tolerance; }
  /// The best parameter so far; 0 before there is one.
  double nearest() const { return m_best.t; }

 private:
  struct Sample {
    double t = 0;
    double distance = std::numeric_limits<double>::infinity();
    VELMPoint3D point;
    double speed = 0;
    double slope = 0;  ///< the first and second derivatives of half the squared distance
    double bend = 0;
  };

  Sample sampleAt(double t) const;
  bool improves(double distance) const { return distance < m_best.distance - m_tolerance; }
  void descend(const Sample& start, double low, double high);
  void subdivide(const Sample& low, const Sample& high, int depth);

  const VELMCurve3D& m_profile;
  const Orbit& m_orbit;
  double m_roundoff;
  double m_tolerance;
  int m_cutsLeft = 0;
  Sample m_best;
};

}  // namespace velm::detail
