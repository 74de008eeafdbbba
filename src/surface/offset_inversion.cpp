// The inversion of an offset surface: the foot that the ground's own foot settles, else a branch and bound over cells
// of the offset's parameters that proves the nearest foot, within a stated limit on its work.
#include <velm/surface/gk_offsetsurface.h>

#include <algorithm>
#include <array>
#include <optional>
#include <queue>
#include <vector>

#include "numerics/limits.h"
#include "surface/flat_filling.h"
#include "surface/offset_ground.h"

using namespace velm::detail;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// Each direction of the parameters is cut at least into this many pieces before the search, so that the three
/// samples of a piece see its shape.
constexpr int kLeastPieces = 4;
/// The samples of a cell in each direction: its sides and its middle.
constexpr int kSamples = 3;
/// All the samples of a cell.
constexpr std::size_t kCellSamples = static_cast<std::size_t>(kSamples) * kSamples;
/// How much larger than its estimate from the samples' second differences the stray of a cell's samples from the
/// offset over it is taken to be.
constexpr double kStrayMargin = 2;
/// The weight of a cell's length against its bend, in the choice of the direction to halve.
constexpr double kRunWeight = 1e-3;
/// An evaluation with second derivatives, in units of the work limit.
constexpr std::int64_t kRecordCost = 4;
/// Steps of the hull's walk towards the point, each of which may raise the bound.
constexpr int kHullSteps = 8;
/// The share of the searched range below which a cell is too narrow to split. Where the reference's normal turns over
/// within such a strip, as at a cusp of a profile, the offset jumps across it; elsewhere it hardly changes over it.
/// Either way the strip comes down to its two sides.
constexpr double kNarrowShare = 1e-11;
/// How many times the rounding of the point's coordinates the foot on the ground's normal line may fall short of the
/// bound from the ground's foot, and still be taken.
constexpr double kFastRounding = 4;
/// The steps in each bounded direction over which the offset's size is measured.
constexpr int kSizeSteps = 16;
/// The samples along a bounded direction that measure how far an unbounded one must be searched.
constexpr int kBandSamples = 17;

/// A rectangle of the offset's parameters, and a bound below which no place of the offset over it comes to the point.
/// Its samples, relative to the point, row by row in u, hold those that it shares with the cell that it is half of;
/// the others are not known yet.
struct Cell {
  using Samples = std::array<VELMPoint3D, kCellSamples>;

  Gk_Span span;
  double bound;
  Samples gaps;
  std::array<bool, kCellSamples> known{};

  bool operator<(const Cell& other) const { return bound > other.bound; }
};

/// The least distance from the origin to the convex hull of `points`, from below: a plane between them, found by
/// walking over the hull towards the origin (Gilbert).
template <std::size_t N>
double hullDistance(const std::array<VELMPoint3D, N>& points) {
  VELMPoint3D inHull = *std::ranges::min_element(points, {}, &VELMPoint3D::LengthSquared);
  double below = 0;
  for (int step = 0; step < kHullSteps; ++step) {
    const double distance = inHull.Length();
    if (!(distance > below)) break;
    const VELMPoint3D& foremost =
        *std::ranges::min_element(points, {}, [&](const VELMPoint3D& point) { return point * inHull; });
    below = std::max(below, foremost * inHull / distance);
    const VELMPoint3D edge = foremost - inHull;
    const double square = edge * edge;
    if (!(square > 0)) break;
    inHull += edge * std::clamp(-(inHull * edge) / square, 0.0, 1.0);
  }
  return below;
}

/// The foot of `point` on `offset` downhill from `start`, without leaving `span`: a descent, then Newton's method for
/// the last digits while it comes nearer. Where the offset runs fast around a sharp bend, the last digits need steps
/// far shorter than any tolerance on the parameters, so only the distance says when to stop. Each evaluation is
/// charged to `budget`, unless that is null, as `unit` times kRecordCost; the steps of both are bounded in number
/// anyway.
SurfacePlace footWithin(const Gk_OffsetSurface3& offset, const VELMPoint3D& point, const VELMPoint2D& start,
                        const Gk_Span& span, Budget* budget, std::int64_t unit = 1) {
  const auto eval = [&](const VELMPoint2D& uv, Gk_Flat3& flat) {
    if (budget) budget->charge(kRecordCost * unit);
    offset.eval(uv, &flat);
  };
  SurfacePlace place = descendToFoot(point, start, span, Gk_Def::FuzzReal, eval);
  Gk_Flat3 flat(kNewtonFlatSize);
  VELMPoint2D uv = place.uv;
  for (int i = 0; i < limits::kNewtonSteps && place.distance > 0; ++i) {
    eval(uv, flat);
    const double distance = flat.location().DistanceTo(point);
    if (distance < place.distance)
      place = {uv, distance};
    else if (i > 0)
      break;
    const std::optional<VELMPoint2D> step = newtonStep(flat, point);
    if (!step) break;
    const VELMPoint2D next = span.stick(uv + *step);
    if (!next.IsFinite() || (next[0] == uv[0] && next[1] == uv[1])) break;
    uv = next;
  }
  return place;
}

/// The search over cells of the offset's parameters for the foot of one point: branch and bound, nearest bound first.
///
/// The offset is smooth over each cell, which lies between the reference's knots, seams and apex. Three by three
/// samples of a cell are the control points of a Bernstein polynomial whose hull holds it, and which strays from the
/// offset by a second-order share of the cell, estimated from the samples' second differences and checked between
/// them: the hull's distance less that stray bounds the distance from below, and the bound closes in on the distance
/// as the square of the cell's size. A cell is dropped where that bound is no nearer than the best foot so far, less
/// the tolerance; else searched downhill where a sample of it comes nearer than the best, and halved across the
/// direction in which it bends more. The bound rests on an estimate, not on a bound of the offset's derivatives: a
/// feature of the offset that passes between all the samples and checks of a cell may be missed.
class CellSearch {
 public:
  /// `whole` is the span that the cells cover, and `startingCells` their number; an evaluation of the offset's point
  /// costs `unit`.
  CellSearch(const Gk_OffsetSurface3& offset, const VELMPoint3D& point, const SurfacePlace& best, double tolerance,
             const Gk_Span& whole, std::int64_t startingCells, std::int64_t unit)
      : m_offset(offset),
        m_point(point),
        m_best(best),
        m_tolerance(tolerance),
        m_narrow{kNarrowShare * whole.uDomain().length(), kNarrowShare * whole.vDomain().length()},
        m_unit(unit),
        m_budget(limits::kOffsetInversionWork, startingCells) {}

  void add(const Gk_Span& span) { m_cells.push({span, -kInfinity, {}, {}}); }

  /// Whether no cell is left; false where the work ran out first.
  bool run() {
    while (!m_cells.empty()) {
      if (m_budget.spent()) return false;
      const Cell cell = m_cells.top();
      m_cells.pop();
      if (isDropped(cell.bound)) continue;
      search(cell);
    }
    return true;
  }

  const SurfacePlace& best() const { return m_best; }

 private:
  void offer(const SurfacePlace& place) {
    if (place.distance < m_best.distance) m_best = place;
  }

  bool isDropped(double bound) const { return std::max(bound, 0.0) >= m_best.distance - m_tolerance; }

  void search(const Cell& cell) {
    const Gk_Span& span = cell.span;
    for (int d = 0; d < 2; ++d) {
      const Gk_Domain& range = d == 0 ? span.uDomain() : span.vDomain();
      if (!(range.length() > 0 && range.length() < m_narrow[d])) continue;
      for (const double side : {range.low(), range.high()}) {
        const Gk_Domain line(side, side, 0);
        m_cells.push({d == 0 ? Gk_Span(line, span.vDomain()) : Gk_Span(span.uDomain(), line), -kInfinity, {}, {}});
      }
      return;
    }
    std::array<VELMPoint2D, kCellSamples> uvs;
    Cell::Samples gaps = cell.gaps;
    int nearest = 0;
    for (int i = 0; i < kSamples; ++i)
      for (int j = 0; j < kSamples; ++j) {
        const int k = i * kSamples + j;
        uvs[k] = {span.uDomain().locate(0.5 * i), span.vDomain().locate(0.5 * j)};
        if (!cell.known[k]) {
          m_budget.charge(m_unit);
          gaps[k] = m_offset.eval(uvs[k]) - m_point;
        }
        if (!gaps[k].IsFinite()) return;
        if (gaps[k].LengthSquared() < gaps[nearest].LengthSquared()) nearest = k;
      }
    const auto at = [&](int i, int j) -> const VELMPoint3D& { return gaps[i * kSamples + j]; };
    double bentU = 0, bentV = 0, runU = 0, runV = 0;
    for (int k = 0; k < kSamples; ++k) {
      bentU = std::max(bentU, (at(0, k) - at(1, k) * 2 + at(2, k)).Length());
      bentV = std::max(bentV, (at(k, 0) - at(k, 1) * 2 + at(k, 2)).Length());
      runU = std::max(runU, at(0, k).DistanceTo(at(1, k)) + at(1, k).DistanceTo(at(2, k)));
      runV = std::max(runV, at(k, 0).DistanceTo(at(k, 1)) + at(k, 1).DistanceTo(at(k, 2)));
    }
    // Four checks between the samples catch a bend that they miss: where the polynomial strays further from the
    // offset there than the estimate allows, the stray is taken from them. There the polynomial's stray is 3/4 of what
    // it is in the middle.
    double stray = (bentU + bentV) / 4;
    for (const double x : {0.25, 0.75})
      for (const double y : {0.25, 0.75}) {
        const std::array<double, kSamples> bu{(1 - x) * (1 - x), 2 * x * (1 - x), x * x};
        const std::array<double, kSamples> bv{(1 - y) * (1 - y), 2 * y * (1 - y), y * y};
        VELMPoint3D polynomial;
        for (int i = 0; i < kSamples; ++i)
          for (int j = 0; j < kSamples; ++j) polynomial += at(i, j) * (bu[i] * bv[j]);
        const VELMPoint2D uv(span.uDomain().locate(x), span.vDomain().locate(y));
        m_budget.charge(m_unit);
        const VELMPoint3D gap = m_offset.eval(uv) - m_point;
        if (!gap.IsFinite()) return;
        if (gap.LengthSquared() < gaps[nearest].LengthSquared()) offer({uv, gap.Length()});
        stray = std::max(stray, gap.DistanceTo(polynomial) * 4 / 3);
      }
    const double bound = hullDistance(gaps) - kStrayMargin * stray;
    // A foot of the cell may lie within its size of the nearest sample.
    const double nearer = gaps[nearest].Length();
    const bool improves = nearer < m_best.distance;
    offer({uvs[nearest], nearer});
    if (isDropped(bound)) return;
    if (improves) {
      offer(footWithin(m_offset, m_point, uvs[nearest], span, &m_budget, m_unit));
      if (isDropped(bound)) return;
    }
    // The bound falls short of the distance by the bend of the cell, so the direction that bends more is halved; of
    // two straight ones, the longer.
    const int first = bentV + kRunWeight * runV > bentU + kRunWeight * runU ? 1 : 0;
    for (const int direction : {first, 1 - first}) {
      const Gk_Domain& range = direction == 0 ? span.uDomain() : span.vDomain();
      const double middle = range.locate(0.5);
      if (!(range.low() < middle && middle < range.high())) continue;
      for (const bool upper : {false, true}) {
        const Gk_Domain half = upper ? Gk_Domain(middle, range.high(), 0) : Gk_Domain(range.low(), middle, 0);
        Cell part{direction == 0 ? Gk_Span(half, span.vDomain()) : Gk_Span(span.uDomain(), half), bound, {}, {}};
        // The half's first and last lines across the direction are lines of this cell's samples.
        for (const int line : {0, 2})
          for (int k = 0; k < kSamples; ++k) {
            const int from = (upper ? 1 : 0) + line / 2;
            const int to = direction == 0 ? line * kSamples + k : k * kSamples + line;
            part.gaps[to] = direction == 0 ? at(from, k) : at(k, from);
            part.known[to] = true;
          }
        m_cells.push(part);
      }
      return;
    }
  }

  const Gk_OffsetSurface3& m_offset;
  VELMPoint3D m_point;
  SurfacePlace m_best;
  double m_tolerance;
  std::array<double, 2> m_narrow;
  std::int64_t m_unit;
  Budget m_budget;
  std::priority_queue<Cell> m_cells;
};

/// The places at which the search cuts `range` first: its ends, even steps, and the lines inside it.
std::vector<double> cutsOf(const Gk_Domain& range, const std::vector<double>& lines) {
  std::vector<double> cuts;
  for (int i = 0; i <= kLeastPieces; ++i) cuts.push_back(range.locate(static_cast<double>(i) / kLeastPieces));
  for (const double line : lines)
    if (range.low() < line && line < range.high()) cuts.push_back(line);
  std::ranges::sort(cuts);
  const double apart = Gk_Def::FuzzKnot * (1 + std::max(std::abs(range.low()), std::abs(range.high())));
  const auto close = [apart](double a, double b) { return b - a <= apart; };
  cuts.erase(std::unique(cuts.begin(), cuts.end(), close), cuts.end());
  if (cuts.back() < range.high()) cuts.back() = range.high();
  return cuts;
}

/// The box of the control points of the knot span of a B-spline that holds `at`, in each of the directions that it
/// has, which holds the spline over that span; none beyond the knots, or where a weight is not positive.
template <class ControlPoint>
std::optional<VELMBox3D> spanBox(const std::array<double, 2>& at, const std::array<const Gk_Partition*, 2>& directions,
                                 ControlPoint controlPoint) {
  std::array<int, 2> first{}, last{};
  for (int d = 0; d < 2; ++d) {
    if (!directions[d]) continue;
    const Gk_Partition& along = *directions[d];
    if (!(along.brk(along.begin()) <= at[d] && at[d] <= along.brk(along.end()))) return std::nullopt;
    int from = along.begin();
    while (from + 1 < along.end() && along.brk(from + 1) <= at[d]) ++from;
    first[d] = along.knotIndex(from) - along.degree() + 1;
    last[d] = along.knotIndex(from) + 1;
  }
  VELMBox3D box;
  for (int i = first[0]; i <= last[0]; ++i)
    for (int j = first[1]; j <= last[1]; ++j) {
      const VELMWeightPoint3D& control = controlPoint(i, j);
      if (!(control.GetWeight() > 0) || !control.IsFinite()) return std::nullopt;
      box.ExtendTo(control.GetCoords());
    }
  return box;
}

double distanceToBox(const VELMBox3D& box, const VELMPoint3D& point) {
  VELMPoint3D gap;
  for (int c = 0; c < 3; ++c) gap[c] = std::max({box.low()[c] - point[c], point[c] - box.high()[c], 0.0});
  return gap.Length();
}

/// Hands over the definition of a B-spline profile, which shares the curve's storage.
class SplineVisitor final : public VELMCurveCallback3D {
 public:
  void doCallback(const VELMBSCurveDef3D& def) override { m_def = def; }
  void doCallback(const VELMSPCurveDef3D&) override {}
  void doCallback(const VELMIntersectionCurveDef3D&) override {}
  void doCallback(const VELMEllipseDef3D&) override {}
  void doCallback(const VELMLineDef3D&) override {}
  void doDefaultCallback(const VELMBaseCurve3D*) override {}

  const VELMBSCurveDef3D& def() const { return m_def; }

 private:
  VELMBSCurveDef3D m_def;
};

/// Bounds below which the ground over a cell comes no nearer to a point, from the box of the control points of the knot
/// span that holds the cell. Only a B-spline ground, or the spin or sweep of a B-spline profile, with positive weights,
/// tells; elsewhere the bound is 0.
class GroundReach {
 public:
  explicit GroundReach(const Ground& ground) : m_ground(ground) {
    if (!ground.net() && ground.profile().IsValid() && ground.profile()->getBase().IsValid()) {
      SplineVisitor visitor;
      ground.profile()->getBase()->traverse(&visitor);
      m_profile = visitor.def();
    }
  }

  /// `cell` lies within one of the ground's knot spans.
  double distanceFrom(const Gk_Span& cell, const VELMPoint3D& point) const {
    const VELMPoint2D low = m_ground.onGround(cell.low()), high = m_ground.onGround(cell.high());
    const VELMPoint2D middle = (low + high) / 2;
    if (const VELMBSplineNetDef3D* net = m_ground.net()) {
      if (!net->isWellFormed()) return 0;
      const std::optional<VELMBox3D> box =
          spanBox({middle[0], middle[1]}, {&net->uKnots(), &net->vKnots()},
                  [&](int i, int j) -> const VELMWeightPoint3D& { return net->controlPoint(i, j); });
      return box ? distanceToBox(*box, point) : 0;
    }
    if (m_profile.isPeriodic() || m_profile.controlPoints().size() == 0 || !m_profile.isWellFormed()) return 0;
    const double t = m_ground.profile()->getMap().apply(middle[0]);
    const std::optional<VELMBox3D> box =
        spanBox({t, 0}, {&m_profile.knots(), nullptr},
                [&](int i, int) -> const VELMWeightPoint3D& { return m_profile.controlPoint(i); });
    if (!box) return 0;
    const VELMPoint3D &root = m_ground.motion()[0], &direction = m_ground.motion()[1];
    if (m_ground.kind() == Gk_SurfaceType3::Swept) {
      // The box, moved along the sweep over the cell.
      VELMBox3D swept;
      for (const double v : {low[1], high[1]}) {
        swept.ExtendTo(box->low() + direction * v);
        swept.ExtendTo(box->high() + direction * v);
      }
      return distanceToBox(swept, point);
    }
    // A point of the spin lies at a height along the axis and a distance from it that some point of the box has
    // too; the distance between two points is at least that between their heights and their distances from the axis.
    const auto heightAndRadius = [&](const VELMPoint3D& at) {
      const double height = (at - root) * direction;
      return std::array{height, (at - root - direction * height).Length()};
    };
    double lowest = kInfinity, highest = -kInfinity, widest = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const VELMPoint3D at((corner & 1 ? box->high() : box->low())[0], (corner & 2 ? box->high() : box->low())[1],
                           (corner & 4 ? box->high() : box->low())[2]);
      const auto [height, radius] = heightAndRadius(at);
      lowest = std::min(lowest, height), highest = std::max(highest, height), widest = std::max(widest, radius);
    }
    const auto [height, radius] = heightAndRadius(point);
    return std::hypot(std::max({lowest - height, height - highest, 0.0}), std::max(radius - widest, 0.0));
  }

 private:
  const Ground& m_ground;
  VELMBSCurveDef3D m_profile;
};

/// What an evaluation of the offset's point costs, in evaluations over a bicubic ground: it works out the basis
/// functions of each direction, (p + 1)^2 and (q + 1)^2 steps for the point and the first derivatives, and combines
/// (p + 1)(q + 1) control points for each of the three. A profile counts as a net that is cubic across it.
std::int64_t evaluationCost(const Ground& ground) {
  int uDegree = kCubic, vDegree = kCubic;
  if (const VELMBSplineNetDef3D* net = ground.net()) {
    uDegree = net->uKnots().degree();
    vDegree = net->vKnots().degree();
  } else if (ground.profile().IsValid() && ground.profile()->getBase().IsValid()) {
    SplineVisitor visitor;
    ground.profile()->getBase()->traverse(&visitor);
    uDegree = std::max(visitor.def().knots().degree(), 1);
  }
  const auto steps = [](double p, double q) { return (p * p + q * q) * 2 + p * q * 3; };
  const double units = steps(uDegree + 1, vDegree + 1) / steps(kCubic + 1, kCubic + 1);
  return std::max<std::int64_t>(1, std::llround(std::min(units, 1e6)));
}

/// The ranges that the search covers: `whole` where it is bounded, and across an unbounded direction, along which the
/// offset runs straight for each value of the other, the band around `centre` that can hold a place nearer than
/// `reach`. `distance` is that of the offset from its ground.
std::array<Gk_Domain, 2> searchedRanges(const Gk_OffsetSurface3& offset, const Gk_Span& whole,
                                        const VELMPoint2D& centre, double reach, double distance) {
  std::array<Gk_Domain, 2> ranges{whole.uDomain(), whole.vDomain()};
  for (int d = 0; d < 2; ++d) {
    if (ranges[d].isFinite()) continue;
    const Gk_Domain& across = ranges[1 - d];
    VELMBox3D box;
    double slowest = kInfinity;
    for (int k = 0; k < kBandSamples; ++k) {
      VELMPoint2D uv = centre;
      if (across.isFinite()) uv[1 - d] = across.locate(static_cast<double>(k) / (kBandSamples - 1));
      Gk_Flat3 tangents(2);
      box.ExtendTo(offset.eval(uv, &tangents));
      slowest = std::min(slowest, (d == 0 ? tangents.uDeriv() : tangents.vDeriv()).Length());
    }
    const double spread = box.isEmpty() ? 0 : (box.high() - box.low()).Length();
    // Along each line, the foot lies within the reach of where the line crosses the section through the centre, and
    // that crossing within the section's spread of the centre's; the other half of a cone, past its apex, lies twice
    // the distance further.
    const double width = (2 * reach + spread + 2 * std::abs(distance)) / slowest;
    const double half = std::isfinite(width) ? width : 1 + std::abs(centre[d]);
    ranges[d] = Gk_Domain(centre[d] - half, centre[d] + half, 0);
  }
  return ranges;
}

/// The size of the offset, of which its tolerance is a share: over `whole`, and across an unbounded direction, that
/// of the section through `centre`. Where both directions are unbounded, that is a point, and `reach` stands for it.
double sizeOf(const Gk_OffsetSurface3& offset, const Gk_Span& whole, const VELMPoint2D& centre, double reach) {
  const auto steps = [&](const Gk_Domain& range, double middle) {
    return range.isFinite() ? evenSteps(range, kSizeSteps) : std::vector<double>{middle};
  };
  VELMBox3D box;
  for (const double u : steps(whole.uDomain(), centre[0]))
    for (const double v : steps(whole.vDomain(), centre[1]))
      if (const VELMPoint3D place = offset.eval({u, v}); place.IsFinite()) box.ExtendTo(place);
  return std::max(box.isEmpty() ? 0 : (box.high() - box.low()).Length(), reach);
}

}  // namespace

VELMPoint2D Gk_OffsetSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const Gk_Surface3* surface = reference();
  if (!surface) return finishInversion(*this, {}, flat);
  // A point that is not a number has no foot: the reference's answer for it, in the same parameters, says so.
  if (std::isnan(point[0]) || std::isnan(point[1]) || std::isnan(point[2]))
    return finishInversion(*this, surface->invert(point), flat);
  const Ground ground(*this);
  const Gk_Span principal(uPrincipalRange(), vPrincipalRange());
  // Where the surface lies: the principal ranges, else the ground's extent, else an unbounded direction.
  const Gk_Span bounds = ground.bounds();
  const Gk_Span whole(principal.uDomain().isFinite() ? principal.uDomain() : ground.extent().uDomain(),
                      principal.vDomain().isFinite() ? principal.vDomain() : ground.extent().vDomain());
  const Gk_Span held = whole.intersection(bounds);
  const auto rangeOf = [&](int d) -> const Gk_Domain& { return d == 0 ? whole.uDomain() : whole.vDomain(); };

  // A pair of the surface, or one beyond a periodic range brought into it; none for a pair beyond an end.
  const auto proper = [&](const VELMPoint2D& uv) -> std::optional<VELMPoint2D> {
    if (!uv.IsFinite()) return std::nullopt;
    VELMPoint2D inside = uv;
    for (int d = 0; d < 2; ++d) inside[d] = rangeOf(d).principalParam(uv[d]);
    if (inside[0] == uv[0] && inside[1] == uv[1]) return uv;
    const VELMPoint3D there = eval(uv);
    if (!(eval(inside).DistanceTo(there) <= limits::kEvaluationRounding * (point.Length() + there.Length())))
      return std::nullopt;
    return inside;
  };
  const auto distanceTo = [&](const VELMPoint2D& uv) {
    const double distance = eval(uv).DistanceTo(point);
    return std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance;
  };

  // The common case: the ground's foot, polished on this surface. No place of the offset is nearer than the ground's
  // nearest, less the distance; a foot that near is the nearest.
  const VELMPoint2D groundFoot = ground.footOf(point);
  Gk_Flat3 at(2);
  const double along = evalOffset(*surface, offset(), groundFoot, at, {*this, groundFoot}, /*pointOnly=*/true);
  // What rounding leaves of that bound, which is the distance of two points that the point's coordinates give.
  const double rounding = kFastRounding * limits::kEvaluationRounding * (point.Length() + std::abs(along));
  const double nearestPossible = (at.location() - at.normal() * along).DistanceTo(point) - std::abs(along);
  SurfacePlace best{{}, kInfinity};
  // Where the ground gives only a foot nearby, only a foot on the point settles it.
  const double bound = ground.findsNearestFeet() ? std::max(nearestPossible, 0.0) : 0;
  const auto settled = [&] { return best.distance <= bound + rounding; };
  const auto polish = [&](const VELMPoint2D& start) {
    const std::optional<VELMPoint2D> from = proper(start);
    if (!from) return;
    if (const double distance = distanceTo(*from); distance < best.distance) best = {*from, distance};
    if (const SurfacePlace foot = footWithin(*this, point, *from, held, nullptr); foot.distance < best.distance)
      best = foot;
  };
  polish(groundFoot);
  // The normal line through the point meets the ground, on either side, where the offset's foot lies.
  if (!settled())
    for (const double side : {1.0, -1.0}) polish(ground.footOf(point - at.normal() * (side * along)));
  if (settled() || !point.IsFinite()) return finishInversion(*this, best.uv, flat);

  // Else the search over cells, which start between the ground's knots, seams and apex.
  const VELMPoint2D centre = best.distance < kInfinity ? best.uv : groundFoot.IsFinite() ? groundFoot : VELMPoint2D();
  const double reach = best.distance < kInfinity ? best.distance : (at.location() - point).Length();
  const std::array<Gk_Domain, 2> ranges = searchedRanges(*this, whole, centre, reach, ground.distance());
  const std::array<std::vector<double>, 2> lines = ground.knotLines();
  const std::array<std::vector<double>, 2> cuts{cutsOf(ranges[0], lines[0]), cutsOf(ranges[1], lines[1])};
  // Never finer than the point's rounding.
  const double tolerance =
      limits::kOffsetFootShare * sizeOf(*this, whole, centre, reach) + limits::kEvaluationRounding * point.Length();

  const auto count = [](const std::vector<double>& values) { return static_cast<std::int64_t>(values.size()) - 1; };
  const Gk_Span searched({cuts[0].front(), cuts[0].back(), 0}, {cuts[1].front(), cuts[1].back(), 0});
  CellSearch search(*this, point, best, tolerance, searched, count(cuts[0]) * count(cuts[1]), evaluationCost(ground));
  // No place of the offset is nearer than the ground less the distance.
  const GroundReach nearness(ground);
  for (std::size_t i = 0; i + 1 < cuts[0].size(); ++i)
    for (std::size_t j = 0; j + 1 < cuts[1].size(); ++j)
      if (const Gk_Span cell({cuts[0][i], cuts[0][i + 1], 0}, {cuts[1][j], cuts[1][j + 1], 0});
          nearness.distanceFrom(cell, point) - std::abs(ground.distance()) < best.distance)
        search.add(cell);
  VELM_CHECK(search.run(), "gk_offsetsurface",
             "the inversion of an offset surface ran out of work; the nearest foot found so far is given");
  // The search's foot may have stopped on the side of a cell.
  SurfacePlace found = search.best();
  if (const SurfacePlace foot = footWithin(*this, point, found.uv, held, nullptr); foot.distance < found.distance)
    found = foot;
  return finishInversion(*this, found.uv, flat);
}
