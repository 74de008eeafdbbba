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

/// The k-th derivative of basis function i of that degree, by the recursion worked from degree 0 up.
inline long double basis(const Knots& u, int i, int degree, long double t, int k = 0) {
  if (k > degree) return 0;
  const auto share = [&](int j, int d) { return u[j + d] > u[j] ? 1 / (u[j + d] - u[j]) : 0.0L; };
  // row[m] is function i + m of the degree reached so far.
  std::vector<long double> row(degree + 1);
  for (int m = 0; m <= degree; ++m) row[m] = u[i + m] <= t && t < u[i + m + 1] ? 1 : 0;
  for (int d = 1; d <= degree - k; ++d)
    for (int m = 0; m + d <= degree; ++m)
      row[m] = (t - u[i + m]) * share(i + m, d) * row[m] + (u[i + m + d + 1] - t) * share(i + m + 1, d) * row[m + 1];
  for (int d = degree - k + 1; d <= degree; ++d)
    for (int m = 0; m + d <= degree; ++m) row[m] = d * (share(i + m, d) * row[m] - share(i + m + 1, d) * row[m + 1]);
  return row[0];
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
