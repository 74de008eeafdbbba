/*
 * Evaluates, inverts and converts straight lines in 2D and 3D. A definition holds a root and a
 * direction; the curve works from the velocity and the reciprocal of its squared length, both
 * derived by prepare(), so a changed definition takes full effect only once prepare() has run
 * again. Bounds, B-spline form and point snapping are built on eval(). The planar intersection at
 * the end needs definitions only.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMLine.h>
#include <velm/curve/VELMSnapper.h>

namespace velm::detail {
namespace {

// Keeps a bare pointer to the line, which must outlive the snapper.
template <int Dim>
class LineSnapper : public ByDimension<Dim, VELMSnapperStack2D, VELMSnapperStack3D> {
 public:
  LineSnapper(const LineCurve<Dim>* line, const PointOf<Dim>& direction) : m_line(line) {
    this->push(new ByDimension<Dim, VELMUnitVectorSnapper2D, VELMUnitVectorSnapper3D>(direction.Normalize()));
  }

  // Replaces the stack's walk over its members, so the vector snapper pushed above takes no part
  // here; the target is the foot of the perpendicular from the point.
  bool snapPoint(PointOf<Dim>* point) const override {
    return this->snapOnto(m_line->eval(m_line->invert(*point, nullptr), nullptr), point);
  }

 private:
  const LineCurve<Dim>* m_line;
};

using VELMLineSnapper2D = LineSnapper<2>;
using VELMLineSnapper3D = LineSnapper<3>;

/// root + step t, written out by coordinates, which spares the temporaries of the vector arithmetic.
template <int Dim>
PointOf<Dim> stepFrom(const PointOf<Dim>& root, const PointOf<Dim>& step, double t) {
  if constexpr (Dim == 3) {
    return {root[0] + step[0] * t, root[1] + step[1] * t, root[2] + step[2] * t};
  } else {
    return {root[0] + step[0] * t, root[1] + step[1] * t};
  }
}

/// (p - q) . d, the same way.
template <int Dim>
double dotOfDifference(const PointOf<Dim>& p, const PointOf<Dim>& q, const PointOf<Dim>& d) {
  double sum = 0;
  for (int i = 0; i < Dim; ++i) sum += (p[i] - q[i]) * d[i];
  return sum;
}

}  // namespace

template <int Dim>
void LineDef<Dim>::apply(const VELMMorph<Dim>& morph) {
  m_root = morph.mapPosition(m_root);
  m_direction = morph.mapDirection(m_direction);
}

template <int Dim>
void LineDef<Dim>::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Line : " << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "RootPoint: " << m_root << out.endl();
  out << out.margin() << "Direction: " << m_direction << out.endl();
}

template <int Dim>
Gk_Partition LineCurve<Dim>::partition(const Gk_Domain& range) {
  Gk_Partition knots(1);
  knots.insert(range.low(), 1);
  knots.insert(range.high(), 1);
  return knots;
}

template <int Dim>
VELMHandle<BaseCurveOf<Dim>> LineCurve<Dim>::clone() const {
  return new LineOf<Dim>(m_def);
}

template <int Dim>
void LineCurve<Dim>::prepare() {
  // In 3D the parameter measures length; in 2D it counts multiples of the direction as given. With
  // a direction of length 5, the point 10 away from the root has parameter 10 in 3D and 2 in 2D.
  m_velocity = Dim == 3 ? m_def.direction().Normalize() : m_def.direction();
  const double square = m_velocity.LengthSquared();
  // With a zero velocity this stays 0, so invert() gives 0 instead of dividing by zero.
  m_perSquaredSpeed = square == 0 ? 0 : 1 / square;
}

template <int Dim>
PointOf<Dim> LineCurve<Dim>::eval(double t, CurveDerivativesOf<Dim>* derivatives) const {
  const Point point = stepFrom<Dim>(m_def.rootPoint(), m_velocity, t);
  if (derivatives) derivatives->setPointAndTangent(point, m_velocity);
  return point;
}

template <int Dim>
double LineCurve<Dim>::invert(const Point& point, CurveDerivativesOf<Dim>* derivatives) const {
  const double t = dotOfDifference<Dim>(point, m_def.rootPoint(), m_velocity) * m_perSquaredSpeed;
  if (derivatives) eval(t, derivatives);
  return t;
}

template <int Dim>
double LineCurve<Dim>::length(const Gk_Domain& range) const {
  return velocity().Length() * std::abs(range.length());
}

template <int Dim>
VELMResult LineCurve<Dim>::GetBoundingBox(const Gk_Domain& range, VELMBox<Dim>& box) const {
  // The ends bound a straight segment. The box is extended, not cleared first.
  box.ExtendTo(eval(range.low(), nullptr));
  box.ExtendTo(eval(range.high(), nullptr));
  return VELMResult::Ok;
}

template <int Dim>
BSplineDefOf<Dim> LineCurve<Dim>::bspline(const Gk_Domain& range, double /*tolerance*/, double* error) const {
  if (error) *error = 0;
  // A range without two finite bounds farther apart than the knots' tolerance gives no line.
  if (!VELM_CHECK(range.isFinite(), "VELMLine", "a line's B-spline form needs a range with two finite bounds"))
    return {};
  const Gk_Partition knots = partition(range);
  // By the knots, which are in order even where the bounds of the range are not.
  const auto pointAtKnot = [&](int k) { return WeightPointOf<Dim>(eval(knots.knot(k), nullptr), 1, true); };
  BSplineDefOf<Dim> form(knots, {pointAtKnot(0), pointAtKnot(1)}, /*periodic=*/false);
  if (!VELM_CHECK(form.isWellFormed(), "VELMLine",
                  "a line's B-spline form needs a range whose bounds are farther apart than the knot tolerance"))
    return {};
  return form;
}

template <int Dim>
void LineCurve<Dim>::traverse(CurveCallbackOf<Dim>* visitor) const {
  if (visitor) visitor->doCallback(m_def);
}

template <int Dim>
SnapperOf<Dim>* LineCurve<Dim>::getSnapper() const {
  return new ByDimension<Dim, VELMLineSnapper2D, VELMLineSnapper3D>(this, m_def.direction());
}

template class LineDef<2>;
template class LineDef<3>;
template class LineCurve<2>;
template class LineCurve<3>;

}  // namespace velm::detail

namespace {

/// The point where `line` meets the plane that holds `other` and `normal`; its root when it runs along that plane.
VELMPoint3D crossing(const VELMLineDef3D& line, const VELMLineDef3D& other, const VELMPoint3D& normal) {
  // Perpendicular to the plane of `other` and `normal`. For a line from the origin along (1,0,0),
  // `other` through (2,5,0) along (0,1,0) and normal (0,0,1), it is (-1,0,0), `approach` is -1 and
  // the crossing (2,0,0).
  const VELMPoint3D across = normal.VectorProduct(other.direction());
  const double approach = line.direction() * across;
  // Scaled by both lengths, so only the angle counts. The <= also catches a normal parallel to
  // `other`, where both sides are 0 and the division below has no divisor.
  if (std::abs(approach) <= Gk_Def::FuzzReal * line.direction().Length() * across.Length()) return line.rootPoint();
  return line.rootPoint() + line.direction() * ((other.rootPoint() - line.rootPoint()) * across / approach);
}

}  // namespace

VELMPoint3D VELMLineDef3D::intersectPlanarLines(const VELMPoint3D& normal, const VELMLineDef3D& first,
                                                const VELMLineDef3D& second) {
  // Each term lies on its own line, so lines that pass each other along the normal give the point
  // midway between them.
  return (crossing(first, second, normal) + crossing(second, first, normal)) / 2;
}

bool VELMLine3D::GetParamScale(double& scale) const {
  // The curve runs at unit speed, so this is how far its parameter moves for one multiple of the
  // defined direction.
  scale = definition().direction().Length();
  return true;
}
