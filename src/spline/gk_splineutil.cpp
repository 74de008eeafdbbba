#include <velm/spline/gk_splineutil.h>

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

template <class Def>
Def separatedCurve(const Def& def, double tol) {
  Def copy = def.Copy();
  const bool refused = !def.isWellFormed() || separateRuns(copy.controlPoints(), tol) == Separation::Impossible;
  return refused ? def.Copy() : copy;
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
  bool changed = false;
  for (const NetDirection direction : {NetDirection::U, NetDirection::V}) {
    for (int i = 0; i < countAlong(copy.controlNet(), direction); ++i) {
      const Separation result = separateRuns(velm::detail::NetLine(copy.controlNet(), direction, i), tol);
      if (result == Separation::Impossible) return def.Copy();
      changed |= result == Separation::Separated;
    }
  }
  return changed ? withNet(copy, copy.controlNet()) : copy;
}

VELMBSplineNetDef3D Gk_SplineUtil::correctSrfClosure(const VELMBSplineNetDef3D& def) {
  VELMBSplineNetDef3D copy = def.Copy();
  if (!def.isWellFormed()) return copy;
  if (def.isUPeriodic()) closeSeam(copy.controlNet(), NetDirection::U, def.uKnots());
  if (def.isVPeriodic()) closeSeam(copy.controlNet(), NetDirection::V, def.vKnots());
  return withNet(copy, copy.controlNet());
}
