// The distance from a point to a surface, found without the library's inversion.
#pragma once

#include <velm/surface/gk_basesurf.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

/// How hard the brute force looks: the steps of its grid in each direction, how many of the grid's nearest places it
/// follows, how many moves each may make, how fine its steps become as a share of the grid's, and whether each ends
/// with the surface's plain Newton's method.
struct BruteSearch {
  int steps = 40;
  int starts = 3;
  int mostMoves = std::numeric_limits<int>::max();
  double finest = 1e-11;
  bool newton = false;
};

/// The distance from `point` to `surface` over `span`: the nearest places of a dense grid, each followed by a search
/// that halves its steps. Every place it tries lies on the surface, so it is never below the truth.
inline double bruteSurfaceDistance(const Gk_BaseSurface3& surface, const Gk_Span& span, const VELMPoint3D& point,
                                   const BruteSearch& how = {}) {
  const VELMPoint2D step(span.uDomain().length() / how.steps, span.vDomain().length() / how.steps);
  const auto distance = [&](const VELMPoint2D& uv) { return surface.eval(span.stick(uv)).DistanceTo(point); };
  std::vector<std::pair<double, VELMPoint2D>> grid;
  for (int i = 0; i <= how.steps; ++i)
    for (int j = 0; j <= how.steps; ++j) {
      const VELMPoint2D uv(span.uDomain().locate(1.0 * i / how.steps), span.vDomain().locate(1.0 * j / how.steps));
      grid.emplace_back(distance(uv), uv);
    }
  const auto starts = std::min<std::ptrdiff_t>(how.starts, static_cast<std::ptrdiff_t>(grid.size()));
  std::partial_sort(grid.begin(), grid.begin() + starts, grid.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  double nearest = grid[0].first;
  for (std::ptrdiff_t k = 0; k < starts; ++k) {
    auto [best, uv] = grid[k];
    VELMPoint2D reach = step;
    for (int moves = 0; moves < how.mostMoves && reach[0] + reach[1] > how.finest * (step[0] + step[1]) * how.steps;
         ++moves) {
      bool moved = false;
      for (const double du : {-1.0, 0.0, 1.0})
        for (const double dv : {-1.0, 0.0, 1.0}) {
          const VELMPoint2D next = span.stick(uv + VELMPoint2D(du * reach[0], dv * reach[1]));
          if (const double there = distance(next); there < best) best = there, uv = next, moved = true;
        }
      if (!moved) reach /= 2;
    }
    if (how.newton) {
      const VELMPoint2D polished = surface.invertNewton(point, nullptr, uv);
      if (polished.IsFinite() && span.stick(polished).DistanceTo(polished) == 0)
        best = std::min(best, distance(polished));
    }
    nearest = std::min(nearest, best);
  }
  return nearest;
}
