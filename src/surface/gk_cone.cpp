#include <velm/base/gk_error.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_surfacecallback.h>

#include "curve/conic_arcs.h"
#include "curve/turn.h"
#include "surface/angular.h"
#include "surface/flat_filling.h"
#include "surface/newton.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

/// The rulings of a cone, as a step of 1 in u: the sections grow by `widening` of the base and move by `advance`.
struct Rulings {
  explicit Rulings(const Gk_Cone3Def& cone)
      : widening(cone.halfSine() == 0 ? 0 : cone.inclineScale() * cone.halfSine() / cone.majorRadius()),
        advance(cone.normal() * -(cone.inclineScale() * cone.halfCosine())) {}

  /// The direction of the ruling through the base's point at `radial` from the centre.
  VELMPoint3D direction(const VELMPoint3D& radial) const { return radial * widening + advance; }

  double widening;
  VELMPoint3D advance;
};

VELMPoint2D footOnRuling(const Gk_Cone3Def& cone, const VELMPoint3D& point, double v) {
  const VELMPoint3D radial = Turn(v).along(cone.majorAxis(), cone.minorAxis(), 0);
  const VELMPoint3D direction = Rulings(cone).direction(radial);
  const double speedSquared = direction.LengthSquared();
  return {speedSquared == 0 ? 0 : (point - cone.center() - radial) * direction / speedSquared, v};
}

/// Roughly the nearest place on an elliptic cone, where a point has several feet and Newton's method may settle on any.
/// It goes once around from the angle `first`, and closes in wherever the distance to the rulings stops falling.
VELMPoint2D nearestRuling(const Gk_Cone3& cone, const VELMPoint3D& point, double first) {
  constexpr int kSectors = 32, kHalvings = 12;
  constexpr double kSector = Gk_Def::VELM2PI / kSectors;
  Gk_Flat3 flat(2);
  const auto isFalling = [&](double v) {
    const VELMPoint3D gap = cone.eval(footOnRuling(cone, point, v), &flat) - point;
    return gap * flat.vDeriv() < 0;
  };

  VELMPoint2D nearest = footOnRuling(cone, point, first);
  bool falling = isFalling(first);
  for (int i = 0; i < kSectors; ++i) {
    double low = first + i * kSector, high = low + kSector;
    const bool wasFalling = std::exchange(falling, isFalling(high));
    if (!wasFalling || falling) continue;
    for (int k = 0; k < kHalvings; ++k) {
      const double middle = (low + high) / 2;
      (isFalling(middle) ? low : high) = middle;
    }
    nearest = nearestCandidate(cone, point, nullptr, {nearest, footOnRuling(cone, point, low)});
  }
  return nearest;
}

/// `direct` is the answer for a point of the cone.
VELMPoint2D footOnEllipticCone(const Gk_Cone3& cone, const VELMPoint3D& point, const VELMPoint2D& direct) {
  if (cone.eval(direct).IsWithinTolerance(point, Gk_Def::FuzzReal)) return direct;
  VELMPoint2D uv = cone.invertNewton(point, nullptr, nearestRuling(cone, point, direct[1]));
  uv[1] = std::remainder(uv[1], Gk_Def::VELM2PI);
  return nearestCandidate(cone, point, nullptr, {uv, direct});
}

}  // namespace

Gk_Cone3Def::Gk_Cone3Def(const VELMEllipseDef3D& base, double cosine, double sine, double scale, bool cylinder)
    : VELMEllipseDef3D(base),
      m_halfCosine(cosine),
      m_halfSine(sine),
      m_inclineScale(scale),
      m_isCylinder(cylinder || Gk_Func::equal(sine, 0, Gk_Def::FuzzReal)) {}

Gk_Cone3Def::Gk_Cone3Def(const Gk_Cone3Def& other)
    : Gk_Cone3Def(other.base(), other.m_halfCosine, other.m_halfSine, other.m_inclineScale, other.m_isCylinder) {
  m_wasRadiusZero = other.m_wasRadiusZero;
}

VELMPoint3D Gk_Cone3Def::getApex() const {
  VELM_CHECK(!m_isCylinder, "gk_conedef", 73, "a cylinder has no apex");
  return m_halfSine == 0 ? center() : center() + normal() * (majorRadius() * m_halfCosine / m_halfSine);
}

void Gk_Cone3Def::apply(const VELMMorph3D& morph) {
  VELMEllipseDef3D::apply(morph);
  if (morph.isMirror()) reverseMinorAxis();
}

void Gk_Cone3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Cone :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << base() << out.endl();
  out << out.margin() << "Cosine: " << m_halfCosine << "Sine: " << m_halfSine << out.endl();
}

Gk_Cone3::Shape Gk_Cone3::shapeOf(const Gk_Cone3Def& def) {
  const VELMPoint3D normal = def.normal();
  const VELMAffine3D frame = VELMAffine3D::FromColumns({def.majorAxis(), def.minorAxis(), normal});
  const Rulings rulings(def);
  return {frame.determinant() == 0 ? VELMAffine3D::FromColumns({}) : frame.inverse(), rulings.widening, rulings.advance,
          def.isCircle()};
}

Gk_BaseSurface3Handle Gk_Cone3::clone() const { return new Gk_Cone3(*this); }

VELMPoint3D Gk_Cone3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  VELM_CHECK(!(halfSine() < 0 || halfCosine() < 0), "gk_cone", 113,
             "a cone's half-angle must lie between 0 and a right angle");
  const Turn around(uv[1]);
  const VELMPoint3D radial = around.along(majorAxis(), minorAxis(), 0);
  const double growth = 1 + m_shape.widening * uv[0];
  const VELMPoint3D point = center() + combine(radial, growth, m_shape.advance, uv[0]);
  if (!flat) return point;
  const VELMPoint3D turning = around.along(majorAxis(), minorAxis(), 1);
  if (fillFirstOrder(*flat, point, combine(radial, m_shape.widening, m_shape.advance, 1), scaled(turning, growth),
                     scaled(turning, m_shape.widening)))
    return point;

  const Rulings rulings(*this);
  return evalInto(flat, [&](int i, int j) {
    if (i > 1) return VELMPoint3D();
    const VELMPoint3D radial = around.along(majorAxis(), minorAxis(), j);
    if (i == 1) return j == 0 ? rulings.direction(radial) : radial * rulings.widening;
    const VELMPoint3D section = radial * (1 + rulings.widening * uv[0]);
    return j == 0 ? center() + section + rulings.advance * uv[0] : section;
  });
}

VELMPoint2D Gk_Cone3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  // Beyond the apex, a point lies on the ruling through the opposite side of the base.
  if (m_shape.isCircle) return invertCircular(point, flat);
  const VELMPoint3D local = coordinatesOf(point - center(), majorAxis(), minorAxis(), normal());
  const VELMPoint2D facing = footOnRuling(*this, point, Gk_Func::atan2(local[1], local[0]));
  const VELMPoint2D opposite = footOnRuling(*this, point, Gk_Func::atan2(-local[1], -local[0]));
  return finishInversion(
      *this, footOnEllipticCone(*this, point, nearestCandidate(*this, point, nullptr, {facing, opposite})), flat);
}

// The feet on the two rulings in the plane through the axis and the point, the nearer one, as nearestCandidate() would
// choose between them, without evaluating the surface. A cylinder's facing ruling is never the farther one.
VELMPoint2D Gk_Cone3::invertCircular(const VELMPoint3D& point, Gk_Flat3* flat) const {
  const VELMPoint3D offset = combine(point, 1, center(), -1), local = m_shape.toLocal * offset;
  const double fromAxis = planarLength(local[0], local[1]);
  const double cosine = fromAxis > 0 ? local[0] / fromAxis : 1, sine = fromAxis > 0 ? local[1] / fromAxis : 0;
  const VELMPoint3D radial = combine(majorAxis(), cosine, minorAxis(), sine);
  // The foot on the ruling through the base's point at `side` times the radial step; `gap` is the distance to it.
  const auto footAlong = [&](double side, double* gap) {
    const VELMPoint3D direction = combine(radial, side * m_shape.widening, m_shape.advance, 1);
    const VELMPoint3D fromBase = combine(offset, 1, radial, -side);
    const double speedSquared = direction.LengthSquared();
    const double u = speedSquared == 0 ? 0 : fromBase * direction / speedSquared;
    if (gap) *gap = combine(fromBase, 1, direction, -u).Length();
    return u;
  };

  const bool isCylinder = m_shape.widening == 0;
  double facingGap = 0, oppositeGap = 0;
  VELMPoint2D uv(footAlong(1, isCylinder ? nullptr : &facingGap), Gk_Func::atan2(local[1], local[0]));
  if (!isCylinder && facingGap > Gk_Def::FuzzReal) {
    const double u = footAlong(-1, &oppositeGap);
    if (oppositeGap < facingGap - Gk_Def::FuzzReal) uv = {u, Gk_Func::atan2(-local[1], -local[0])};
  }
  if (flat) eval(uv, flat);
  return uv;
}

VELMBSplineNetDef3D Gk_Cone3::bspline(const Gk_Span& span, const Gk_ApproxInfo* /*approx*/,
                                      Gk_SurfApproxInfoHandle* info) const {
  // The net of a span beyond the turns that are converted as they are holds the first.
  const Gk_Domain& angles = span.vDomain();
  const Gk_Domain turn = foldedTurns(angles);
  const Gk_Domain params(kQuarterArcs.mapAngle(turn.low(), angles), kQuarterArcs.mapAngle(turn.high(), angles));
  recordConversion(info, {span.uDomain(), params}, span, Gk_ApproxInfo::DefaultForm);
  const double ends[] = {span.uDomain().low(), span.uDomain().high()};
  return kQuarterArcs.bsplineVConic(this, span, ends, 2, Gk_LinMap());
}

void Gk_Cone3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

VELMDynamicArray<Gk_SurfacePole> Gk_Cone3::getPoles() const {
  if (halfSine() == 0) return {};
  const VELMPoint3D apex = getApex();
  const double u = footOnRuling(*this, apex, 0)[0];
  return {Gk_SurfacePole(apex, {u, 0}, {u, Gk_Def::VELM2PI})};
}
