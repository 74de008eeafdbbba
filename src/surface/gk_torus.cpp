#include <velm/surface/gk_surfacecallback.h>
#include <velm/surface/gk_torus.h>

#include "curve/conic_arcs.h"
#include "curve/turn.h"
#include "surface/angular.h"
#include "surface/flat_filling.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

constexpr double kPi = Gk_Def::VELMPI;

Gk_Torus3Def::Type typeOf(bool crossesAxis, bool apple) {
  if (!crossesAxis) return Gk_Torus3Def::Ordinary;
  return apple ? Gk_Torus3Def::Apple : Gk_Torus3Def::Lemon;
}

}  // namespace

Gk_Torus3Def::Gk_Torus3Def(const VELMPoint3D& center, const VELMPoint3D& axis, const VELMPoint3D& majorAxis,
                           double minorRadius, bool apple)
    : m_spine(center, majorAxis, axis.Normalize().VectorProduct(majorAxis)),
      m_minorRadius(minorRadius),
      m_type(typeOf(minorRadius - Gk_Def::FuzzReal > majorAxis.Length(), apple)) {}

Gk_Torus3Def::Gk_Torus3Def(const VELMEllipseDef3D& spine, double minorRadius, bool apple)
    : m_spine(spine), m_minorRadius(minorRadius), m_type(typeOf(minorRadius > spine.majorRadius(), apple)) {}

void Gk_Torus3Def::apply(const VELMMorph3D& morph) {
  m_spine.apply(morph);
  m_minorRadius *= std::abs(morph.scaleFactor());
}

void Gk_Torus3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Torus :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << m_spine << out.endl();
  out << out.margin() << "Minor Radius: " << m_minorRadius << out.endl();
}

Gk_BaseSurface3Handle Gk_Torus3::clone() const { return new Gk_Torus3(*this); }

VELMPoint3D Gk_Torus3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const VELMEllipseDef3D& spine = base();
  const double thickness = minorRadius() / spine.majorRadius();
  const VELMPoint3D height = spine.normal() * minorRadius();
  const Turn ring(uv[0]), tube(uv[1]);
  return evalInto(flat, [&](int i, int j) {
    const VELMPoint3D radial = ring.along(spine.majorAxis(), spine.minorAxis(), i);
    const VELMPoint3D fromSpine = tube.along(radial * thickness, i == 0 ? height : VELMPoint3D(), j);
    if (j > 0) return fromSpine;
    return i == 0 ? spine.center() + radial + fromSpine : radial + fromSpine;
  });
}

VELMPoint2D Gk_Torus3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  // In the spine's own coordinates every spine is the unit circle.
  const VELMEllipseDef3D& spine = base();
  const VELMPoint3D local = coordinatesOf(point - spine.center(), spine.majorAxis(), spine.minorAxis(), spine.normal());
  const double u = Gk_Func::atan2(local[1], local[0]);
  const double fromAxis = std::hypot(local[0], local[1]);
  const double facing = Gk_Func::atan2(local[2], (fromAxis - 1) * spine.majorRadius());
  const double opposite = Gk_Func::atan2(local[2], (-fromAxis - 1) * spine.majorRadius());
  return nearestCandidate(*this, point, flat,
                          {{u, facing}, {u, facing + kPi}, {u + kPi, opposite}, {u + kPi, opposite + kPi}});
}

VELMBSplineNetDef3D Gk_Torus3::bspline(const Gk_Span& span, const Gk_ApproxInfo* /*approx*/,
                                       Gk_SurfApproxInfoHandle* /*info*/) const {
  return kQuarterArcs.bsplineUVConic(this, span);
}

VELMResult Gk_Torus3::GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const {
  return boxOfSplineForm(*this, span, box);
}

void Gk_Torus3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

VELMDynamicArray<Gk_SurfacePole> Gk_Torus3::getPoles() const {
  if (type() == Ordinary) return {};
  // A transform's rounding may leave a barely thicker tube thinner than its spine.
  const double opening = std::acos(std::min(base().majorRadius() / minorRadius(), 1.0));
  const auto poleAt = [&](double v) { return Gk_SurfacePole(eval({kPi / 2, v}), {0, v}, {Gk_Def::VELM2PI, v}); };
  return {poleAt(kPi - opening), poleAt(kPi + opening)};
}
