// The distance from points to a curve, found without the library's inversion.
#pragma once

#include <velm/base/gk_domain.h>

#include <functional>
#include <vector>

/// The nearest of many samples of `at` over `domain`, then a golden search between its neighbours. The samples must be
/// dense enough that the nearest one lies beside the nearest point.
template <class Point>
class NearestDistance {
 public:
  NearestDistance(std::function<Point(double)> at, const Gk_Domain& domain, int samples = 4000)
      : m_at(std::move(at)), m_domain(domain), m_count(samples) {
    for (int k = 0; k <= m_count; ++k) m_samples.push_back(m_at(m_domain.locate(1.0 * k / m_count)));
  }

  double operator()(const Point& point) const {
    int k = 0;
    for (int i = 1; i <= m_count; ++i)
      if ((m_samples[i] - point).LengthSquared() < (m_samples[k] - point).LengthSquared()) k = i;
    const auto distance = [&](double t) { return point.DistanceTo(m_at(m_domain.stick(t))); };
    double a = m_domain.locate((k - 1.0) / m_count), b = m_domain.locate((k + 1.0) / m_count);
    for (int i = 0; i < 50; ++i) {
      const double x1 = a + (b - a) * 0.382, x2 = a + (b - a) * 0.618;
      if (distance(x1) < distance(x2))
        b = x2;
      else
        a = x1;
    }
    return std::min(distance(a), point.DistanceTo(m_samples[k]));
  }

 private:
  std::function<Point(double)> m_at;
  Gk_Domain m_domain;
  int m_count;
  std::vector<Point> m_samples;
};
