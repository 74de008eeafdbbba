#include <velm/base/gk_error.h>
#include <velm/curve/VELMEllipse.h>
#include <velm/curve/gk_nurbsconic.h>

#include <cmath>

#include "curve/conic_arcs.h"
#include "curve/principal_axes.h"
#include "curve/span_search.h"
#include "curve/turn.h"
#include "numerics/limits.h"

namespace velm::detail {

template <int Dim>
void EllipseDef<Dim>::apply(const VELMMorph<Dim>& morph) {
  m_center = morph.mapPosition(m_center);
  m_majorAxis = morph.mapDirection(m_majorAxis);
  m_minorAxis = morph.mapDirection(m_minorAxis);
}

template <int Dim>
void EllipseDef<Dim>::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Ellipse: " << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "Center: " << m_center << out.endl();
  out << out.margin() << "Major: " << m_majorAxis << out.endl();
  out << out.margin() << "Minor: " << m_minorAxis << out.endl();
}

template class EllipseDef<2>;
template class EllipseDef<3>;

}  // namespace velm::detail

namespace {

using velm::detail::multiplesAlong;
using velm::detail::PrincipalAxes;

// The angle of the ellipse's point that `offset` from the center points at, in the plane of the axes: exact for a
// point of the ellipse, even where the axes are not quite at right angles.
double angleAlong(const VELMPoint3D& x, const VELMPoint3D& y, const VELMPoint3D& offset) {
  const double xx = x * x, xy = x * y, yy = y * y, along = offset * x, across = offset * y;
  const double determinant = xx * yy - xy * xy;
  if (!(determinant > 0)) return Gk_Func::atan2(multiplesAlong(y, offset), multiplesAlong(x, offset));
  return Gk_Func::atan2(across * xx - along * xy, along * yy - across * xy);
}

// The quarter between the ends of two principal axes that holds `angle`, as angles of the ellipse.
Gk_Domain quadrantOf(double angle, double phase) {
  constexpr double kQuarter = Gk_Def::VELMPI / 2;
  const double low = std::min(std::floor(angle / kQuarter), 1.0) * kQuarter + phase;
  return {low, low + kQuarter};
}

// `angle` by whole turns into (-pi, pi], where the angle of a circle's point lies.
double principalAngle(double angle) {
  const double turned = std::remainder(angle, Gk_Def::VELM2PI);
  return turned <= -Gk_Def::VELMPI ? turned + Gk_Def::VELM2PI : turned;
}

// Whether the distance from `point` has a minimum at the record's place, to within the steps that end invertNewton().
bool isFoot(const VELMCurveDerivatives3D& at, const VELMPoint3D& point) {
  const VELMPoint3D offset = at[0] - point;
  return std::abs(offset * at[1]) < 100 * Gk_Def::FuzzReal * (at[1] * at[1] + offset * at[2]);
}

// The angle, from the major axis, of the foot on the ellipse of semi-axes a >= b of a point (x, y) of the principal
// frame: the root of g(s) = (a^2 - b^2) sin s cos s - a x sin s + b y cos s in the point's quadrant. Folded into the
// first quadrant, g(0) = b y >= 0 >= g(pi/2) = -a x, and Newton's method runs from atan2(a y, b x), which is exact on
// the ellipse, within a bracket that halves wherever a step would leave it.
double footAngle(double a, double b, double x, double y) {
  constexpr double kQuarter = Gk_Def::VELMPI / 2;
  constexpr int kSteps = 60;  // bisection alone would reach rounding within this many
  const double ax = a * std::abs(x), by = b * std::abs(y), spread = (a - b) * (a + b);
  double low = 0, high = kQuarter, s = std::atan2(a * std::abs(y), b * std::abs(x));
  for (int i = 0; i < kSteps; ++i) {
    const double sine = std::sin(s), cosine = std::cos(s);
    const double g = spread * sine * cosine - ax * sine + by * cosine;
    if (g == 0) break;
    (g > 0 ? low : high) = s;
    const double slope = spread * (cosine - sine) * (cosine + sine) - ax * cosine - by * sine;
    const double next = s - g / slope;
    // A step of rounding's size ends it, even one onto an end of the bracket, which is then that of the root.
    if (std::abs(next - s) <= velm::detail::limits::kArithmeticRounding) {
      s = next;
      break;
    }
    s = next > low && next < high ? next : low + (high - low) / 2;
    if (!(high - low > 0)) break;
  }
  if (std::signbit(x)) s = Gk_Def::VELMPI - s;
  return std::signbit(y) ? -s : s;
}

// The nearest point of an ellipse is the only foot in the quadrant of the principal axes that holds the point's
// shadow on the ellipse's plane. Far from a slender ellipse the iteration may leave that quadrant or stall; the search
// of the quadrant cannot.
double nearestAngle(const VELMEllipse3D& ellipse, const VELMPoint3D& point, VELMCurveDerivatives3D& at,
                    const PrincipalAxes& axes, double angle) {
  const double start = angle + axes.phase;
  const Gk_Domain quadrant = quadrantOf(angle, axes.phase);
  const VELMPoint3D offset = point - ellipse.definition().center();
  const double a = axes.major.Length(), b = axes.minor.Length();
  double iterated = start;
  if (a > 0) {
    // In the plane of the ellipse; the point's height above it changes no distance between feet.
    iterated = footAngle(a, b, offset * axes.major / a, b > 0 ? offset * axes.minor / b : 0) + axes.phase;
    if (!quadrant.isContained(iterated)) iterated = quadrant.stick(iterated);
  }
  at = VELMCurveDerivatives3D(3);
  ellipse.eval(iterated, &at);
  if (quadrant.isContained(iterated) && isFoot(at, point)) return principalAngle(iterated);

  const double searched = velm::detail::footBetween<3>(ellipse, point, quadrant.low(), quadrant.high());
  const auto gap = [&](double t) { return ellipse.eval(t, nullptr).DistanceTo(point); };
  const double nearest = principalAngle(gap(searched) < gap(iterated) ? searched : iterated);
  ellipse.eval(nearest, &at);
  return nearest;
}

VELMBSplineDef3D ellipseToBSpline(const VELMEllipse3D& ellipse, const Gk_Domain& range, const Gk_NurbsConic& conic) {
  const velm::detail::ConicArcs arcs(conic, range);
  if (!VELM_CHECK(!arcs.empty(), "VELMEllipse3D",
                  "an ellipse's B-spline form needs a finite range whose ends are apart"))
    return {};
  const auto pointAt = [&](double angle) { return VELMWeightPoint3D(ellipse.eval(angle, nullptr), 1, false); };
  return {arcs.knots(), arcs.controlPoints(pointAt), /*periodic=*/false};
}

}  // namespace

VELMPoint3D VELMEllipse3D::eval(double t, VELMCurveDerivatives3D* derivatives) const {
  const velm::detail::Turn turn(t);
  const auto radius = [&](int order) { return turn.along(m_def.majorAxis(), m_def.minorAxis(), order); };
  const VELMPoint3D point = m_def.center() + radius(0);
  if (!derivatives) return point;
  if (derivatives->size() == 2) {
    derivatives->setPointAndTangent(point, radius(1));
    return point;
  }
  derivatives->setDerivative(0, point);
  for (int k = 1; k < derivatives->size(); ++k) derivatives->setDerivative(k, radius(k));
  return point;
}

double VELMEllipse3D::invert(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives) const {
  const VELMPoint3D offset = point - m_def.center();
  if (!m_def.isCircle()) {
    const PrincipalAxes axes(m_def);
    VELMCurveDerivatives3D own;
    return nearestAngle(*this, point, derivatives ? *derivatives : own, axes, axes.angleOf(offset));
  }
  const double t = angleAlong(m_def.majorAxis(), m_def.minorAxis(), offset);
  if (derivatives) eval(t, derivatives);
  return t;
}

double VELMEllipse3D::length(const Gk_Domain& /*range*/) const {
  VELM_CHECK(false, "VELMEllipse3D", "the length of an ellipse is not provided, and 0 is returned");
  return 0;
}

VELMResult VELMEllipse3D::GetBoundingBox(const Gk_Domain& range, VELMBox3D& box) const {
  box.Clear();
  box.ExtendTo(eval(range.low(), nullptr));
  box.ExtendTo(eval(range.high(), nullptr));
  const Gk_Domain turn(range.low(), range.low() + Gk_Def::VELM2PI);
  for (int i = 0; i < 3; ++i) {
    const double highest = Gk_Func::atan2(m_def.minorAxis()[i], m_def.majorAxis()[i]);
    for (const double extreme : {highest, highest + Gk_Def::VELMPI})
      if (range.isContained(turn.principalParam(extreme))) box.ExtendTo(eval(extreme, nullptr));
  }
  return VELMResult::Ok;
}

VELMBSplineDef3D VELMEllipse3D::bspline(const Gk_Domain& range, double /*tolerance*/, double* error) const {
  if (error) *error = 0;
  return ellipseToBSpline(*this, range, velm::detail::kQuarterArcs);
}

void VELMEllipse3D::traverse(VELMCurveCallback3D* visitor) const {
  if (visitor) visitor->doCallback(m_def);
}

VELMSnapper3D* VELMEllipse3D::getSnapper() const { return new VELMEllipseSnapper3D(this); }

VELMEllipseSnapper3D::VELMEllipseSnapper3D(const VELMEllipse3D* ellipse)
    : m_ellipse(ellipse), m_normalLine(ellipse->m_def.center(), ellipse->m_def.normal()) {
  push(m_normalLine.getSnapper());
  push(new VELMUnitVectorSnapper3D(ellipse->m_def.majorAxis().Normalize()));
  push(new VELMUnitVectorSnapper3D(ellipse->m_def.minorAxis().Normalize()));
}

bool VELMEllipseSnapper3D::snapPoint(VELMPoint3D* point) const {
  return snapOnto(m_ellipse->m_def.center(), point) || VELMSnapperStack3D::snapPoint(point) ||
         snapOnto(m_ellipse->eval(m_ellipse->invert(*point, nullptr), nullptr), point);
}
