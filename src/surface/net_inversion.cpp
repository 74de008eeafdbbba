#include "surface/net_inversion.h"

#include <limits>

#include "surface/bezier_cell.h"
#include "surface/net_flat.h"
#include "surface/newton.h"

namespace velm::detail {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kRounding = 16 * std::numeric_limits<double>::epsilon();
// Below this many control points, searching a part of the net costs less than ruling out its halves.
constexpr int kSmallWindow = 48;
constexpr int kMaxSplits = 12;
constexpr int kMaxTries = 12;

struct Foot {
  VELMPoint2D uv;
  double distance;
};

// Half the squared distance around one parameter pair, as a convex quadratic in the step.
class DistanceModel {
 public:
  // Newton's where that is convex. Else Gauss and Newton's, with only the curvature that makes it steeper.
  DistanceModel(const Gk_Flat3& flat, const VELMPoint3D& target) {
    const VELMPoint3D gap = flat.location() - target, su = flat.uDeriv(), sv = flat.vDeriv();
    const double uu = gap * flat.derivative(2, 0), vv = gap * flat.derivative(0, 2);
    m_slope = {gap * su, gap * sv};
    m_pure = {su * su + uu, sv * sv + vv};
    m_mixed = su * sv + gap * flat.derivative(1, 1);
    if (hasMinimum()) return;
    m_pure = {su * su + std::max(uu, 0.0), sv * sv + std::max(vv, 0.0)};
    m_mixed = su * sv;
  }

  double change(const VELMPoint2D& step) const {
    return m_slope * step + (m_pure[0] * step[0] * step[0] + m_pure[1] * step[1] * step[1]) / 2 +
           m_mixed * step[0] * step[1];
  }

  // The best step from `low` to `high`: the free minimum, or else one on a side.
  VELMPoint2D bestStep(const VELMPoint2D& low, const VELMPoint2D& high) const {
    if (hasMinimum()) {
      const VELMPoint2D step =
          VELMPoint2D(m_slope[1] * m_mixed - m_slope[0] * m_pure[1], m_slope[0] * m_mixed - m_slope[1] * m_pure[0]) /
          determinant();
      if (low[0] <= step[0] && step[0] <= high[0] && low[1] <= step[1] && step[1] <= high[1]) return step;
    }
    VELMPoint2D best;
    for (const int held : {0, 1})
      for (const double side : {low[held], high[held]}) {
        const int free = 1 - held;
        VELMPoint2D step;
        step[held] = side;
        if (m_pure[free] > 0)
          step[free] = std::min(std::max(-(m_slope[free] + m_mixed * side) / m_pure[free], low[free]), high[free]);
        if (change(step) < change(best)) best = step;
      }
    return best;
  }

 private:
  double determinant() const { return m_pure[0] * m_pure[1] - m_mixed * m_mixed; }
  bool hasMinimum() const { return m_pure[0] > 0 && determinant() > kRounding * m_pure[0] * m_pure[1]; }

  VELMPoint2D m_slope;
  VELMPoint2D m_pure;
  double m_mixed;
};

// Halves each knot span until its cells are either out of reach or nearly straight, and descends in the latter.
class SpanSearch {
 public:
  SpanSearch(const SpanTree& tree, const VELMPoint3D& target)
      : m_tree(tree),
        m_target(target),
        m_tol(Gk_Def::FuzzReal * std::min(tree.size(), 1.0) + kRounding * target.Length()),
        m_bezier(tree, target) {}

  VELMPoint2D improve(const VELMPoint2D& uv) {
    m_best = uv;
    offer({uv, netPoint(m_tree.net(), uv).GetCoords().DistanceTo(m_target)});
    const auto never = [](const SpanTree::Part&) { return false; };
    m_tree.visitWithin(m_target, m_reach, never, [this](const SpanTree::Part& span) {
      search(span, {interval(0, span.fromBreak[0]), interval(1, span.fromBreak[1])}, kMaxSplits);
    });
    return m_best;
  }

 private:
  // It stops short of an inner break, where evaluation would give the derivatives of the next span.
  Gk_Domain interval(int direction, int from) const {
    const Gk_Partition& knots = m_tree.knots(direction);
    const double low = knots.brk(from), high = knots.brk(from + 1);
    if (from + 1 == knots.end()) return {low, high};
    return {low, std::max(std::nextafter(high - 2 * knots.knotTol(), low), (low + high) / 2)};
  }

  void search(const SpanTree::Part& span, const Gk_Span& cell, int splitsLeft) {
    if (m_reach <= 0) return;
    m_bezier.cut(span, cell);
    if (!m_bezier.mayComeWithin(m_reach)) return;
    const VELMPoint2D nearest = m_bezier.nearestFractions();
    if (const std::optional<int> bent = m_bezier.bentDirection(m_reach); bent && splitsLeft > 0) {
      const bool upperIsNearer = nearest[*bent] > 0.5;
      for (const bool upper : {upperIsNearer, !upperIsNearer}) search(span, halfOf(cell, *bent, upper), splitsLeft - 1);
    } else {
      const VELMPoint2D start(cell.uDomain().locate(nearest[0]), cell.vDomain().locate(nearest[1]));
      offer(descend(cell, start));
    }
  }

  // Damped steps within the cell, each of which comes nearer.
  Foot descend(const Gk_Span& cell, const VELMPoint2D& start) {
    Foot foot = evaluate(start);
    for (int i = 0; i < kMaxNewtonSteps && foot.distance > m_tol; ++i) {
      const DistanceModel model(m_flat, m_target);
      VELMPoint2D step = model.bestStep(cell.low() - foot.uv, cell.high() - foot.uv);
      const double promisedGain = -model.change(step) / foot.distance;
      if (!(promisedGain > kRounding * foot.distance)) break;
      // A gain below the tolerance that does not come about is lost in rounding, and no shorter step will bring it.
      const int tries = promisedGain < m_tol ? 1 : kMaxTries;
      Foot next = foot;
      for (int k = 0; k < tries && !(next.distance < foot.distance); ++k, step /= 2)
        next = evaluate(cell.stick(foot.uv + step));
      if (!(next.distance < foot.distance)) break;
      foot = next;
    }
    return foot;
  }

  Foot evaluate(const VELMPoint2D& uv) {
    evalNetInto(m_tree.net(), uv, m_flat);
    return {uv, m_flat.location().DistanceTo(m_target)};
  }

  static Gk_Span halfOf(const Gk_Span& cell, int direction, bool upper) {
    VELMPoint2D low = cell.low(), high = cell.high();
    (upper ? low : high)[direction] = (low[direction] + high[direction]) / 2;
    return {{low[0], high[0]}, {low[1], high[1]}};
  }

  // Only what is nearer by more than the tolerance counts, so the search ends once the point has been hit.
  void offer(const Foot& foot) {
    if (!(foot.distance < m_reach)) return;
    m_best = foot.uv;
    m_reach = foot.distance - m_tol;
  }

  const SpanTree& m_tree;
  VELMPoint3D m_target;
  double m_tol;
  BezierCell m_bezier;
  Gk_Flat3 m_flat{kNewtonFlatSize};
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
