/*
 * Parametrises a sphere by stereographic projection, as a quotient of quadratic polynomials in u
 * and v. One function, projection(), serves for points, derivatives and spline control points,
 * depending on which Powers it is given. Gk_NurbsUnitSphere works on the unit sphere;
 * Gk_StreoGraphicSphere calls it and places the results with m_toSpace, and takes points back with
 * m_toUnit. These two maps must stay inverse to each other.
 */
#include <velm/base/gk_error.h>
#include <velm/surface/gk_nurbssphere.h>

#include "surface/flat_filling.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

/// The functions 1, t and t^2 of one parameter under a linear rule: a derivative, or a spline's coefficient.
struct Powers {
  double constant = 0;
  double linear = 0;
  double square = 0;
};

Powers derivativeOfPowers(double t, int order) {
  // Row k holds the k-th derivatives of 1, t and t^2, and from the third on they are zero. For t =
  // 3 and order 1 the result is 0, 1, 6.
  const Powers derivatives[] = {{1, t, t * t}, {0, 1, 2 * t}, {0, 0, 2}};
  return order < 3 ? derivatives[order] : Powers();
}

/// Their blossoms at the three knots of control point i.
Powers coefficientOfPowers(const Gk_Partition& knots, int i) {
  const double a = knots.knot(i), b = knots.knot(i + 1), c = knots.knot(i + 2);
  // These are the cubic spline coefficients that reproduce 1, t and t^2 exactly. On the knots 0,
  // 0, 0, 1, 1, 1 those of t are 0, 1/3, 2/3, 1 and those of t^2 are 0, 0, 1/3, 1.
  return {1, (a + b + c) / 3, (a * b + a * c + b * c) / 3};
}

/// The projection's homogeneous polynomial under one such rule in u and one in v.
VELMWeightPoint3D projection(const Powers& u, const Powers& v) {
  // With plain values this is (2u, 2v, 1 - u^2 - v^2) over the weight 1 + u^2 + v^2: (0, 0) gives
  // the north pole, and (1, 0) gives (2, 0, 0) / 2 = (1, 0, 0). Each term is a product of a rule
  // in u and one in v, which is why derivatives and coefficients can take the place of values.
  const double one = u.constant * v.constant, squares = u.square * v.constant + u.constant * v.square;
  return {{2 * u.linear * v.constant, 2 * u.constant * v.linear, one - squares}, one + squares, false};
}

/// A rotation that takes z to the direction of `axis`; an axis without one is reported and stands for z.
VELMAffine3D frameAround(const VELMPoint3D& axis) {
  const double length = axis.Length();
  const VELMPoint3D z = VELM_CHECK(length > 0 && std::isfinite(length), "gk_nurbssphere",
                                   "the sphere's axis must be a finite direction of some length; z stands for it")
                            ? axis / length
                            : VELMPoint3D(0, 0, 1);
  const VELMPoint3D x = z.Orthogonalize();
  return VELMAffine3D::FromColumns({x, z.VectorProduct(x), z});
}

}  // namespace

VELMPoint3D Gk_NurbsUnitSphere::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const auto homogeneous = [&](int i, int j) {
    return projection(derivativeOfPowers(uv[0], i), derivativeOfPowers(uv[1], j));
  };
  if (flat) {
    flat->forgetNormal();
    divideByWeight(*flat, flat->size(), flat->size(), 2 * flat->size(), homogeneous);
  }
  return homogeneous(0, 0).GetCoords();
}

VELMPoint2D Gk_NurbsUnitSphere::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  VELM_CHECK(!Gk_Func::equal(point[2], -1, Gk_Def::FuzzReal), "gk_nurbssphere", 146,
             "the south pole of the unit sphere has no stereographic parameters");
  // Undoes the projection: with w = 1 + u^2 + v^2, x is 2u / w and 1 + z is 2 / w, so their
  // quotient is u. The point (1, 0, 0) gives back (1, 0).
  const VELMPoint2D uv = VELMPoint2D(point[0], point[1]) / (point[2] + 1);
  if (flat) eval(uv, flat);
  return uv;
}

Gk_Partition Gk_NurbsUnitSphere::paramPrtn(const Gk_Domain& range, bool isU) const {
  return clampedCubic(evenSteps(range, (isU ? m_uBreaks : m_vBreaks) - 1));
}

VELMBSplineNetDef3D Gk_NurbsUnitSphere::bspline(const Gk_Span& span) const {
  if (!VELM_CHECK(m_uBreaks >= 2 && m_vBreaks >= 2 && hasArea(span), "gk_nurbssphere",
                  "the sphere's B-spline form needs two or more breaks each way and a span with area"))
    return {};
  const Gk_Partition uKnots = paramPrtn(span.uDomain(), true), vKnots = paramPrtn(span.vDomain(), false);
  // A clamped cubic with n breaks has n + 2 control points: two breaks give four.
  VELMPolygonNetWeight3D net(m_uBreaks + kCubic - 1, m_vBreaks + kCubic - 1);
  for (int i = 0; i < net.size(); ++i)
    for (int j = 0; j < net.columns(); ++j)
      net[i][j] = projection(coefficientOfPowers(uKnots, i), coefficientOfPowers(vKnots, j));
  return openNet(uKnots, vKnots, net);
}

Gk_StreoGraphicSphere::Gk_StreoGraphicSphere(const VELMPoint3D& center, double radius, const VELMPoint3D& axis)
    : m_toSpace(frameAround(axis), center, radius), m_toUnit(m_toSpace.inverse()) {}

VELMPoint3D Gk_StreoGraphicSphere::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const VELMPoint3D point = Gk_NurbsUnitSphere().eval(uv, flat);
  if (flat) flat->apply(m_toSpace);
  return m_toSpace.mapPosition(point);
}

VELMPoint2D Gk_StreoGraphicSphere::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const VELMPoint2D uv = Gk_NurbsUnitSphere().invert(m_toUnit.mapPosition(point));
  if (flat) eval(uv, flat);
  return uv;
}

VELMBSplineNetDef3D Gk_StreoGraphicSphere::bspline(const Gk_Span& span, const Gk_ApproxInfo* /*approx*/,
                                                   Gk_SurfApproxInfoHandle* /*info*/) const {
  // The net is exact, so the approximation arguments have nothing to steer, and moving its control
  // points moves the surface.
  VELMBSplineNetDef3D net = Gk_NurbsUnitSphere().bspline(span);
  net.Transform(m_toSpace, false);
  return net;
}

VELMResult Gk_StreoGraphicSphere::GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const {
  if (!span.isFinite()) return noBox(box);
  if (hasArea(span) && boxOfSplineForm(*this, span, box) == VELMResult::Ok) return VELMResult::Ok;
  VELMPoint3D reach;
  // The farthest a unit vector reaches along coordinate i is the length of row i, times the scale.
  // Radius 2 about (1, 0, 0) gives x from -1 to 3. This box of the whole sphere serves when the
  // span has no area or its spline form yields no box.
  for (int i = 0; i < 3; ++i) reach[i] = m_toSpace.affine().GetRow(i).Length() * m_toSpace.scaleFactor();
  box.Clear();
  box.ExtendTo(m_toSpace.translation() - reach);
  box.ExtendTo(m_toSpace.translation() + reach);
  return VELMResult::Ok;
}

void Gk_StreoGraphicSphere::apply(const VELMMorph3D& morph) {
  // The placement acts first and `morph` after it; m_toUnit must then be renewed, or invert()
  // would still answer for the old place.
  m_toSpace = m_toSpace.multiply(morph);
  m_toUnit = m_toSpace.inverse();
}

void Gk_StreoGraphicSphere::traverse(Gk_SurfaceCallback3* /*callback*/) const {
  VELM_CHECK(false, "gk_nurbssphere", 108, "a stereographic sphere has no definition for a visitor");
}
