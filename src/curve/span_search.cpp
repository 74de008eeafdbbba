#include "curve/span_search.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "numerics/limits.h"
#include "spline/bezier_piece.h"
#include "spline/control_entry.h"

namespace velm::detail {
namespace {

// The cosine of the greatest angle between a leg and the chord of a piece that counts as flat.
constexpr double kFlatCosine = 0.995;

// Branch and bound. A piece of the curve lies in the hull of its control points, so it is dropped when their box is no
// nearer than the best point so far; any other is halved until it is flat enough to hold just one foot of the point.
// Around a cusp no piece is ever flat, and with weights of both signs none need be anywhere: there the depth and the
// halvings of each span are limited, and the piece in hand is searched as if it were flat.
template <int Dim>
class SpanSearch {
 public:
  using Point = PointOf<Dim>;

  SpanSearch(const BaseCurveOf<Dim>& curve, const BSplineDef<Dim>& def, const Point& point)
      : m_curve(curve), m_def(def), m_point(point), m_degree(def.degree()), m_onCurve(onCurveTolerance(def, point)) {}

  double nearest(double candidate) {
    m_best = candidate;
    offer(candidate);
    if (m_distance <= m_onCurve || !m_def.isWellFormed()) return m_best;
    const Gk_Partition& knots = m_def.knots();
    m_bezier.resize(m_degree + 1);
    m_hull.resize(m_degree + 1);
    m_knots.resize(std::size_t{2} * m_degree);
    for (int b = knots.begin(), end = knots.end(); b < end && m_distance > m_onCurve; ++b) searchSpan(b);
    return m_best;
  }

 private:
  void offer(double t) {
    const double distance = m_curve.eval(t, nullptr).DistanceTo(m_point);
    if (!(distance < m_distance)) return;
    m_best = t;
    m_distance = distance;
  }

  void searchSpan(int b) {
    const Gk_Partition& knots = m_def.knots();
    const int first = knots.knotIndex(b) - m_degree + 1;
    m_spanPoints = &m_def.controlPoint(first);
    setHull(m_spanPoints);
    if (!hullIsNearer()) return;
    for (int j = 0; j < 2 * m_degree; ++j) m_knots[j] = knots.knot(first + j);
    m_halvings = Budget(limits::kCurveSearchHalvings, /*elements=*/1);  // this span alone
    searchPiece(knots.brk(b), knots.brk(b + 1), 0);
  }

  void searchPiece(double low, double high, int depth) {
    cutPiece(low, high);
    if (!hullIsNearer()) return;
    if (isNearestOfHull(m_hull.front())) return offer(low);
    if (isNearestOfHull(m_hull.back())) return offer(high);
    const bool lowIsNearer = m_hull.front().LengthSquared() <= m_hull.back().LengthSquared();
    if (hullIsFlat() || depth == limits::kCurveSearchDepth || m_halvings.spent()) {
      offer(footBetween<Dim>(m_curve, m_point, low, high));
      // Seen from beyond its centre of curvature, a piece is nearest at an end, and the slope may lead to the other.
      return offer(lowIsNearer ? low : high);
    }

    m_halvings.charge();
    const double middle = (low + high) / 2;
    for (const bool lowHalf : {lowIsNearer, !lowIsNearer})
      if (m_distance > m_onCurve) searchPiece(lowHalf ? low : middle, lowHalf ? middle : high, depth + 1);
  }

  // Makes the hull that of the Bezier points of a piece of the span.
  void cutPiece(double low, double high) {
    std::copy_n(m_spanPoints, m_degree + 1, m_bezier.begin());
    cutToBezierPiece(m_degree, m_knots.data(), low, high,
                     [this](int j, int other, double share) { moveTowards(m_bezier[j], m_bezier[other], share); });
    setHull(m_bezier.data());
  }

  void setHull(const WeightPointOf<Dim>* points) {
    for (int j = 0; j <= m_degree; ++j) m_hull[j] = points[j].GetCoords() - m_point;
  }

  bool hullIsNearer() const {
    VELMBox<Dim> box;
    for (const Point& corner : m_hull) box.ExtendTo(corner);
    Point gap;
    for (int c = 0; c < Dim; ++c) gap[c] = std::max({box.low()[c], -box.high()[c], 0.0});
    return gap.Length() < m_distance;
  }

  bool isNearestOfHull(const Point& end) const {
    return std::all_of(m_hull.begin(), m_hull.end(), [&](const Point& corner) { return (corner - end) * end >= 0; });
  }

  // A leg that is lost in the tolerance may point anywhere.
  bool hullIsFlat() const {
    const Point along = (m_hull.back() - m_hull.front()).Normalize();
    for (int j = 0; j < m_degree; ++j) {
      const Point leg = m_hull[j + 1] - m_hull[j];
      if (leg * along < kFlatCosine * leg.Length() - m_onCurve / m_degree) return false;
    }
    return true;
  }

  const BaseCurveOf<Dim>& m_curve;
  const BSplineDef<Dim>& m_def;
  const Point& m_point;
  const int m_degree;
  const double m_onCurve;

  double m_best = 0;
  double m_distance = std::numeric_limits<double>::infinity();

  // The span in hand: its control points, and the `degree` knots on either side.
  const WeightPointOf<Dim>* m_spanPoints = nullptr;
  std::vector<double> m_knots;
  Budget m_halvings{0};
  // The piece in hand. The corners of its hull are relative to the point.
  std::vector<WeightPointOf<Dim>> m_bezier;
  std::vector<Point> m_hull;
};

}  // namespace

// Newton's method on the slope of the squared distance, with bisection wherever that would leave the bracket.
template <int Dim>
double footBetween(const BaseCurveOf<Dim>& curve, const PointOf<Dim>& point, double low, double high) {
  CurveDerivativesOf<Dim> at(3);
  const double resolution = limits::kEvaluationRounding * std::max(std::abs(low), std::abs(high));
  double t = (low + high) / 2;
  for (int n = 0; n < limits::kBracketedSteps && high - low > resolution; ++n) {
    const PointOf<Dim> offset = curve.eval(t, &at) - point;
    const double slope = offset * at[1], bend = at[1] * at[1] + offset * at[2];
    const double next = t - slope / bend;
    if (bend > 0 && std::abs(next - t) <= resolution) return std::clamp(next, low, high);
    (slope < 0 ? low : high) = t;
    t = bend > 0 && low < next && next < high ? next : (low + high) / 2;
  }
  return t;
}

template <int Dim>
double onCurveTolerance(const BSplineDef<Dim>& def, const PointOf<Dim>& point) {
  const auto& points = def.controlPoints();
  const double size = points[0].GetCoords().DistanceTo(points[points.size() / 2].GetCoords());
  return std::min(limits::kOnCurveShare * size, Gk_Def::FuzzPos) + limits::kEvaluationRounding * point.Length();
}

template <int Dim>
double nearestParam(const BaseCurveOf<Dim>& curve, const BSplineDef<Dim>& def, const PointOf<Dim>& point,
                    double candidate) {
  return SpanSearch<Dim>(curve, def, point).nearest(candidate);
}

template double footBetween<3>(const VELMBaseCurve3D&, const VELMPoint3D&, double, double);
template double onCurveTolerance<2>(const BSplineDef<2>&, const VELMPoint2D&);
template double onCurveTolerance<3>(const BSplineDef<3>&, const VELMPoint3D&);
template double nearestParam<2>(const VELMBaseCurve2D&, const BSplineDef<2>&, const VELMPoint2D&, double);
template double nearestParam<3>(const VELMBaseCurve3D&, const BSplineDef<3>&, const VELMPoint3D&, double);

}  // namespace velm::detail
