#include "surface/net_inversion.h"

#include <limits>

#include "numerics/limits.h"
#include "surface/bezier_cell.h"
#include "surface/descent.h"
#include "surface/net_flat.h"

namespace velm::detail {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Below this many control points, searching a part of the net costs less than ruling out its halves.
constexpr int kSmallWindow = 48;

// Halves each knot span until its cells are either out of reach or nearly straight, and descends in the latter. A
// degenerate net, on which no cell ever looks straight or out of reach, costs no more than the limits: the cuts are
// charged before each cut, the evaluations by each descent, which finishes once it has begun.
class SpanSearch {
 public:
  SpanSearch(const SpanTree& tree, const VELMPoint3D& target)
      : m_tree(tree),
        m_target(target),
        m_tol(Gk_Def::FuzzReal * std::min(tree.size(), 1.0) + limits::kEvaluationRounding * target.Length()),
        m_bezier(tree, target),
        m_cuts(limits::kNetSearchCuts, controlPointCount(tree.net())),
        m_evaluations(limits::kNetSearchEvaluations, controlPointCount(tree.net())) {}

  VELMPoint2D improve(const VELMPoint2D& uv) {
    m_best = uv;
    offer({uv, netPoint(m_tree.net(), uv).GetCoords().DistanceTo(m_target)});
    const auto never = [](const SpanTree::Part&) { return false; };
    m_tree.visitWithin(m_target, m_reach, never, [this](const SpanTree::Part& span) {
      search(span, {interval(0, span.fromBreak[0]), interval(1, span.fromBreak[1])}, limits::kNetSearchDepth);
    });
    return m_best;
  }

 private:
  static std::int64_t controlPointCount(const VELMBSplineNetDef3D& net) {
    return static_cast<std::int64_t>(net.uSize()) * net.vSize();
  }

  // It stops short of an inner break, where evaluation would give the derivatives of the next span.
  Gk_Domain interval(int direction, int from) const {
    const Gk_Partition& knots = m_tree.knots(direction);
    const double low = knots.brk(from), high = knots.brk(from + 1);
    if (from + 1 == knots.end()) return {low, high};
    return {low, std::max(std::nextafter(high - 2 * knots.knotTol(), low), (low + high) / 2)};
  }

  void search(const SpanTree::Part& span, const Gk_Span& cell, int splitsLeft) {
    if (m_reach <= 0 || m_cuts.spent() || m_evaluations.spent()) return;
    m_cuts.charge();
    m_bezier.cut(span, cell);
    if (!m_bezier.mayComeWithin(m_reach)) return;
    const VELMPoint2D nearest = m_bezier.nearestFractions();
    if (const std::optional<int> bent = m_bezier.bentDirection(m_reach); bent && splitsLeft > 0) {
      const bool upperIsNearer = nearest[*bent] > 0.5;
      for (const bool upper : {upperIsNearer, !upperIsNearer}) search(span, halfOf(cell, *bent, upper), splitsLeft - 1);
    } else {
      const VELMPoint2D start(cell.uDomain().locate(nearest[0]), cell.vDomain().locate(nearest[1]));
      offer(descendToFoot(m_target, start, cell, m_tol, [this](const VELMPoint2D& uv, Gk_Flat3& flat) {
        m_evaluations.charge();
        evalNetInto(m_tree.net(), uv, flat);
      }));
    }
  }

  static Gk_Span halfOf(const Gk_Span& cell, int direction, bool upper) {
    VELMPoint2D low = cell.low(), high = cell.high();
    (upper ? low : high)[direction] = (low[direction] + high[direction]) / 2;
    return {{low[0], high[0]}, {low[1], high[1]}};
  }

  // Only what is nearer by more than the tolerance counts, so the search ends once the point has been hit.
  void offer(const SurfacePlace& foot) {
    if (!(foot.distance < m_reach)) return;
    m_best = foot.uv;
    m_reach = foot.distance - m_tol;
  }

  const SpanTree& m_tree;
  VELMPoint3D m_target;
  double m_tol;
  BezierCell m_bezier;
  Budget m_cuts;
  Budget m_evaluations;
  VELMPoint2D m_best;
  double m_reach = kInfinity;
};

}  // namespace

VELMPoint2D controlNetStart(const SpanTree& tree, const VELMPoint3D& target) {
  const VELMBSplineNetDef3D& net = tree.net();
  if (tree.empty() && !net.controlNet().isRectangular()) throwBadData();
  const Gk_ControlProximity proximity(net, target);
  const auto isSmall = [&](const SpanTree::Part& part) {
    const ControlWindow window = tree.controlPoints(part);
    return window.rows() * window.columns() <= kSmallWindow;
  };
  const auto searchNearParts = [&](Gk_ControlLocation& best) {
    tree.visitWithin(target, best.dist, isSmall,
                     [&](const SpanTree::Part& part) { proximity.searchRows(tree.controlPoints(part), best); });
  };
  const Gk_ControlLocation place =
      tree.empty() ? proximity.nearestLocation() : proximity.nearestLocation(searchNearParts);
  return {net.uKnots().guessKnotCPData(place.i, place.uRatio), net.vKnots().guessKnotCPData(place.j, place.vRatio)};
}

VELMPoint2D nearestOverSpans(const SpanTree& tree, const VELMPoint3D& target, const VELMPoint2D& uv) {
  return target.IsFinite() ? SpanSearch(tree, target).improve(uv) : uv;
}

}  // namespace velm::detail
