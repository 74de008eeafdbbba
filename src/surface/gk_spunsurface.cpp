#include <velm/base/gk_error.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_surfacecallback.h>

#include <optional>

#include "curve/conic_arcs.h"
#include "curve/turn.h"
#include "numerics/limits.h"
#include "surface/angular.h"
#include "surface/flat_filling.h"
#include "surface/newton.h"
#include "surface/profile.h"
#include "surface/profile_search.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

class SpinAxis {
 public:
  explicit SpinAxis(const VELMLineDef3D& line) : m_root(line.rootPoint()), m_unit(line.direction().Normalize()) {}
  SpinAxis(const VELMPoint3D& root, const VELMPoint3D& unit) : m_root(root), m_unit(unit) {}

  const VELMPoint3D& unit() const { return m_unit; }
  /// The step from the axis to `point`, at right angles.
  VELMPoint3D radial(const VELMPoint3D& point) const { return across(point - m_root); }

  /// The j-th derivative by the angle of a turned direction.
  VELMPoint3D turnDirection(const VELMPoint3D& direction, const Turn& turn, int j) const {
    return turned(direction, across(direction), turn, j);
  }
  VELMPoint3D turnPosition(const VELMPoint3D& point, const Turn& turn, int j) const {
    return turned(point, radial(point), turn, j);
  }

  /// The angle that turns `from` into the half-plane of `to`; 0 when either lies on the axis.
  double angleBetween(const VELMPoint3D& from, const VELMPoint3D& to) const {
    const VELMPoint3D a = radial(from), b = radial(to);
    if (std::min(a.Length(), b.Length()) < Gk_Def::FuzzReal) return 0;
    return Gk_Func::atan2(a.VectorProduct(b) * m_unit, a * b);
  }

 private:
  VELMPoint3D across(const VELMPoint3D& vector) const { return combine(vector, 1, m_unit, -(vector * m_unit)); }
  VELMPoint3D turned(const VELMPoint3D& whole, const VELMPoint3D& moving, const Turn& turn, int j) const {
    const VELMPoint3D moved = turn.along(moving, m_unit.VectorProduct(moving), j);
    return j == 0 ? whole - moving + moved : moved;
  }

  VELMPoint3D m_root;
  VELMPoint3D m_unit;
};

class CircleOrbit final : public Orbit {
 public:
  CircleOrbit(const SpinAxis& axis, const VELMPoint3D& point)
      : m_axis(axis), m_center(point - axis.radial(point)), m_radius(axis.radial(point).Length()) {}

  const VELMPoint3D& center() const { return m_center; }
  double radius() const { return m_radius; }

  Foot footOf(const VELMPoint3D& point) const override {
    // On the axis, rounding is all that is left of the radial step, and it may point anywhere.
    const VELMPoint3D tangent = m_axis.unit().VectorProduct(m_axis.radial(point));
    const double fromAxis = tangent.Length();
    const VELMPoint3D unit = fromAxis > 0 ? tangent / fromAxis : m_axis.unit().Orthogonalize();
    return {m_center + unit.VectorProduct(m_axis.unit()) * m_radius, unit, fromAxis > 0 ? m_radius / fromAxis : 0};
  }

 private:
  SpinAxis m_axis;
  VELMPoint3D m_center;
  double m_radius;
};

/// The plane through the axis that holds a profile: the unit vector in it at right angles to the axis, towards the
/// profile, and how far the profile keeps from the axis on that side, or a negative figure where it reaches the other.
struct Meridian {
  VELMPoint3D side;
  double clearance = -1;
};

/// For a line or an ellipse in a plane through the axis; none for other profiles.
std::optional<Meridian> meridianOf(const ProfileDefinition& def, const SpinAxis& spin) {
  // Compared by squares: `across`, of any length, is at right angles to the plane.
  const auto isInPlane = [&](const VELMPoint3D& across, const VELMPoint3D& fromAxis, double sizeSquared) {
    const double acrossSquared = across.LengthSquared(), alongAxis = across * spin.unit(), offPlane = across * fromAxis;
    return acrossSquared > 0 &&
           alongAxis * alongAxis <= limits::kSpecialShape * limits::kSpecialShape * acrossSquared &&
           offPlane * offPlane <= limits::kSpecialShape * limits::kSpecialShape * acrossSquared * sizeSquared;
  };
  const auto towards = [](const VELMPoint3D& side, const VELMPoint3D& fromAxis) {
    return side * fromAxis < 0 ? -side : side;
  };

  if (def.isEllipse()) {
    const VELMEllipseDef3D& ellipse = def.ellipse();
    const VELMPoint3D across = ellipse.majorAxis().VectorProduct(ellipse.minorAxis());
    const VELMPoint3D fromAxis = spin.radial(ellipse.center());
    if (!isInPlane(
            across, fromAxis,
            fromAxis.LengthSquared() + ellipse.majorAxis().LengthSquared() + ellipse.minorAxis().LengthSquared()))
      return std::nullopt;
    const VELMPoint3D side = towards(spin.unit().VectorProduct(across).Normalize(), fromAxis);
    return Meridian{side, fromAxis * side - planarLength(ellipse.majorAxis() * side, ellipse.minorAxis() * side)};
  }
  if (const VELMLineDef3D* line = def.line()) {
    const VELMPoint3D fromAxis = spin.radial(line->rootPoint()), unit = line->direction().Normalize();
    const VELMPoint3D across = unit.VectorProduct(spin.unit());
    // A line along the axis keeps its distance, and any other in such a plane crosses the axis.
    if (across.LengthSquared() <= limits::kSpecialShape * limits::kSpecialShape) {
      const double distance = fromAxis.Length();
      if (!(distance > Gk_Def::FuzzReal)) return std::nullopt;
      return Meridian{fromAxis / distance, distance};
    }
    if (!isInPlane(across, fromAxis, fromAxis.LengthSquared())) return std::nullopt;
    return Meridian{towards(spin.unit().VectorProduct(across).Normalize(), fromAxis), -1};
  }
  return std::nullopt;
}

/// For a line or an ellipse in a plane through the axis: the surface comes nearest to a point in the plane through the
/// axis and the point, where the profile comes nearest to the point turned into the profile's plane, on one side of
/// the axis or the other. Nothing for other profiles.
std::optional<VELMPoint2D> footInMeridian(const VELMCurve3D& profile, const SpinAxis& spin, const VELMPoint3D& point,
                                          const Gk_Domain& first, const Gk_Domain& whole) {
  const std::optional<Meridian> meridian = meridianOf(ProfileDefinition(profile), spin);
  if (!meridian) return std::nullopt;
  const VELMPoint3D& side = meridian->side;
  const VELMPoint3D radial = spin.radial(point), onAxis = point - radial;
  const double distance = radial.Length();
  const auto turnedInto = [&](double sense) { return combine(onAxis, 1, side, sense * distance); };

  // The far side of the axis matters only where the profile reaches it. Where it does not, the foot lies on the near
  // side, clear of the axis, and the angle is that from the side to the point.
  if (meridian->clearance > Gk_Def::FuzzReal) {
    const double t = intoRanges(profile.invert(turnedInto(1), nullptr), first, whole);
    if (distance < Gk_Def::FuzzReal) return VELMPoint2D(t, 0);
    return VELMPoint2D(t, Gk_Func::atan2(side.VectorProduct(radial) * spin.unit(), side * radial));
  }

  const auto footFrom = [&](double sense, double* gap) {
    const VELMPoint3D turned = turnedInto(sense);
    const double t = profile.invert(turned, nullptr);
    *gap = profile.eval(t, nullptr).DistanceTo(turned);
    return t;
  };
  // Of two feet equally near, one in the domain in use wins.
  const auto isInUse = [&](double t) { return first.isContained(intoRanges(t, first, whole)); };
  double gap = 0, otherGap = 0;
  double t = footFrom(1, &gap);
  if (gap > Gk_Def::FuzzReal || !isInUse(t)) {
    const double other = footFrom(-1, &otherGap);
    const bool isTie = otherGap <= gap + Gk_Def::FuzzReal;
    if (otherGap < gap - Gk_Def::FuzzReal || (isTie && isInUse(other) && !isInUse(t))) t = other;
  }
  t = intoRanges(t, first, whole);
  return VELMPoint2D(t, spin.angleBetween(profile.eval(t, nullptr), point));
}

/// The stretch of a straight profile that holds the feet of all points of the orbit.
Gk_Domain stretchFacing(const VELMCurve3D& profile, const CircleOrbit& orbit) {
  VELMCurveDerivatives3D foot(2);
  const double t = profile.invert(orbit.center(), &foot);
  const double reach = orbit.radius() / foot[1].Length();
  return {t - reach, t + reach};
}

}  // namespace

Gk_SpunSurface3Def::Gk_SpunSurface3Def(const VELMBaseCurve3DHandle& curve, const VELMPoint3D& root,
                                       const VELMPoint3D& direction, const VELMPoint3D& xAxisDirection,
                                       const Gk_Domain& curveDomain)
    : Gk_SpunSurface3Def(wrapperOf(curve), root, direction, xAxisDirection, curveDomain) {}

Gk_SpunSurface3Def::Gk_SpunSurface3Def(const VELMCurve3DHandle& curve, const VELMPoint3D& root,
                                       const VELMPoint3D& direction, const VELMPoint3D& xAxisDirection,
                                       const Gk_Domain& curveDomain)
    : m_curve(curve),
      m_curveDomain(curveDomain),
      m_axis(root, direction.Normalize()),
      m_xAxisDirection(xAxisDirection) {}

VELMBaseCurve3DHandle Gk_SpunSurface3Def::spinCurve() const { return baseOfProfile(m_curve); }

const VELMCurve3D* Gk_SpunSurface3Def::profile() const { return usableProfile(m_curve, "gk_spunsurface"); }

VELMPoint3D Gk_SpunSurface3Def::profilePoint(double u, VELMPoint3D* tangent) const {
  return pointOfProfile(m_curve, "gk_spunsurface", u, tangent);
}

void Gk_SpunSurface3Def::apply(const VELMMorph3D& morph) {
  if (m_curve.IsValid()) m_curve->apply(morph);
  m_axis.apply(morph);
  m_xAxisDirection = morph.mapDirection(m_xAxisDirection);
}

void Gk_SpunSurface3Def::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Spun Surface" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "Spin Curve: ";
  if (spinCurve().IsValid()) spinCurve()->dump(out);
  out << out.margin() << "Axis : ";
  m_axis.dump(out);
}

Gk_BaseSurface3Handle Gk_SpunSurface3::clone() const {
  const VELMCurve3DHandle copy = copyOfProfile(RevolvedCurve());
  if (copy.IsValid() != RevolvedCurve().IsValid()) return {};
  return new Gk_SpunSurface3(copy, axis().rootPoint(), axis().direction(), GetXAxisDirection(), getSpinCurveDomain());
}

VELMPoint3D Gk_SpunSurface3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  if (flat) return evalWithRecord(uv, *flat);
  const VELMPoint3D onProfile = profilePoint(uv[0], nullptr);
  return SpinAxis(axis().rootPoint(), m_spinUnit).turnPosition(onProfile, Turn(uv[1]), 0);
}

// Apart from eval(), whose way to a bare point then stays short.
[[gnu::noinline]] VELMPoint3D Gk_SpunSurface3::evalWithRecord(const VELMPoint2D& uv, Gk_Flat3& flat) const {
  const SpinAxis spin(axis().rootPoint(), m_spinUnit);
  const Turn turn(uv[1]);
  if (flat.size() == 2) {
    VELMPoint3D tangent;
    const VELMPoint3D onProfile = profilePoint(uv[0], &tangent);
    const VELMPoint3D point = spin.turnPosition(onProfile, turn, 0);
    fillFirstOrder(flat, point, spin.turnDirection(tangent, turn, 0), spin.turnPosition(onProfile, turn, 1),
                   spin.turnDirection(tangent, turn, 1));
    return point;
  }

  const VELMCurveDerivatives3D curve = derivativesOfProfile(profile(), uv[0], &flat);
  return evalInto(&flat, [&](int i, int j) {
    return i == 0 ? spin.turnPosition(curve[0], turn, j) : spin.turnDirection(curve[i], turn, j);
  });
}

VELMPoint2D Gk_SpunSurface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  VELMPoint2D uv;
  if (const VELMCurve3D* curve = profile()) {
    const SpinAxis spin(axis().rootPoint(), m_spinUnit);
    const Gk_Domain inUse = getSpinCurveDomain(), whole = curve->principalRange();
    if (const std::optional<VELMPoint2D> meridian = footInMeridian(*curve, spin, point, inUse, whole))
      return finishInversion(*this, *meridian, flat);
    const CircleOrbit orbit(spin, point);
    uv[0] = nearestOnProfile(*curve, orbit, point, inUse.isFinite() ? inUse : whole,
                             whole.isBounded() ? whole : stretchFacing(*curve, orbit));
    uv[1] = spin.angleBetween(curve->eval(uv[0], nullptr), point);
  }
  return finishInversion(*this, uv, flat);
}

Gk_Domain Gk_SpunSurface3::uPrincipalRange() const {
  const VELMCurve3D* curve = profile();
  return curve ? curve->principalRange() : Gk_Domain();
}

VELMBSplineNetDef3D Gk_SpunSurface3::bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                                             Gk_SurfApproxInfoHandle* /*info*/) const {
  const VELMCurve3D* curve = profile();
  if (!curve) return {};
  // A reversed wrapper has counted the conic's parameter from the other end, and of a span that is folded into its
  // first turn would take another turn.
  const bool reversedEllipse = curve->GetVELMCurveType() == VELMCurveType::Ellipse && curve->getMap().scale() == -1;
  if (reversedEllipse)
    VELM_CHECK(!isBeyondTheTurns(span.uDomain().length()), "gk_nurbsconic",
               "an angle span of more turns than a B-spline form converts whole stands for its first turn");
  const Gk_Domain uRange = reversedEllipse ? foldedTurns(span.uDomain()) : span.uDomain();
  VELMBSplineDef3D spline = splineOverRange(*curve, uRange, approx, "gk_spunsurface");
  const ConicArcs arcs(kQuarterArcs, span.vDomain());
  if (!VELM_CHECK(
          spline.isWellFormed() && !arcs.empty(), "gk_spunsurface",
          "a spun surface's B-spline form needs a profile that converts over the span, and a turn of some length"))
    return {};
  if (reversedEllipse) spline.reparametrize(kQuarterArcs.paramPrtn(uRange).domain());

  const SpinAxis spin(axis());
  VELMPolygonNetWeight3D net;
  for (const VELMWeightPoint3D& control : spline.controlPoints()) {
    const VELMPoint3D anchor = axis().rootPoint() * control.GetWeight();
    net.add(arcs.controlPoints([&](double angle) {
      const VELMPoint3D turned = spin.turnDirection(control.GetWeightedCoords() - anchor, Turn(angle), 0);
      return VELMWeightPoint3D(anchor + turned, control.GetWeight(), false);
    }));
  }
  return openNet(spline.knots(), arcs.knots(), net);
}

VELMResult Gk_SpunSurface3::GetBoundingBox(Gk_Span span, VELMBox3D& box) const {
  const VELMCurve3D* curve = profile();
  if (!curve || !formReaches(*curve, span.uDomain())) return noBox(box);
  return BoxedSurface::GetBoundingBox(span, box);
}

void Gk_SpunSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

bool Gk_SpunSurface3::fetchPole(double t, Gk_SurfacePole& pole) const {
  const VELMCurve3D* curve = profile();
  if (!curve) return false;
  const VELMPoint3D point = curve->eval(t, nullptr);
  if (!Gk_Func::equal(SpinAxis(axis()).radial(point).Length(), 0, Gk_Def::FuzzPos)) return false;
  pole = Gk_SurfacePole(point, {t, 0}, {t, Gk_Def::VELM2PI});
  return true;
}

VELMDynamicArray<Gk_SurfacePole> Gk_SpunSurface3::getPoles() const {
  const Gk_Domain inUse = getSpinCurveDomain();
  VELMDynamicArray<Gk_SurfacePole> poles;
  if (!inUse.isFinite()) return poles;
  for (const double t : {inUse.low(), inUse.high()})
    if (Gk_SurfacePole pole; fetchPole(t, pole)) poles.add(pole);
  return poles;
}
