#include "surface/net_inversion.h"

#include <limits>

#include "surface/net_flat.h"
#include "surface/newton.h"

namespace velm::detail {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kRounding = 16 * std::numeric_limits<double>::epsilon();
// Below this many control points, searching a part of the net costs less than ruling out its halves.
constexpr int kSmallWindow = 48;
constexpr int kMinSamples = 2;
constexpr int kMaxSamples = 12;
constexpr int kMaxHalvings = 12;

struct Foot {
  VELMPoint2D uv;
  double distance;
};

// The squared distance around one parameter pair, as a quadratic with a minimum.
class DistanceModel {
 public:
  // Newton's where that is convex, else Gauss and Newton's, which leaves out the curvature.
  DistanceModel(const Gk_Flat3& flat, const VELMPoint3D& target) {
    const VELMPoint3D gap = flat.location() - target, su = flat.uDeriv(), sv = flat.vDeriv();
    m_slope = {gap * su, gap * sv};
    m_flat = {su * su, sv * sv};
    m_curved = m_flat + VELMPoint2D(gap * flat.derivative(2, 0), gap * flat.derivative(0, 2));
    m_flatMixed = su * sv;
    m_curvedMixed = m_flatMixed + gap * flat.derivative(1, 1);
  }

  double slope(int direction) const { return m_slope[direction]; }

  VELMPoint2D stepAlong(int direction) const {
    const double rise = m_curved[direction] > 0 ? m_curved[direction] : m_flat[direction];
    VELMPoint2D step;
    if (rise > 0) step[direction] = -m_slope[direction] / rise;
    return step;
  }

  VELMPoint2D step() const {
    if (const auto step = minimum(m_curved, m_curvedMixed)) return *step;
    if (const auto step = minimum(m_flat, m_flatMixed)) return *step;
    return stepAlong(m_flat[1] > m_flat[0] ? 1 : 0);
  }

 private:
  std::optional<VELMPoint2D> minimum(const VELMPoint2D& diagonal, double mixed) const {
    const double det = diagonal[0] * diagonal[1] - mixed * mixed;
    if (!(diagonal[0] > 0 && det > kRounding * diagonal[0] * diagonal[1])) return std::nullopt;
    return VELMPoint2D(m_slope[1] * mixed - m_slope[0] * diagonal[1], m_slope[0] * mixed - m_slope[1] * diagonal[0]) /
           det;
  }

  VELMPoint2D m_slope;
  VELMPoint2D m_flat;
  VELMPoint2D m_curved;
  double m_flatMixed;
  double m_curvedMixed;
};

// The search for the nearest point within one knot span.
class SpanSearch {
 public:
  SpanSearch(const SpanTree& tree, const SpanTree::Part& span, const VELMPoint3D& target, double tol)
      : m_net(tree.net()),
        m_cell(interval(tree.knots(0), span.fromBreak[0]), interval(tree.knots(1), span.fromBreak[1])),
        m_target(target),
        m_tol(tol) {}

  // Descends from every sample of a grid that is no farther than its four neighbours.
  Foot nearest() const {
    const int rows = sampleCount(m_net.uDegree()), columns = sampleCount(m_net.vDegree());
    const auto sample = [&](int i, int j) {
      return VELMPoint2D(m_cell.uDomain().locate((i + 0.5) / rows), m_cell.vDomain().locate((j + 0.5) / columns));
    };
    double grid[kMaxSamples][kMaxSamples];
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) grid[i][j] = netPoint(m_net, sample(i, j)).GetCoords().DistanceTo(m_target);
    const auto at = [&](int i, int j) { return i >= 0 && i < rows && j >= 0 && j < columns ? grid[i][j] : kInfinity; };

    Foot best{{}, kInfinity};
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns && best.distance > m_tol; ++j) {
        if (!(at(i, j) < std::min(at(i - 1, j), at(i, j - 1)) && at(i, j) <= std::min(at(i + 1, j), at(i, j + 1))))
          continue;
        if (const Foot foot = descend(sample(i, j)); foot.distance < best.distance) best = foot;
      }
    return best;
  }

 private:
  static int sampleCount(int degree) { return std::clamp(degree, kMinSamples, kMaxSamples); }

  // It stops short of an inner break, where evaluation would give the derivatives of the next span.
  static Gk_Domain interval(const Gk_Partition& knots, int from) {
    const double low = knots.brk(from), high = knots.brk(from + 1);
    if (from + 1 == knots.end()) return {low, high};
    return {low, std::max(std::nextafter(high - 2 * knots.knotTol(), low), (low + high) / 2)};
  }

  // Damped steps, each of which comes nearer.
  Foot descend(const VELMPoint2D& start) const {
    Gk_Flat3 flat(kNewtonFlatSize);
    Foot foot = evaluate(start, flat);
    for (int i = 0; i < kMaxNewtonSteps && foot.distance > m_tol; ++i) {
      const DistanceModel model(flat, m_target);
      VELMPoint2D step = stepInside(model, foot.uv);
      const double promisedGain = -(model.slope(0) * step[0] + model.slope(1) * step[1]) / foot.distance;
      if (!(promisedGain > kRounding * foot.distance)) break;
      Foot next = evaluate(m_cell.stick(foot.uv + step), flat);
      for (int halvings = 0; halvings < kMaxHalvings && !(next.distance < foot.distance); ++halvings) {
        if (promisedGain < m_tol) return foot;
        next = evaluate(m_cell.stick(foot.uv + (step /= 2)), flat);
      }
      if (!(next.distance < foot.distance)) break;
      foot = next;
    }
    return foot;
  }

  // On a side of the span that the step would cross, it runs along that side.
  VELMPoint2D stepInside(const DistanceModel& model, const VELMPoint2D& uv) const {
    const auto leaves = [&](int d, double change) {
      return change < 0 ? uv[d] <= m_cell.low()[d] : change > 0 && uv[d] >= m_cell.high()[d];
    };
    const bool uHeld = leaves(0, -model.slope(0)), vHeld = leaves(1, -model.slope(1));
    if (uHeld && vHeld) return {};
    if (uHeld || vHeld) return model.stepAlong(uHeld ? 1 : 0);
    const VELMPoint2D step = model.step();
    if (leaves(0, step[0])) return model.stepAlong(1);
    return leaves(1, step[1]) ? model.stepAlong(0) : step;
  }

  Foot evaluate(const VELMPoint2D& uv, Gk_Flat3& flat) const {
    evalNetInto(m_net, uv, flat);
    return {uv, flat.location().DistanceTo(m_target)};
  }

  const VELMBSplineNetDef3D& m_net;
  Gk_Span m_cell;
  VELMPoint3D m_target;
  double m_tol;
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
  const double tol = Gk_Def::FuzzReal * std::min(tree.size(), 1.0) + kRounding * target.Length();
  VELMPoint2D best = uv;
  const double distance = netPoint(tree.net(), uv).GetCoords().DistanceTo(target);
  // Only what is nearer by more than the tolerance counts, so nothing is searched once the point has been hit.
  double reach = std::isnan(distance) ? kInfinity : distance - tol;
  const auto search = [&](const SpanTree::Part& span) {
    const Foot foot = SpanSearch(tree, span, target, tol).nearest();
    if (!(foot.distance < reach)) return;
    best = foot.uv;
    reach = foot.distance - tol;
  };
  tree.visitWithin(
      target, reach, [](const SpanTree::Part&) { return false; }, search);
  return best;
}

}  // namespace velm::detail
