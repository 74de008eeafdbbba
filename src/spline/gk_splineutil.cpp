#include <velm/spline/gk_splineutil.h>

#include <optional>
#include <type_traits>
#include <vector>

#include "spline/net_line.h"

namespace {

using velm::detail::NetDirection;

template <class Point>
bool areSame(const Point& a, const Point& b, double tol) {
  const Point gap = a - b;
  for (int k = 0; k < Point::kDim; ++k)
    if (std::abs(gap[k]) > tol) return false;
  return gap.LengthSquared() <= tol * tol;
}

// Moves the points that lie strictly between `fixed` and `distinct` by 1, 2, ... times `step`.
template <class Line, class Point>
void spread(Line& line, int fixed, int distinct, const Point& step) {
  const int way = distinct > fixed ? 1 : -1;
  for (int m = 1; m < std::abs(distinct - fixed); ++m) {
    auto& point = line[fixed + way * m];
    point.SetWeightedCoords(point.GetWeightedCoords() + step * (m * point.GetWeight()));
  }
}

enum class Separation { NothingFound, Separated, Impossible };

template <class Line>
Separation separateRuns(Line&& line, double tol) {
  Separation result = Separation::NothingFound;
  const int n = line.size();
  for (int first = 0, next = 0; first < n - 1; first = next) {
    const auto anchor = line[first].GetCoords();
    const auto joins = [&](int k, int runLength) { return areSame(line[k].GetCoords(), anchor, runLength * tol); };
    const auto stepTowards = [&](int k) { return (line[k].GetCoords() - anchor).Normalize() * tol; };
    next = first + 1;
    while (next < n && joins(next, next - first)) ++next;
    if (next == first + 1) continue;
    result = Separation::Separated;
    if (next < n) {
      spread(line, first, next, stepTowards(next));
      continue;
    }
    int before = first - 1;
    while (before >= 0 && joins(before, n - 1 - before)) --before;
    if (before < 0) return Separation::Impossible;
    spread(line, n - 1, before, stepTowards(before));
  }
  return result;
}

// The number of entries in one period of a periodic line: those from there on repeat the ones a period earlier. None
// for an open line, or one whose knots do not have that form.
std::optional<int> periodOf(const Gk_Partition& knots, bool periodic, int count) {
  if (!periodic || knots.knotIndex(knots.begin()) != knots.degree() - 1) return {};
  const int period = knots.knotIndex(knots.end()) - knots.knotIndex(knots.begin());
  if (period < 1 || period >= count) return {};
  return period;
}

// One period of a periodic line, in place, seen from `start` on and around again.
template <class Line>
class Cycle {
 public:
  Cycle(Line line, int period, int start) : m_line(line), m_period(period), m_start(start) {}
  int size() const { return m_period; }
  auto& operator[](int k) const { return m_line[(m_start + k) % m_period]; }

 private:
  Line m_line;
  int m_period, m_start;
};

// A repeated entry takes the move of its original: the very same point when they were the same before, and
// otherwise the same shift, with its own weight.
template <class WeightPoint>
void follow(WeightPoint& repeat, const WeightPoint& repeatBefore, const WeightPoint& original,
            const WeightPoint& originalBefore) {
  if ((repeatBefore - originalBefore).Length() == 0) {
    repeat = original;
  } else {
    const auto shift = original.GetCoords() - originalBefore.GetCoords();
    repeat.SetWeightedCoords(repeat.GetWeightedCoords() + shift * repeat.GetWeight());
  }
}

// Run separation over a line, which is cyclic when it has a period. The cycle is taken from an entry that differs from
// the one before it, so that no run is cut in two at the seam; then the repeated entries follow their originals.
template <class Line>
Separation separateLine(Line line, double tol, std::optional<int> period) {
  if (!period) return separateRuns(line, tol);
  std::vector<std::remove_cvref_t<decltype(line[0])>> before(line.size());
  for (int k = 0; k < line.size(); ++k) before[k] = line[k];
  const int n = *period;
  int start = 0;
  while (start < n && areSame(line[start].GetCoords(), line[(start + n - 1) % n].GetCoords(), tol)) ++start;
  const Separation result = separateRuns(Cycle<Line>(line, n, start == n ? 0 : start), tol);
  if (result != Separation::Impossible)
    for (int k = n; k < line.size(); ++k) follow(line[k], before[k], line[k - n], before[k - n]);
  return result;
}

template <class Def>
Def separatedCurve(const Def& def, double tol) {
  Def copy = def.Copy();
  if (!def.isWellFormed()) return copy;
  auto& points = copy.controlPoints();
  const std::optional<int> period = periodOf(def.knots(), def.isPeriodic(), points.size());
  return separateLine<decltype(points)>(points, tol, period) == Separation::Impossible ? def.Copy() : copy;
}

// A repaired net over the knots of `def`, whose poles are found anew.
VELMBSplineNetDef3D withNet(const VELMBSplineNetDef3D& def, const VELMPolygonNetWeight3D& net) {
  using enum VELMBSplineNetDef3D::Pole;
  return {def.uKnots(),     def.vKnots(),     net,  def.isUPeriodic(), def.isVPeriodic(),
          PolesNotComputed, PolesNotComputed, false};
}

void closeSeam(VELMPolygonNetWeight3D& net, NetDirection direction, const Gk_Partition& knots) {
  const int start = knots.begin(), stop = knots.end();
  if (knots.mltp(start) != knots.mltp(stop)) return;
  const int period = knots.knotIndex(stop) - knots.knotIndex(start);
  const int first = knots.knotIndex(start) - knots.degree() + 1;
  // Downwards, because in a short period a line may repeat one that repeats another.
  for (int i = first + knots.degree() - knots.mltp(start); i >= first; --i) copyLine(net, direction, i + period, i);
}

}  // namespace

bool Gk_SplineUtil::same_vector(const VELMPoint3D& a, const VELMPoint3D& b, double tol) { return areSame(a, b, tol); }
bool Gk_SplineUtil::same_vector(const VELMPoint2D& a, const VELMPoint2D& b, double tol) { return areSame(a, b, tol); }

VELMBSplineDef3D Gk_SplineUtil::correctCrvCoincidentVertices(const VELMBSplineDef3D& def, double tol) {
  return separatedCurve(def, tol);
}

VELMBSplineDef2D Gk_SplineUtil::correctCrvCoincidentVertices(const VELMBSplineDef2D& def, double tol) {
  return separatedCurve(def, tol);
}

VELMBSplineNetDef3D Gk_SplineUtil::correctSrfCoincidentVertices(const VELMBSplineNetDef3D& def, double tol) {
  VELMBSplineNetDef3D copy = def.Copy();
  if (!def.isWellFormed()) return copy;
  VELMPolygonNetWeight3D& net = copy.controlNet();
  const std::optional<int> uPeriod = periodOf(def.uKnots(), def.isUPeriodic(), def.uSize());
  const std::optional<int> vPeriod = periodOf(def.vKnots(), def.isVPeriodic(), def.vSize());
  bool changed = false;
  // Rows first, then columns. The lines that repeat others follow them, and are not separated on their own.
  for (const NetDirection direction : {NetDirection::U, NetDirection::V}) {
    const bool rows = direction == NetDirection::U;
    const std::optional<int> along = rows ? vPeriod : uPeriod, across = rows ? uPeriod : vPeriod;
    const VELMPolygonNetWeight3D before = net.Copy();
    const int count = countAlong(net, direction);
    for (int i = 0; i < (across ? *across : count); ++i) {
      const Separation result = separateLine(velm::detail::NetLine(net, direction, i), tol, along);
      if (result == Separation::Impossible) return def.Copy();
      changed |= result == Separation::Separated;
    }
    for (int i = across ? *across : count; i < count; ++i) {
      const velm::detail::NetLine repeat(net, direction, i), original(net, direction, i - *across);
      const velm::detail::NetLine repeatBefore(before, direction, i), originalBefore(before, direction, i - *across);
      for (int k = 0; k < repeat.size(); ++k) follow(repeat[k], repeatBefore[k], original[k], originalBefore[k]);
    }
  }
  return changed ? withNet(copy, net) : copy;
}

VELMBSplineNetDef3D Gk_SplineUtil::correctSrfClosure(const VELMBSplineNetDef3D& def) {
  VELMBSplineNetDef3D copy = def.Copy();
  if (!def.isWellFormed()) return copy;
  if (def.isUPeriodic()) closeSeam(copy.controlNet(), NetDirection::U, def.uKnots());
  if (def.isVPeriodic()) closeSeam(copy.controlNet(), NetDirection::V, def.vKnots());
  return withNet(copy, copy.controlNet());
}
