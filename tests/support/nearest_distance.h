// The distance from points to a curve, found without the library's inversion.
#pragma once

#include <velm/base/gk_domain.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

/// The samples of `at` over `domain` that are nearer than their neighbours, each followed by a golden search between
/// its neighbours. The samples must be dense enough that one of them lies beside the nearest point.
template <class Point>
class NearestDistance {
 public:
  NearestDistance(std::function<Point(double)> at, const Gk_Domain& domain, int samples = 4000)
      : m_at(std::move(at)), m_domain(domain), m_count(samples) {
    for (int k = 0; k <= m_count; ++k) m_samples.push_back(m_at(m_domain.locate(1.0 * k / m_count)));
  }

  double operator()(const Point& point) const {
    std::vector<double> squared(m_samples.size());
    for (std::size_t i = 0; i < squared.size(); ++i) squared[i] = (m_samples[i] - point).LengthSquared();
    const auto distance = [&](double t) { return point.DistanceTo(m_at(m_domain.stick(t))); };
    // Every sample nearer than its neighbours may lie beside the nearest point, where the curve comes back near
    // itself; each is searched between its neighbours, a bracket kept inside the domain, beyond whose ends the
    // distance is flat and would mislead the search.
    double nearest = INFINITY;
    for (int k = 0; k <= m_count; ++k) {
      if ((k > 0 && squared[k - 1] < squared[k]) || (k < m_count && squared[k + 1] < squared[k])) continue;
      double a = m_domain.locate(std::max(k - 1, 0) * 1.0 / m_count);
      double b = m_domain.locate(std::min(k + 1, m_count) * 1.0 / m_count);
      for (int i = 0; i < 50; ++i) {
        const double x1 = a + (b - a) * 0.382, x2 = a + (b - a) * 0.618;
        if (distance(x1) < distance(x2))
          b = x2;
        else
          a = x1;
      }
      nearest = std::min({nearest, distance(a), std::sqrt(squared[k])});
    }
    return nearest;
  }

 private:
  std::function<Point(double)> m_at;
  Gk_Domain m_domain;
  int m_count;
  std::vector<Point> m_samples;
};
