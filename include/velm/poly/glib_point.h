#pragma once

#include <velm/base/VELMPoint.h>
#include <velm/export.h>

#include <span>
#include <vector>

/// A point or vector of any dimension. Copies are deep, and a negative dimension stands for 0.
///
/// Operands of different dimensions are reported. They then meet in the coordinates that both have, and the result
/// has the dimension of the left one.
class VELM_GEOMETRY_API GLIB_Point {
 public:
  GLIB_Point() = default;
  /// The origin.
  explicit GLIB_Point(int dim);
  GLIB_Point(int dim, const double* values);
  GLIB_Point(const VELMPoint2D& point) : m_Coords{point[0], point[1]} {}
  GLIB_Point(const VELMPoint3D& point) : m_Coords{point[0], point[1], point[2]} {}

  int GetDim() const { return static_cast<int>(m_Coords.size()); }
  /// Makes this the origin of that dimension.
  void setDim(int dim) { *this = GLIB_Point(dim); }
  std::span<double> coords() { return m_Coords; }
  std::span<const double> coords() const { return m_Coords; }
  /// A coordinate that does not exist is reported; it reads as 0, and what is written to it is lost.
  double& operator[](int i);
  double operator[](int i) const;

  /// The origin unless the dimension is 2.
  VELMPoint2D getGkPt2() const;
  /// The origin unless the dimension is 3.
  VELMPoint3D getGkPt3() const;

  double Length() const;
  /// Scales this point to length 1; zero stays zero.
  void Normalize();

  GLIB_Point& operator+=(const GLIB_Point& other);
  GLIB_Point& operator-=(const GLIB_Point& other);
  GLIB_Point operator+(const GLIB_Point& other) const;
  GLIB_Point operator-(const GLIB_Point& other) const;
  GLIB_Point operator*(double factor) const;
  GLIB_Point operator/(double divisor) const;
  /// The dot product.
  double operator*(const GLIB_Point& other) const;
  static GLIB_Point VectorProduct(const GLIB_Point& a, const GLIB_Point& b);

  /// Whether the distance is at most 1e-6, whatever the tolerances are.
  bool operator==(const GLIB_Point& other) const;
  bool operator!=(const GLIB_Point& other) const { return !(*this == other); }

 private:
  GLIB_Point& addMultiple(double factor, const GLIB_Point& other, int line);

  std::vector<double> m_Coords;
};

inline GLIB_Point operator*(double factor, const GLIB_Point& point) { return point * factor; }

/// Writes each coordinate with a tab after it.
VELM_GEOMETRY_API VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const GLIB_Point& point);
