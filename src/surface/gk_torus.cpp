/*
 * Evaluates and inverts a torus whose spine is an ellipse: u turns along the spine, and v turns
 * around the tube, starting on the side away from the axis. shapeOf() works out the local frame,
 * relative thickness, tube height and roundness that eval() and invert() read from m_shape.
 * Inversion compares places on the two tube sections lying on either side of the axis, with a
 * shorter way for round spines. A tube thicker than its spine radius crosses the axis, and only
 * then does getPoles() report poles.
 */
#include <velm/surface/gk_surfacecallback.h>
#include <velm/surface/gk_torus.h>

#include "curve/conic_arcs.h"
#include "curve/turn.h"
#include "numerics/limits.h"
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

// The unit axis crossed with a perpendicular major axis keeps the latter's length, so the spine is
// a circle whatever the axis's length: (0, 0, 5) and (2, 0, 0) give (0, 2, 0). A tube thicker than
// the spine by no more than FuzzReal still counts as ordinary.
Gk_Torus3Def::Gk_Torus3Def(const VELMPoint3D& center, const VELMPoint3D& axis, const VELMPoint3D& majorAxis,
                           double minorRadius, bool apple)
    : m_spine(center, majorAxis, axis.Normalize().VectorProduct(majorAxis)),
      m_minorRadius(minorRadius),
      m_type(typeOf(minorRadius - Gk_Def::FuzzReal > majorAxis.Length(), apple)) {}

Gk_Torus3Def::Gk_Torus3Def(const VELMEllipseDef3D& spine, double minorRadius, bool apple)
    : m_spine(spine), m_minorRadius(minorRadius), m_type(typeOf(minorRadius > spine.majorRadius(), apple)) {}

void Gk_Torus3Def::apply(const VELMMorph3D& morph) {
  m_spine.apply(morph);
  // A mirroring scale is negative, but the radius must not change sign. The type keeps its value
  // from construction.
  m_minorRadius *= std::abs(morph.scaleFactor());
}

void Gk_Torus3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Torus :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << m_spine << out.endl();
  out << out.margin() << "Minor Radius: " << m_minorRadius << out.endl();
}

Gk_Torus3::Shape Gk_Torus3::shapeOf(const Gk_Torus3Def& def) {
  const VELMEllipseDef3D& spine = def.base();
  const VELMPoint3D normal = spine.normal();
  const VELMAffine3D frame = VELMAffine3D::FromColumns({spine.majorAxis(), spine.minorAxis(), normal});
  const double square = spine.majorAxis().LengthSquared();
  // Both tests are needed, as axes of equal length may still be skewed; measuring against the
  // squared length makes them independent of size.
  const bool isRound = std::abs(spine.minorAxis().LengthSquared() - square) <= limits::kSpecialShape * square &&
                       std::abs(spine.majorAxis() * spine.minorAxis()) <= limits::kSpecialShape * square;
  // A flat frame has no inverse, so one built from empty columns takes its place.
  return {frame.determinant() == 0 ? VELMAffine3D::FromColumns({}) : frame.inverse(),
          def.minorRadius() / spine.majorRadius(), normal * def.minorRadius(), isRound};
}

Gk_BaseSurface3Handle Gk_Torus3::clone() const { return new Gk_Torus3(*this); }

VELMPoint3D Gk_Torus3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  const VELMEllipseDef3D& spine = base();
  const Turn ring(uv[0]), tube(uv[1]);
  const VELMPoint3D radial = ring.along(spine.majorAxis(), spine.minorAxis(), 0);
  // The tube's outward radius is the spine's radius vector scaled down: with spine radius 3 and
  // tube radius 1, (3, 0, 0) becomes (1, 0, 0), and v = 0 lies 4 from the centre.
  const VELMPoint3D tubeRadial = scaled(radial, m_shape.thickness);
  const VELMPoint3D point = combine(spine.center(), radial, 1, tube.along(tubeRadial, m_shape.height, 0), 1);
  if (!flat) return point;
  const VELMPoint3D turning = ring.along(spine.majorAxis(), spine.minorAxis(), 1);
  const VELMPoint3D turningTube = scaled(turning, m_shape.thickness);
  // A true result means that the record is complete; larger records go on to the general formula.
  if (fillFirstOrder(*flat, point, combine(turning, 1, tube.along(turningTube, VELMPoint3D(), 0), 1),
                     tube.along(tubeRadial, m_shape.height, 1), tube.along(turningTube, VELMPoint3D(), 1)))
    return point;

  const double thickness = minorRadius() / spine.majorRadius();
  const VELMPoint3D height = spine.normal() * minorRadius();
  // The height does not depend on u, so it counts only for i = 0. The spine's part does not depend
  // on v and drops out for j > 0, and the centre survives in the point alone.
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
  const VELMPoint3D local = m_shape.toLocal * (point - spine.center());
  const double u = Gk_Func::atan2(local[1], local[0]);
  const double fromAxis = planarLength(local[0], local[1]);
  // The first two local coordinates count spine radii while the third is a true length, hence the
  // scaling. With spine radius 3, a point 5 from the axis and 2 high gives atan2(2, 2), a tube
  // angle of a quarter of pi.
  const double facing = Gk_Func::atan2(local[2], (fromAxis - 1) * spine.majorRadius());
  if (m_shape.isRound) return nearestOnRoundTorus(flat, u, facing, fromAxis, local[2]);
  // Seen from the section across the axis, the point lies on the negative side, so its distance
  // from the axis changes sign and u moves by half a turn.
  const double opposite = Gk_Func::atan2(local[2], (-fromAxis - 1) * spine.majorRadius());
  return nearestCandidate(*this, point, flat,
                          {{u, facing}, {u, facing + kPi}, {u + kPi, opposite}, {u + kPi, opposite + kPi}});
}

// Around a round spine, the candidates of invert() are the ends of the diameters of the two sections in the plane
// through the axis and the point, so their distances follow from those to the sections' centres: |near - r|, near + r,
// |far - r| and far + r, with near <= far. Taken in order, as nearestCandidate() takes them, a later one wins only if
// it is nearer by more than the tolerance, which only the third can be, and only from inside the nearer section.
VELMPoint2D Gk_Torus3::nearestOnRoundTorus(Gk_Flat3* flat, double u, double facing, double fromAxis,
                                           double height) const {
  const double spineRadius = base().majorRadius(), r = minorRadius();
  const double near = planarLength((fromAxis - 1) * spineRadius, height), nearGap = std::abs(near - r);
  VELMPoint2D uv(u, facing);
  // With spine radius 1, tube radius 3 and a point 0.5 from the axis at height 0, near is 0.5 and
  // its gap 2.5, while the far section's gap is |1.5 - 3| = 1.5. The far side wins, at u + pi and
  // v = pi.
  if (nearGap > Gk_Def::FuzzReal && near < r) {
    const double farGap = std::abs(planarLength((fromAxis + 1) * spineRadius, height) - r);
    if (farGap < nearGap - Gk_Def::FuzzReal) uv = {u + kPi, Gk_Func::atan2(height, (-fromAxis - 1) * spineRadius)};
  }
  if (flat) eval(uv, flat);
  return uv;
}

VELMBSplineNetDef3D Gk_Torus3::bspline(const Gk_Span& span, const Gk_ApproxInfo* /*approx*/,
                                       Gk_SurfApproxInfoHandle* /*info*/) const {
  // Conic arcs have exact rational forms, so the approximation request goes unused.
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
  // On the axis every u gives the same point, so evaluating at one value is enough, and the pole's
  // segment spans the whole turn in u.
  const auto poleAt = [&](double v) { return Gk_SurfacePole(eval({kPi / 2, v}), {0, v}, {Gk_Def::VELM2PI, v}); };
  return {poleAt(kPi - opening), poleAt(kPi + opening)};
}
