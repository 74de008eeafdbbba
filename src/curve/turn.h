#pragma once

#include <velm/base/VELMPoint.h>

#include <cmath>

namespace velm::detail {

/// x a + y b, written out by coordinates, which spares the temporaries of the vector arithmetic.
inline VELMPoint3D combine(const VELMPoint3D& x, double a, const VELMPoint3D& y, double b) {
  return {x[0] * a + y[0] * b, x[1] * a + y[1] * b, x[2] * a + y[2] * b};
}

/// x a, the same way.
inline VELMPoint3D scaled(const VELMPoint3D& x, double a) { return {x[0] * a, x[1] * a, x[2] * a}; }

/// origin + x a + y b, the same way.
inline VELMPoint3D combine(const VELMPoint3D& origin, const VELMPoint3D& x, double a, const VELMPoint3D& y, double b) {
  return {origin[0] + x[0] * a + y[0] * b, origin[1] + x[1] * a + y[1] * b, origin[2] + x[2] * a + y[2] * b};
}

/// (p - q) . d, the same way.
inline double dotOfDifference(const VELMPoint3D& p, const VELMPoint3D& q, const VELMPoint3D& d) {
  return (p[0] - q[0]) * d[0] + (p[1] - q[1]) * d[1] + (p[2] - q[2]) * d[2];
}

/// An angle t, as the motion x cos t + y sin t and its derivatives, each a quarter turn ahead of the one before.
class Turn {
 public:
  explicit Turn(double angle) : m_cosine(std::cos(angle)), m_sine(std::sin(angle)) {}

  VELMPoint3D along(const VELMPoint3D& x, const VELMPoint3D& y, int order) const {
    const double cosines[] = {m_cosine, -m_sine, -m_cosine, m_sine};
    return combine(x, cosines[order % 4], y, cosines[(order + 3) % 4]);
  }

 private:
  double m_cosine;
  double m_sine;
};

}  // namespace velm::detail
