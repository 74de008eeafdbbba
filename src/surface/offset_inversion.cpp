// The inversion of an offset surface.
#include <velm/surface/gk_offsetsurface.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "surface/flat_filling.h"
#include "surface/offset_ground.h"

using namespace velm::detail;

namespace {

/// The grid of starts for the inversion of a point that the ground's feet do not reach, and how many are tried.
constexpr int kSeedSteps = 33;
constexpr int kSeedsTried = 6;
/// At most this many of the ground's knots in each direction add a line to that grid. Where the ground's spans meet,
/// its curvature may jump, and a short piece of the offset turn over, narrower than the grid's steps.
constexpr std::size_t kKnotLines = 64;
/// Between two steps of that grid over which the offset runs this many times as far as the ground, the step is halved,
/// at most this many times over, and for at most this many places in all.
constexpr double kFastRun = 2;
constexpr double kSharpTurn = 0.3;
constexpr int kHalvingDepth = 8;
constexpr std::size_t kHalvings = 2048;

/// point in the offset's parameters.
std::vector<VELMPoint2D> gridStarts(const Gk_OffsetSurface3& offset, const Gk_Surface3& reference, const Ground& ground,
                                    const VELMPoint3D& point, const Gk_Span& spread, const VELMPoint2D& groundFoot) {
  // Three sets of starts, each of which gives its nearest few: a grid of even steps over the bounded directions,
  // through the ground's foot across an unbounded one; the middles of those of its steps that are halved, below; and
  // the grid's lines crossed with the ground's knots, where a piece of the offset may be narrower than a step.
  const std::array<std::vector<double>, 2> knots = ground.knotLines();
  std::array<std::vector<double>, 2> steps, knotsIn;
  for (int d = 0; d < 2; ++d) {
    const Gk_Domain& range = d == 0 ? spread.uDomain() : spread.vDomain();
    if (!range.isFinite()) {
      steps[d] = {groundFoot[d]};
      continue;
    }
    for (int i = 0; i < kSeedSteps; ++i) steps[d].push_back(range.locate(static_cast<double>(i) / (kSeedSteps - 1)));
    std::vector<double> inside;
    for (const double knot : knots[d])
      if (range.isContained(knot, 0)) inside.push_back(knot);
    const std::size_t every = (inside.size() + kKnotLines - 1) / kKnotLines;
    for (std::size_t k = 0; k < inside.size(); k += every) knotsIn[d].push_back(inside[k]);
  }
  // Across an unbounded direction, a start moves to where the tangent of that direction there passes nearest to
  // the point: the ground's foot may lie far along it from the point's own place.
  const std::array<bool, 2> endless{!spread.uDomain().isFinite(), !spread.vDomain().isFinite()};
  std::vector<SurfacePlace> seeds;
  const auto seed = [&](double u, double v) {
    VELMPoint2D uv(u, v);
    if (endless[0] != endless[1]) {
      Gk_Flat3 tangents(2);
      const VELMPoint3D gap = point - offset.eval(uv, &tangents);
      const int along = endless[0] ? 0 : 1;
      const VELMPoint3D tangent = along == 0 ? tangents.uDeriv() : tangents.vDeriv();
      if (const double square = tangent * tangent; square > 0) uv[along] += gap * tangent / square;
    }
    Gk_Flat3 there(2);
    const double along = evalOffset(reference, offset.offset(), uv, there, {offset, uv}, /*pointOnly=*/true);
    const double distance = there.location().DistanceTo(point);
    seeds.push_back({uv, std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance});
    return std::array{there.location(), there.location() - there.normal() * along, there.normal()};
  };
  const auto cross = [&](const std::vector<double>& us, const std::vector<double>& vs) {
    for (const double u : us)
      for (const double v : vs) seed(u, v);
  };
  // The even grid, with the places of the offset and of the ground at each step.
  const auto rows = static_cast<int>(steps[0].size()), columns = static_cast<int>(steps[1].size());
  std::vector<std::array<VELMPoint3D, 3>> places;
  for (const double u : steps[0])
    for (const double v : steps[1]) places.push_back(seed(u, v));
  const auto evenCount = static_cast<std::ptrdiff_t>(seeds.size());
  // Where the ground turns sharply, the offset runs around it much faster than the ground, and the dip of its
  // distance from the point may lie between two steps; past a centre of curvature, it runs back against the ground
  // over a stretch that may be shorter than a step. A step over which the normal turns that much, or the offset runs
  // that much further than the ground or against it, is halved, breadth first, up to a bounded number of places.
  struct Piece {
    std::size_t low, high;
    int depth;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const auto at = static_cast<std::size_t>(i) * columns + j;
      if (i + 1 < rows) pieces.push_back({at, at + columns, 0});
      if (j + 1 < columns) pieces.push_back({at, at + 1, 0});
    }
  const auto runsFast = [&](std::size_t a, std::size_t b) {
    const auto& [offsetA, groundA, normalA] = places[a];
    const auto& [offsetB, groundB, normalB] = places[b];
    return offsetA.DistanceTo(offsetB) > kFastRun * groundA.DistanceTo(groundB) ||
           normalA.DistanceTo(normalB) > kSharpTurn || (offsetB - offsetA) * (groundB - groundA) < 0;
  };
  for (std::size_t k = 0; k < pieces.size() && seeds.size() < evenCount + kHalvings; ++k) {
    const Piece piece = pieces[k];
    if (piece.depth >= kHalvingDepth || !runsFast(piece.low, piece.high)) continue;
    const VELMPoint2D middle = (seeds[piece.low].uv + seeds[piece.high].uv) / 2;
    places.push_back(seed(middle[0], middle[1]));
    pieces.push_back({piece.low, seeds.size() - 1, piece.depth + 1});
    pieces.push_back({seeds.size() - 1, piece.high, piece.depth + 1});
  }
  const auto halvedEnd = static_cast<std::ptrdiff_t>(seeds.size());
  // The knots' lines also pass through the ground's foot, which lies across from the point on a spun surface.
  for (int d = 0; d < 2; ++d)
    if (steps[d].size() > 1) steps[d].push_back(groundFoot[d]);
  cross(knotsIn[0], steps[1]);
  cross(steps[0], knotsIn[1]);
  std::vector<VELMPoint2D> starts;
  const auto takeNearest = [&](auto begin, auto end) {
    const auto tried = std::min<std::ptrdiff_t>(end - begin, kSeedsTried);
    std::partial_sort(begin, begin + tried, end,
                      [](const SurfacePlace& a, const SurfacePlace& b) { return a.distance < b.distance; });
    for (auto place = begin; place != begin + tried; ++place) starts.push_back(place->uv);
  };
  takeNearest(seeds.begin(), seeds.begin() + evenCount);
  takeNearest(seeds.begin() + evenCount, seeds.begin() + halvedEnd);
  takeNearest(seeds.begin() + halvedEnd, seeds.end());
  return starts;
}

}  // namespace

VELMPoint2D Gk_OffsetSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const Gk_Surface3* surface = reference();
  if (!surface) return finishInversion(*this, {}, flat);
  const Ground ground(*this);
  const Gk_Span principal(uPrincipalRange(), vPrincipalRange());
  const Gk_Span bounds = ground.bounds();
  const Gk_Span spread(principal.uDomain().isFinite() ? principal.uDomain() : ground.extent().uDomain(),
                       principal.vDomain().isFinite() ? principal.vDomain() : ground.extent().vDomain());

  // The foot on this surface, downhill from `start`; none where it leaves the principal ranges for a place that has
  // no pair within them.
  const auto footFromStart = [&](const VELMPoint2D& start) -> std::optional<SurfacePlace> {
    VELMPoint2D uv = footFrom(*this, point, start, bounds);
    if (!uv.IsFinite()) return std::nullopt;
    Gk_Flat3 at(2);
    const double along = evalOffset(*surface, offset(), uv, at, {*this, uv}, /*pointOnly=*/true);
    SurfacePlace place{uv, at.location().DistanceTo(point)};
    if (principal.uDomain().isContained(uv[0]) && principal.vDomain().isContained(uv[1])) return place;
    const VELMPoint2D proper = ground.footOf(at.location() - at.normal() * along);
    const double distance = eval(proper).DistanceTo(point);
    if (!(distance <= place.distance + Gk_Def::FuzzReal * (1 + place.distance))) return std::nullopt;
    return SurfacePlace{proper, distance};
  };

  const VELMPoint2D groundFoot = ground.footOf(point);
  SurfacePlace best{groundFoot, eval(groundFoot).DistanceTo(point)};
  const auto consider = [&](const VELMPoint2D& start) {
    if (const std::optional<SurfacePlace> place = footFromStart(start); place && place->distance < best.distance)
      best = *place;
  };
  consider(groundFoot);
  Gk_Flat3 at(2);
  const double along = evalOffset(*surface, offset(), groundFoot, at, {*this, groundFoot}, /*pointOnly=*/true);
  // No place of the offset is nearer than the ground's nearest, less the distance; a foot that near is the nearest.
  const double rounding = Gk_Def::FuzzReal * (1 + point.Length());
  const double nearestPossible = (at.location() - at.normal() * along).DistanceTo(point) - std::abs(along);
  const auto settled = [&](double within) { return best.distance <= std::max(nearestPossible, 0.0) + within; };
  // The ground's nearest foot may lie beyond a centre of curvature of the offset, or on another part of the ground.
  // The normal line through the point meets the ground, on either side, where the offset's foot lies.
  if (!settled(rounding))
    for (const double side : {1.0, -1.0}) consider(ground.footOf(point - at.normal() * (side * along)));
  // Where the offset folds over, neither need lead there: the nearest places of a grid over the surface do. Near a
  // fold, another part of the offset may pass within the positional tolerance of a point that lies on it.
  if (!settled(rounding)) {
    const std::vector<VELMPoint2D> starts = gridStarts(*this, *surface, ground, point, spread, groundFoot);
    // Newton's full steps may also pass a fold, towards a stationary distance that is no minimum of the ground's.
    for (std::size_t k = 0; k < starts.size() && !settled(rounding); ++k) {
      consider(starts[k]);
      Gk_Flat3 work(kNewtonFlatSize);
      const VELMPoint2D reached = iterateNewton(
          point, starts[k], work, [&](const VELMPoint2D& uv, Gk_Flat3& into) { eval(uv, &into); },
          [&](const VELMPoint2D& uv) { return bounds.stick(uv); });
      if (const double distance = eval(reached).DistanceTo(point); distance < best.distance) best = {reached, distance};
    }
  }
  return finishInversion(*this, best.uv, flat);
}
