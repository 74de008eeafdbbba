// An evaluator of B-splines that shares nothing with the library's: the textbook recursion over the full knot
// vector, in long double, on the half-open interval that holds the parameter.
#pragma once

#include <velm/spline/VELMBSplineDef.h>

#include <array>
#include <vector>

namespace exact {

using Knots = std::vector<long double>;
/// Homogeneous, weight last.
using Point4 = std::array<long double, 4>;

inline Knots knotsOf(const Gk_Partition& partition) {
  const VELMDynamicArray<double> list = partition.knotList(true);
  return {list.begin(), list.end()};
}

/// The k-th derivative of basis function i of that degree.
inline long double basis(const Knots& u, int i, int degree, long double t, int k = 0) {
  if (degree == 0) return k == 0 && u[i] <= t && t < u[i + 1] ? 1 : 0;
  const auto share = [&](int j) { return u[j + degree] > u[j] ? 1 / (u[j + degree] - u[j]) : 0.0L; };
  if (k > 0)
    return degree *
           (share(i) * basis(u, i, degree - 1, t, k - 1) - share(i + 1) * basis(u, i + 1, degree - 1, t, k - 1));
  return (t - u[i]) * share(i) * basis(u, i, degree - 1, t) +
         (u[i + degree + 1] - t) * share(i + 1) * basis(u, i + 1, degree - 1, t);
}

inline Point4 homogeneous(const VELMWeightPoint3D& point) { return {point[0], point[1], point[2], point[3]}; }

/// The k-th homogeneous derivative of a curve whose points are given homogeneous.
inline Point4 curve(const Knots& u, int degree, const std::vector<Point4>& points, long double t, int k) {
  Point4 sum{};
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const long double factor = basis(u, i, degree, t, k);
    if (factor != 0)
      for (int c = 0; c < 4; ++c) sum[c] += factor * points[i][c];
  }
  return sum;
}

inline std::vector<Point4> pointsOf(const VELMBSplineDef3D& def) {
  std::vector<Point4> points;
  for (const VELMWeightPoint3D& point : def.controlPoints()) points.push_back(homogeneous(point));
  return points;
}

/// The Cartesian point and first derivative from a homogeneous point and its derivative.
inline VELMPoint3D position(const Point4& a) {
  return VELMPoint3D(static_cast<double>(a[0] / a[3]), static_cast<double>(a[1] / a[3]),
                     static_cast<double>(a[2] / a[3]));
}
inline VELMPoint3D tangent(const Point4& a, const Point4& da) {
  const auto c = [&](int i) { return static_cast<double>((da[i] - da[3] * a[i] / a[3]) / a[3]); };
  return VELMPoint3D(c(0), c(1), c(2));
}

}  // namespace exact
