// Three bare coordinates, for the inner steps of an evaluation.
#pragma once

#include <velm/base/VELMPoint.h>

namespace velm::detail {

/// Three coordinates and their arithmetic, which the compiler keeps in registers: the inner steps of an evaluation
/// work on these, and only their results become points.
struct Vec3 {
  double x = 0, y = 0, z = 0;

  Vec3() = default;
  Vec3(double a, double b, double c) : x(a), y(b), z(c) {}
  Vec3(const VELMPoint3D& p) : x(p[0]), y(p[1]), z(p[2]) {}  // NOLINT: converts on purpose
  operator VELMPoint3D() const { return {x, y, z}; }         // NOLINT: converts on purpose

  friend Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(const Vec3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
  /// The dot product.
  friend double operator*(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  friend double dot(const Vec3& a, const Vec3& b) { return a * b; }
  Vec3 cross(const Vec3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
  friend Vec3 cross(const Vec3& a, const Vec3& b) { return a.cross(b); }
};

}  // namespace velm::detail
