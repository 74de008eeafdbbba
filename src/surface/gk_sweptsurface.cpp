/*
 * Evaluates, inverts and converts the surface C(u) + v * D that a profile curve C sweeps along a
 * direction D, where v counts multiples of D whatever its length. The surface reaches its curve
 * through profile(), and a null result there leads to a default range, an empty net or no box.
 * Inversion tries a closed form for upright elliptic cylinders before it searches the profile, and
 * either way ends in finishInversion(). The B-spline form shifts copies of the profile's control
 * points along D.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSpline.h>
#include <velm/surface/gk_surfacecallback.h>
#include <velm/surface/gk_sweptsurface.h>

#include <optional>

#include "curve/turn.h"
#include "numerics/limits.h"
#include "surface/flat_filling.h"
#include "surface/newton.h"
#include "surface/profile.h"
#include "surface/profile_search.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

// The line through a target point along the sweep. Sliding along the sweep changes no distance
// across it, so the profile point nearest to this line is also the one whose swept line passes
// nearest to the target. That reduces the inversion to a search in u alone.
class LineOrbit final : public Orbit {
 public:
  LineOrbit(const VELMPoint3D& point, const VELMPoint3D& direction) : m_point(point), m_unit(direction.Normalize()) {}

  Foot footOf(const VELMPoint3D& point) const override {
    return {m_point + m_unit * ((point - m_point) * m_unit), m_unit};
  }

 private:
  VELMPoint3D m_point;
  VELMPoint3D m_unit;
};

// An ellipse swept at right angles to its plane makes an elliptic cylinder. Its nearest place to a point lies beside
// the ellipse's nearest place to the point's shadow on that plane; none for other profiles and sweeps.
std::optional<VELMPoint2D> footOnUprightSweep(const VELMCurve3D& profile, const VELMPoint3D& direction,
                                              const VELMPoint3D& point) {
  const ProfileDefinition profileDef(profile);
  if (!profileDef.isEllipse()) return std::nullopt;
  const VELMEllipseDef3D& def = profileDef.ellipse();
  // Compared by squares: the normal, of any length, is parallel to the direction.
  const VELMPoint3D across = def.majorAxis().VectorProduct(def.minorAxis());
  const double acrossSquared = across.LengthSquared(), lengthSquared = direction.LengthSquared();
  // The squared cross product is the product of both squared lengths and the squared sine of the
  // angle, so this bounds the sine by kSpecialShape at any scale.
  if (across.VectorProduct(direction).LengthSquared() >
      limits::kSpecialShape * limits::kSpecialShape * acrossSquared * lengthSquared)
    return std::nullopt;

  // The height counts multiples of across, not units of length: with across of length 2 and a
  // point 6 above the plane, it is 12 / 4 = 3, and taking away 3 * across lands on the plane.
  const double height = dotOfDifference(point, def.center(), across) / acrossSquared;
  const VELMPoint3D shadow = combine(point, 1, across, -height);
  VELMPoint2D uv(intoRanges(profile.invert(shadow, nullptr), Gk_Domain(), profile.principalRange()), 0);
  // The sweep's step from the profile, which the axes' rounding off the plane leaves as it is.
  const double slant = std::abs(def.majorAxis() * direction) + std::abs(def.minorAxis() * direction);
  // When both axes are square to the direction, every profile point is level with the centre,
  // which then serves without evaluating the curve. A larger tilt, still within the test above, is
  // measured from the profile point itself.
  if (slant <= limits::kEpsilon * (def.majorRadius() + def.minorRadius()) * std::sqrt(lengthSquared))
    uv[1] = dotOfDifference(point, def.center(), direction) / lengthSquared;
  else
    uv[1] = dotOfDifference(point, profile.eval(uv[0], nullptr), direction) / lengthSquared;
  return uv;
}

}  // namespace

// The definition works on a clone because apply() transforms its curve in place, which would
// otherwise move the caller's curve. An empty handle is passed on as it is.
Gk_SweptSurface3Def::Gk_SweptSurface3Def(const VELMBaseCurve3DHandle& curve, const VELMPoint3D& direction)
    : Gk_SweptSurface3Def(wrapperOf(curve.IsValid() ? curve->clone() : curve), direction) {}

const VELMBaseCurve3DHandle& Gk_SweptSurface3Def::sweepCurve() const { return baseOfProfile(m_curve); }

const VELMCurve3D* Gk_SweptSurface3Def::profile() const { return usableProfile(m_curve, "gk_sweptsurface"); }

VELMPoint3D Gk_SweptSurface3Def::profilePoint(double u, VELMPoint3D* tangent) const {
  return pointOfProfile(m_curve, "gk_sweptsurface", u, tangent);
}

void Gk_SweptSurface3Def::apply(const VELMMorph3D& morph) {
  if (m_curve.IsValid()) m_curve->apply(morph);
  m_direction = morph.mapDirection(m_direction);
}

void Gk_SweptSurface3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Swept Surface" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "Sweep Curve: ";
  if (sweepCurve().IsValid()) sweepCurve()->dump(out);
  out << out.margin() << "Sweep Direction : " << m_direction;
}

Gk_BaseSurface3Handle Gk_SweptSurface3::clone() const {
  const VELMCurve3DHandle copy = copyOfProfile(SweptCurve());
  // An empty profile rightly gives an empty copy; only a profile that is there but could not be
  // copied makes the clone fail.
  return copy.IsValid() == SweptCurve().IsValid() ? new Gk_SweptSurface3(copy, direction()) : nullptr;
}

VELMPoint3D Gk_SweptSurface3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  if (flat) return evalWithRecord(uv, *flat);
  return combine(profilePoint(uv[0], nullptr), 1, direction(), uv[1]);
}

// Apart from eval(), whose way to a bare point then stays short.
[[gnu::noinline]] VELMPoint3D Gk_SweptSurface3::evalWithRecord(const VELMPoint2D& uv, Gk_Flat3& flat) const {
  // A record of size 2 needs first derivatives only. The mixed derivative is zero, since D does
  // not depend on u.
  if (flat.size() == 2) {
    VELMPoint3D tangent;
    const VELMPoint3D point = combine(profilePoint(uv[0], &tangent), 1, direction(), uv[1]);
    fillFirstOrder(flat, point, tangent, direction(), VELMPoint3D());
    return point;
  }

  const VELMCurveDerivatives3D curve = derivativesOfProfile(profile(), uv[0], &flat);
  // The sum splits by order: (0, 0) is the point, (i, 0) the curve's own derivative, (0, 1) is D,
  // and any other order is zero, because v enters linearly and apart from u.
  return evalInto(&flat, [&](int i, int j) {
    if (j == 0) return i == 0 ? curve[0] + direction() * uv[1] : curve[i];
    return i == 0 && j == 1 ? direction() : VELMPoint3D();
  });
}

VELMPoint2D Gk_SweptSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  VELMPoint2D uv;
  if (const VELMCurve3D* curve = profile()) {
    if (const std::optional<VELMPoint2D> upright = footOnUprightSweep(*curve, direction(), point))
      return finishInversion(*this, *upright, flat);
    uv[0] = nearestOnProfile(*curve, LineOrbit(point, direction()), point, curve->principalRange(), Gk_Domain());
    const double lengthSquared = direction().LengthSquared();
    // Projects the offset from the profile point onto D in multiples of D; a direction of zero
    // length has no such multiple and is skipped.
    if (lengthSquared > 0) uv[1] = (point - curve->eval(uv[0], nullptr)) * direction() / lengthSquared;
  }
  return finishInversion(*this, uv, flat);
}

Gk_Domain Gk_SweptSurface3::uPrincipalRange() const {
  const VELMCurve3D* curve = profile();
  return curve ? curve->principalRange() : Gk_Domain();
}

VELMBSplineNetDef3D Gk_SweptSurface3::bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                                              Gk_SurfApproxInfoHandle* /*info*/) const {
  const VELMCurve3D* curve = profile();
  if (!curve) return {};
  VELMBSpline3D spline(splineOverRange(*curve, span.uDomain(), approx, "gk_sweptsurface"));
  if (spline.controlPoints().size() == 0) return {};
  const Gk_Domain& along = span.vDomain();
  if (!VELM_CHECK(
          spline.isWellFormed() && hasLength(along), "gk_sweptsurface",
          "a swept surface's B-spline form needs a profile that converts over the span, and a sweep of some length"))
    return {};
  // The sweep is written as a cubic, and a lower profile is raised to match: a line of degree 1
  // gains two degrees, while higher degrees stay.
  if (spline.degree() < kCubic) spline.degreeElevate(kCubic - spline.degree());

  VELMPolygonNetWeight3D net(spline.controlPoints().size(), kCubic + 1);
  for (int k = 0; k <= kCubic; ++k) {
    // Four evenly spaced rows keep the cubic linear in v: a span from 0 to 6 puts them at 0, 2, 4
    // and 6. The shift has weight 0, so adding it leaves the point's weight alone. It is
    // multiplied by that weight because the coordinates are homogeneous: at weight 2, a shift of 3
    // adds 6, which divides back to 3.
    const VELMWeightPoint3D shift(direction() * along.locate(static_cast<double>(k) / kCubic), 0, false);
    for (int i = 0; i < net.size(); ++i)
      net[i][k] = spline.controlPoint(i) + shift * spline.controlPoint(i).GetWeight();
  }
  return openNet(spline.knots(), clampedCubic(std::array{along.low(), along.high()}), net);
}

VELMResult Gk_SweptSurface3::GetBoundingBox(Gk_Span span, VELMBox3D& box) const {
  const VELMCurve3D* curve = profile();
  if (!curve || !formReaches(*curve, span.uDomain())) return noBox(box);
  return BoxedSurface::GetBoundingBox(span, box);
}

void Gk_SweptSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}
