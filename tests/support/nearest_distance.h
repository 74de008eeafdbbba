// The distance from points to a curve, found without the library's inversion.
#pragma once

#include <velm/base/gk_domain.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

/// The samples of `at` over `domain` that are nearer than their neighbours, each followed by a golden search between
/// its neighbours. The samples must be dense enough that one of them lies beside the nearest point. Points within a
/// step between samples of the curve look only at the samples in the cells of a grid around them.
template <class Point>
class NearestDistance {
 public:
  NearestDistance(std::function<Point(double)> at, const Gk_Domain& domain, int samples = 4000)
      : m_at(std::move(at)), m_domain(domain), m_count(samples) {
    for (int k = 0; k <= m_count; ++k) m_samples.push_back(m_at(m_domain.locate(1.0 * k / m_count)));
    for (int k = 0; k < m_count; ++k) m_step = std::max(m_step, m_samples[k].DistanceTo(m_samples[k + 1]));
    m_cell = 2 * m_step;
    if (m_cell > 0 && std::isfinite(m_cell))
      for (int k = 0; k <= m_count; ++k) m_grid[keyOf(cellOf(m_samples[k]))].push_back(k);
  }

  double operator()(const Point& point) const {
    const auto squared = [&](int k) { return (m_samples[k] - point).LengthSquared(); };
    const auto distance = [&](double t) { return point.DistanceTo(m_at(m_domain.stick(t))); };
    // Every sample nearer than its neighbours may lie beside the nearest point, where the curve comes back near
    // itself; each is searched between its neighbours, a bracket kept inside the domain, beyond whose ends the
    // distance is flat and would mislead the search.
    const auto searched = [&](int k, double nearest) {
      if ((k > 0 && squared(k - 1) < squared(k)) || (k < m_count && squared(k + 1) < squared(k))) return nearest;
      double a = m_domain.locate(std::max(k - 1, 0) * 1.0 / m_count);
      double b = m_domain.locate(std::min(k + 1, m_count) * 1.0 / m_count);
      for (int i = 0; i < 50; ++i) {
        const double x1 = a + (b - a) * 0.382, x2 = a + (b - a) * 0.618;
        if (distance(x1) < distance(x2))
          b = x2;
        else
          a = x1;
      }
      return std::min({nearest, distance(a), std::sqrt(squared(k))});
    };
    // A point within a step of the curve has a sample beside its nearest point within two steps, in the cells
    // around its own.
    if (!m_grid.empty()) {
      const std::array<std::int64_t, 2> cell = cellOf(point);
      double nearest = INFINITY;
      for (std::int64_t i = -1; i <= 1; ++i)
        for (std::int64_t j = -1; j <= 1; ++j)
          if (const auto found = m_grid.find(keyOf({cell[0] + i, cell[1] + j})); found != m_grid.end())
            for (const int k : found->second) nearest = searched(k, nearest);
      if (nearest <= m_step) return nearest;
    }
    double nearest = INFINITY;
    for (int k = 0; k <= m_count; ++k) nearest = searched(k, nearest);
    return nearest;
  }

 private:
  // Cells of the first two coordinates, which every point has: a sample near in space is near in them.
  std::array<std::int64_t, 2> cellOf(const Point& point) const {
    std::array<std::int64_t, 2> cell{};
    for (int c = 0; c < 2; ++c) {
      const double at = std::floor(point[c] / m_cell);
      cell[c] = std::isfinite(at) && std::abs(at) < 1e15 ? static_cast<std::int64_t>(at) : 0;
    }
    return cell;
  }
  static std::uint64_t keyOf(const std::array<std::int64_t, 2>& cell) {
    std::uint64_t key = 0;
    for (const std::int64_t c : cell) key = key * 1000003u + static_cast<std::uint64_t>(c);
    return key;
  }

  std::function<Point(double)> m_at;
  Gk_Domain m_domain;
  int m_count;
  std::vector<Point> m_samples;
  double m_step = 0, m_cell = 0;
  std::unordered_map<std::uint64_t, std::vector<int>> m_grid;
};
