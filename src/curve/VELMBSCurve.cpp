#include <velm/base/gk_error.h>
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMSnapper.h>
#include <velm/spline/VELMBSplineSplitUtil.h>
#include <velm/spline/VELMBSplineUtil.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "curve/quotient_rule.h"
#include "curve/span_search.h"
#include "spline/basis_kernel.h"

namespace velm::detail {
namespace {

// The farthest a snap moves a curve: this share of the curve's size, and never more than kSnapReach.
constexpr double kSnapShare = 0.1;
constexpr double kSnapReach = 0.1;

// The diagonal of the box of the curve's own points over its domain, sampled evenly on every span. The control points
// would not do: their box may be many times the curve's, where the polygon swings wide or a weight is small. Samples
// lie on the curve, so the size is never more than the curve's.
template <int Dim>
double sizeOf(const BSplineDef<Dim>& def) {
  const Gk_Partition& knots = def.knots();
  const int samples = 4 * (def.degree() + 1);
  VELMBox<Dim> box;
  for (int i = knots.begin(); i < knots.end(); ++i) {
    const Gk_Domain span(knots.brk(i), knots.brk(i + 1), 0);
    for (int k = 0; k <= samples; ++k)
      box.ExtendTo(def.eval(span.locate(static_cast<double>(k) / samples)).GetCoords());
  }
  return box.isEmpty() ? 0 : box.low().DistanceTo(box.high());
}

// Whether `gap` is within the share of the curve's size. The distances between its ends and its middle are no more
// than its size, so a gap within their share needs no samples.
template <int Dim>
bool isWithinShareOfSize(const BSplineDef<Dim>& def, double gap) {
  const Gk_Domain domain = def.domain();
  const auto start = def.eval(domain.low()).GetCoords(), middle = def.eval(domain.locate(0.5)).GetCoords(),
             end = def.eval(domain.high()).GetCoords();
  const double least = std::max({start.DistanceTo(middle), middle.DistanceTo(end), start.DistanceTo(end)});
  return gap <= kSnapShare * least || gap <= kSnapShare * sizeOf(def);
}

// Whether a point, or a control point with its weight, has a coordinate that is not a number.
template <class Point>
bool isNaNAnywhere(const Point& point) {
  for (int c = 0; c < point.GetDimension(); ++c)
    if (std::isnan(point[c])) return true;
  return false;
}

template <int Dim>
bool hasNaNPoint(const BSplineDef<Dim>& def) {
  const auto& points = def.controlPoints();
  return std::any_of(points.begin(), points.end(), [](const auto& point) { return isNaNAnywhere(point); });
}

}  // namespace

template <int Dim>
bool BSCurve<Dim>::checkDegree() const {
  return VELM_CHECK(m_def.degree() != 0, Dim == 2 ? "VELMBSCurve2D" : "VELMBSCurve3D",
                    "a curve's degree must be at least 1");
}

template <int Dim>
void BSCurve<Dim>::subset(const Gk_Domain& range) {
  ByDimension<Dim, VELMBSplineSplitUtilWeight2D, VELMBSplineSplitUtilWeight3D> cutter{BSplineOf<Dim>(m_def)};
  m_def = BSCurveDefOf<Dim>(cutter.subset(range));
}

template <int Dim>
VELMHandle<BaseCurveOf<Dim>> BSCurve<Dim>::clone() const {
  return new BSCurveOf<Dim>(m_def);
}

// The point at t of a curve of that degree (see BasisOf), as one function whose work the compiler sees whole.
template <int kDegree, class Point>
[[gnu::flatten, gnu::noinline]] auto curvePoint(const Gk_Partition& knots, const Point* points, double t) {
  const BasisOf<kDegree> basis(knots, t);
  return basis.combine(0, points + basis.firstEntry()).GetCoords();
}

// The record of the usual size, the point and two derivatives, likewise.
template <int kDegree, int Dim>
[[gnu::flatten, gnu::noinline]] void fillRecordOfThree(CurveDerivatives<Dim>& record, const Gk_Partition& knots,
                                                       const WeightPointOf<Dim>* points, double t) {
  const BasisOf<kDegree> basis(knots, t, 2);
  if (basis.order() == 2)
    fillPointAndTwoDerivatives(record, basis, points + basis.firstEntry());
  else
    divideOutWeight(record, 3, basis.order(), [&](int k) { return basis.combine(k, points + basis.firstEntry()); });
}

template <int Dim>
auto BSCurve<Dim>::eval(double t, Derivatives* derivatives) const -> Point {
  if (!checkDegree()) return {};
  const Gk_Partition& knots = carrying(m_def.knots(), m_def.controlPoints().size());
  const int count = derivatives ? derivatives->size() : 0;
  const double at = principalParam(t);
  const WeightPointOf<Dim>* points = m_def.controlPoints().begin();
  if (count < (Dim == 2 ? 1 : 2))
    return withBasisDegree(knots.degree(),
                           [&](auto degree) { return curvePoint<decltype(degree)::value>(knots, points, at); });
  if (count == 3) {
    withBasisDegree(knots.degree(),
                    [&](auto degree) { fillRecordOfThree<decltype(degree)::value>(*derivatives, knots, points, at); });
  } else {
    const BasisRows basis(knots, at, count - 1);
    divideOutWeight(*derivatives, count, basis.order(),
                    [&](int k) { return basis.combine(k, points + basis.firstEntry()); });
  }
  return derivatives->location();
}

template <int Dim>
double BSCurve<Dim>::invert(const Point& point, Derivatives* derivatives) const {
  if (!checkDegree()) return 0;
  // No place on the curve is nearer than another to a point that is not there, nor on a curve that is not.
  if (isNaNAnywhere(point) || hasNaNPoint(m_def)) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (derivatives) {
      Point nowhere;
      for (int c = 0; c < Dim; ++c) nowhere[c] = kNaN;
      *derivatives = Derivatives(3);
      for (int k = 0; k < 3; ++k) derivatives->setDerivative(k, nowhere);
    }
    return kNaN;
  }
  const double foot = BaseCurveOf<Dim>::invertNewton(point, derivatives, guessParamFromControlPolygon(m_def, point));
  const Gk_Domain domain = m_def.domain();
  double t = nearestParam<Dim>(*this, m_def, point, domain.stick(principalParam(foot)));

  const bool beyondEnd = (domain.isBelow(foot, 0) || domain.isAbove(foot, 0)) && domain.isBoundary(t) &&
                         Gk_Func::equal(t, domain.stick(foot), domain.tolerance());
  if (beyondEnd && !m_def.isPeriodic()) {
    const double gap = eval(t, nullptr).DistanceTo(point);
    if (gap > onCurveTolerance<Dim>(m_def, point) && eval(foot, nullptr).DistanceTo(point) < gap) t = foot;
  }
  if (derivatives) eval(t, derivatives);
  return t;
}

template <int Dim>
bool BSCurve<Dim>::snapToPoint(const Point& point, double t) {
  t = principalParam(t);
  const WeightPointOf<Dim> present = m_def.eval(t);
  const WeightPointOf<Dim> shift = WeightPointOf<Dim>(point, present.GetWeight(), true) - present;
  const double gap = present.GetCoords().DistanceTo(point);
  if (!(shift.Length() <= kSnapReach && gap <= kSnapReach && isWithinShareOfSize(m_def, gap))) return false;
  m_def.adjustError(t, shift);
  return true;
}

template <int Dim>
double BSCurve<Dim>::length(const Gk_Domain& range) const {
  const Point middle = eval(range.locate(0.5), nullptr);
  return middle.DistanceTo(eval(range.low(), nullptr)) + middle.DistanceTo(eval(range.high(), nullptr));
}

template <int Dim>
VELMResult BSCurve<Dim>::GetBoundingBox(const Gk_Domain&, VELMBox<Dim>& box) const {
  box.Clear();
  for (const auto& point : m_def.controlPoints()) box.ExtendTo(point.GetCoords());
  return VELMResult::Ok;
}

template <int Dim>
BSplineDefOf<Dim> BSCurve<Dim>::bspline(const Gk_Domain&, double, double* error) const {
  if (error) *error = 0;
  return m_def.Copy();
}

template <int Dim>
void BSCurve<Dim>::traverse(CurveCallbackOf<Dim>* visitor) const {
  if (visitor) visitor->doCallback(m_def);
}

template <int Dim>
SnapperOf<Dim>* BSCurve<Dim>::getSnapper() const {
  return new SnapperOf<Dim>;
}

template class BSCurve<2>;
template class BSCurve<3>;

}  // namespace velm::detail
