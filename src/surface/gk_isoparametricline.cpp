/*
 * Cuts a surface where u or v is held constant and gives the curve found there: a line, an
 * ellipse, a B-spline curve or a moved copy of a profile. The isoUOf() and isoVOf() overloads do
 * the geometry and return an Iso, the curve with the linear map that leads from the surface's
 * varying parameter to the curve's. The typed classes at the end call them directly, while
 * Gk_IsoParametricLine sends a visitor through the surface, whose doCallback() reaches them by way
 * of cut(). An empty curve means that the cut degenerates or that its input was unusable.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMPeriodicCurve3D.h>
#include <velm/spline/gk_polygonutil.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_isoparametricline.h>

#include "spline/basis_kernel.h"
#include "spline/net_line.h"
#include "surface/iso_line_callback.h"
#include "surface/profile.h"

using namespace velm::detail;

namespace {

constexpr const char* kSource = "gk_isoparametricline";
constexpr double kQuarterTurn = Gk_Def::VELMPI / 2;
constexpr double kCollapseTol = 2e-6;

// The map keeps its default where the curve runs with the surface's own parameter. A default Iso,
// with an empty curve, is how the functions below say that there is no curve.
template <class Curve>
struct Iso {
  VELMHandle<Curve> curve;
  /// From the surface's varying parameter to that of the curve's registered wrapper.
  Gk_LinMap toCurve = {};
};
using IsoLine = Iso<VELMLine3D>;
using IsoEllipse = Iso<VELMEllipse3D>;

/// A registered copy of the visited curve, transformed, with the parameter that the visit started from.
class Gk_IsoCurveCopyCallback3D final : public VELMCurveCallback3D {
 public:
  explicit Gk_IsoCurveCopyCallback3D(const VELMMorph3D& motion) : VELMCurveCallback3D({}, 1, motion) {}

  const VELMCurve3DHandle& result() const { return m_result; }

  using VELMCurveCallback3D::doCallback;
  void doCallback(const VELMBSCurveDef3D& def) override { keep(new VELMBSCurve3D(def), def.isPeriodic()); }
  void doCallback(const VELMEllipseDef3D& def) override { keep(new VELMEllipse3D(def), true); }
  void doCallback(const VELMLineDef3D& def) override { keep(new VELMLine3D(def), false); }

 private:
  void keep(VELMBaseCurve3DHandle curve, bool periodic) {
    // The bare curve is moved first, and the periodic wrapper, if needed, goes round the moved
    // curve. The wrapper made last receives m_map, the parameter map gathered during the visit.
    curve->apply(m_transform);
    if (periodic) curve = new VELMPeriodicCurve3D(curve, curve->principalRange());
    m_result = VELMCurve3D::Create(curve, &m_map);
  }

  VELMCurve3DHandle m_result;
};

// Works on a copy, so the surface keeps its own profile unmoved. If the profile is unusable
// nothing is traversed, and the result stays empty.
Iso<VELMCurve3D> movedProfile(const VELMCurve3DHandle& profile, const VELMMorph3D& motion) {
  Gk_IsoCurveCopyCallback3D copier(motion);
  if (usableProfile(profile, kSource)) profile->traverse(&copier);
  return {copier.result()};
}

/// The line root + t * step, by the distance from its root.
IsoLine ruling(const VELMPoint3D& root, const VELMPoint3D& step) {
  if (step.Length() == 0) return {};
  // The line has a unit direction, so its parameter is a distance: with a step of length 3, t = 2
  // lies at distance 6, which the slope 3 of the map accounts for. A zero step has no direction
  // and was turned away above.
  return {new VELMLine3D(root, step.Normalize()), {step.Length(), 0}};
}

/// The ellipse about the axis of `base` whose points at 0 and at a quarter turn are given.
VELMEllipseDef3D sectionThrough(const VELMEllipseDef3D& base, const VELMPoint3D& start, const VELMPoint3D& quarter) {
  // Projects `start` onto the axis, which needs a unit normal. With the base centre at the origin,
  // normal z and start (3, 0, 5), the centre is (0, 0, 5) and the first axis (3, 0, 0). The height
  // of `quarter` is not looked at, so it must lie in the same cross-section.
  const VELMPoint3D center = base.center() + base.normal() * ((start - base.center()) * base.normal());
  return {center, start - center, quarter - center};
}

bool vanishes(const VELMPoint3D& axis) { return Gk_Func::equal(axis.Length(), 0, Gk_Def::FuzzReal); }

bool isNoLonger(const VELMPoint3D& a, const VELMPoint3D& b) {
  return Gk_Func::lesseq(a.Length(), b.Length(), Gk_Def::FuzzReal);
}

// Holding u leaves v to vary, so the line runs along the v axis; isoVOf() is the mirror case.
IsoLine isoUOf(const Gk_Plane3Def& def, double u) {
  return {new VELMLine3D(def.rootPoint() + def.uAxis() * u, def.vAxis())};
}

IsoLine isoVOf(const Gk_Plane3Def& def, double v) {
  return {new VELMLine3D(def.rootPoint() + def.vAxis() * v, def.uAxis())};
}

IsoEllipse isoUOf(const Gk_Ellipsoid3Def& def, double u) {
  const VELMPoint3D radial = def.X() * std::cos(u) + def.Y() * std::sin(u);
  if (isNoLonger(def.Z(), radial)) return {new VELMEllipse3D(def.cen(), radial, def.Z())};
  // The longer axis goes first, so the ellipse starts a quarter turn away from the surface's v =
  // 0. With t = v + pi/2, -Z cos t + radial sin t equals radial cos v + Z sin v, the same meridian
  // in the same direction; v = 0 gives t = pi/2 and the point at `radial`.
  return {new VELMEllipse3D(def.cen(), -def.Z(), radial), {1, kQuarterTurn}};
}

IsoEllipse isoVOf(const Gk_Ellipsoid3Def& def, double v) {
  const VELMPoint3D center = def.cen() + def.Z() * std::sin(v), x = def.X() * std::cos(v), y = def.Y() * std::cos(v);
  // Towards the poles, v = -pi/2 and v = pi/2, cos v shrinks both axes to nothing and no ellipse
  // is left.
  if (vanishes(x) || vanishes(y)) return {};
  if (isNoLonger(y, x)) return {new VELMEllipse3D(center, x, y)};
  // Here t = u - pi/2, and y cos t - x sin t equals x cos u + y sin u. At u = 0, t = -pi/2 gives
  // the point at x.
  return {new VELMEllipse3D(center, y, -x), {1, -kQuarterTurn}};
}

IsoEllipse isoUOf(const Gk_Cone3Def& def, double u) {
  const Gk_Cone3 cone(def);
  // The cone's second parameter is the angle, so its points at 0 and at a quarter turn give the
  // two axes of the section. At the apex both vanish, and the result is empty.
  const VELMEllipseDef3D section = sectionThrough(def.base(), cone.eval({u, 0}), cone.eval({u, kQuarterTurn}));
  if (vanishes(section.majorAxis()) || vanishes(section.minorAxis())) return {};
  return {new VELMEllipse3D(section)};
}

IsoLine isoVOf(const Gk_Cone3Def& def, double v) {
  Gk_Flat3 flat(2);
  // The cone is straight in u, so the point and the u derivative at u = 0 determine the whole
  // ruling.
  Gk_Cone3(def).eval({0, v}, &flat);
  return ruling(flat.location(), flat.uDeriv());
}

IsoEllipse isoUOf(const Gk_Torus3Def& def, double u) {
  // The tube's centre at u is a point of the base ellipse. The point at v = 0 gives the first
  // axis, and the base normal, scaled to the minor radius, the second.
  const VELMPoint3D center = VELMEllipse3D(def.base()).eval(u, nullptr);
  return {new VELMEllipse3D(center, Gk_Torus3(def).eval({u, 0}) - center, def.base().normal() * def.minorRadius())};
}

IsoEllipse isoVOf(const Gk_Torus3Def& def, double v) {
  const Gk_Torus3 torus(def);
  return {new VELMEllipse3D(sectionThrough(def.base(), torus.eval({0, v}), torus.eval({kQuarterTurn, v})))};
}

IsoLine isoUOf(const Gk_SweptSurface3Def& def, double u) {
  const VELMCurve3D* profile = usableProfile(def.SweptCurve(), kSource);
  // The sweep parameter v multiplies direction() whatever its length; ruling() puts that length
  // into the map.
  return profile ? ruling(profile->eval(u, nullptr), def.direction()) : IsoLine();
}

Iso<VELMCurve3D> isoVOf(const Gk_SweptSurface3Def& def, double v) {
  return movedProfile(def.SweptCurve(), VELMMorph3D(def.direction() * v));
}

IsoEllipse isoUOf(const Gk_SpunSurface3Def& def, double u) {
  const VELMCurve3D* profile = usableProfile(def.RevolvedCurve(), kSource);
  if (!profile) return {};
  const VELMPoint3D point = profile->eval(u, nullptr);
  const VELMPoint3D root = def.axis().rootPoint(), unit = def.axis().direction().Normalize();
  // The foot of the point on the axis is the centre. For the z axis through the origin and the
  // point (2, 0, 5), the centre is (0, 0, 5), the radius vector (2, 0, 0) and the second axis z x
  // radial = (0, 2, 0). A point on the axis sweeps no circle, hence the test that follows.
  const VELMPoint3D center = root + unit * ((point - root) * unit), radial = point - center;
  if (radial.Length() < Gk_Def::FuzzPos) return {};
  return {new VELMEllipse3D(center, radial, unit.VectorProduct(radial))};
}

Iso<VELMCurve3D> isoVOf(const Gk_SpunSurface3Def& def, double v) {
  const VELMPoint3D root = def.axis().rootPoint();
  const VELMMorph3D turn(def.axis().direction(), v);
  // The left operand of multiply() acts first: the axis root goes to the origin, the profile turns
  // there, and the root goes back. The turn alone would be about a parallel axis through the
  // origin.
  return movedProfile(def.RevolvedCurve(), VELMMorph3D(-root).multiply(turn.multiply(VELMMorph3D(root))));
}

// Blends the rows of the net that count at `value` into one row of control points; the knots of
// the other direction carry over unchanged. The sums include the weights, so a rational net gives
// the matching rational curve.
Iso<VELMBSCurve3D> cutOfNet(const VELMBSplineNetDef3D& def, NetDirection constant, double value) {
  if (!VELM_CHECK(def.isWellFormed(), kSource, "an iso-parametric line of a B-spline net needs a well-formed net"))
    return {};
  const bool inU = constant == NetDirection::U;
  const Gk_Partition& knots = inU ? def.uKnots() : def.vKnots();
  const bool wraps = inU ? def.isUPeriodic() : def.isVPeriodic();
  // A periodic value is first brought into the knot domain: on [0, 1], 1.25 becomes 0.25.
  const Basis basis(knots, wraps ? knots.domain().principalParam(value) : value);

  VELMPolygonWeight3D points(inU ? def.vSize() : def.uSize(), VELMWeightPoint3D());
  // At a given parameter no more than degree + 1 basis functions differ from zero, so a cubic
  // direction blends four rows, starting at firstEntry().
  for (int k = 0; k <= basis.degree(); ++k) {
    const NetLine line(def.controlNet(), constant, basis.firstEntry() + k);
    for (int i = 0; i < line.size(); ++i) points[i] += line[i] * basis.row(0)[k];
  }
  // At a pole the blended points fall together, and such a curve has no use.
  if (VELMTPolygonUtil3D::isCollapsed(points, kCollapseTol)) return {};
  return {new VELMBSCurve3D(inU ? VELMBSplineDef3D(def.vKnots(), points, def.isVPeriodic())
                                : VELMBSplineDef3D(def.uKnots(), points, def.isUPeriodic()))};
}

Iso<VELMBSCurve3D> isoUOf(const VELMBSplineNetDef3D& def, double u) { return cutOfNet(def, NetDirection::U, u); }

Iso<VELMBSCurve3D> isoVOf(const VELMBSplineNetDef3D& def, double v) { return cutOfNet(def, NetDirection::V, v); }

VELMCurve3DHandle isoCurveOf(const Gk_Surface3Handle& surface, double value, bool isU) {
  Gk_IsoLineCallback3 visitor(value, isU);
  if (VELM_CHECK(surface.IsValid(), kSource, "an iso-parametric line needs a surface, and the handle given is empty"))
    surface->traverse(&visitor);
  return visitor.curve();
}

}  // namespace

namespace velm::detail {

// Goes from the surface's varying parameter back to that of its base, and from there through
// m_baseToCurve to the curve's. cut() sets m_baseToCurve, so ask for this after the traversal.
Gk_LinMap Gk_IsoLineCallback3::toCurve() const {
  const Gk_LinMap outward = isBaseU() ? getMap().getLinVMap() : getMap().getLinUMap();
  return outward.inverse().compose(m_baseToCurve, /*after=*/true);
}

template <class Def>
void Gk_IsoLineCallback3::cut(const Def& def) {
  // Generic because isoUOf() and isoVOf() may return different Iso types, which the two branches
  // of one conditional could not share. The choice below follows the base surface's parameters,
  // not those the caller named.
  const auto keep = [this](const auto& iso) {
    m_curve = wrapperOf(iso.curve.get());
    m_baseToCurve = iso.toCurve;
  };
  isBaseU() ? keep(isoUOf(def, baseParameter())) : keep(isoVOf(def, baseParameter()));
}

void Gk_IsoLineCallback3::doCallback(const Gk_OffsetSurface3Def&, bool) {
  VELM_CHECK(false, kSource, 466, "iso-parametric lines of an offset surface are not provided");
}
void Gk_IsoLineCallback3::doCallback(const Gk_SweptSurface3Def& def, bool) { cut(def); }
void Gk_IsoLineCallback3::doCallback(const Gk_SpunSurface3Def& def, bool) { cut(def); }
void Gk_IsoLineCallback3::doCallback(const Gk_Torus3Def& def, bool) { cut(def); }
void Gk_IsoLineCallback3::doCallback(const Gk_Cone3Def& def, bool) { cut(def); }
void Gk_IsoLineCallback3::doCallback(const Gk_Ellipsoid3Def& def, bool) { cut(def); }
void Gk_IsoLineCallback3::doCallback(const Gk_BSSurface3Def& def, bool) { cut(def.getData()); }
void Gk_IsoLineCallback3::doCallback(const Gk_Plane3Def& def, bool) { cut(def); }

}  // namespace velm::detail

// These typed functions hand out the curve without its toCurve map, so its parameter is the
// curve's own: on a ruling it is a distance, and on an ellipsoid it may be a quarter turn off the
// surface's.
VELMLine3DHandle Gk_PlaneIsoParamLine::isoU(double u) const { return isoUOf(*m_plane, u).curve; }
VELMLine3DHandle Gk_PlaneIsoParamLine::isoV(double v) const { return isoVOf(*m_plane, v).curve; }

VELMEllipse3DHandle Gk_EllipsoidIsoParamLine::isoU(double u) const { return isoUOf(*m_ellipsoid, u).curve; }
VELMEllipse3DHandle Gk_EllipsoidIsoParamLine::isoV(double v) const { return isoVOf(*m_ellipsoid, v).curve; }

VELMEllipse3DHandle Gk_ConeIsoParamLine::isoU(double u) const { return isoUOf(*m_cone, u).curve; }
VELMLine3DHandle Gk_ConeIsoParamLine::isoV(double v) const { return isoVOf(*m_cone, v).curve; }

VELMEllipse3DHandle Gk_TorusIsoParamLine::isoU(double u) const { return isoUOf(*m_torus, u).curve; }
VELMEllipse3DHandle Gk_TorusIsoParamLine::isoV(double v) const { return isoVOf(*m_torus, v).curve; }

VELMLine3DHandle Gk_SweptSurfaceIsoParamLine::isoU(double u) const { return isoUOf(*m_swept, u).curve; }
VELMCurve3DHandle Gk_SweptSurfaceIsoParamLine::isoV(double v) const { return isoVOf(*m_swept, v).curve; }

VELMEllipse3DHandle Gk_SpunSurfaceIsoParamLine::isoU(double u) const { return isoUOf(*m_spun, u).curve; }
VELMCurve3DHandle Gk_SpunSurfaceIsoParamLine::isoV(double v) const { return isoVOf(*m_spun, v).curve; }

VELMBSCurve3DHandle Gk_BSurfIsoParamline::isoU(double u) const { return isoUOf(m_net, u).curve; }
VELMBSCurve3DHandle Gk_BSurfIsoParamline::isoV(double v) const { return isoVOf(m_net, v).curve; }

VELMCurve3DHandle Gk_IsoParametricLine::isoU(double u) const { return isoCurveOf(m_surface, u, true); }
VELMCurve3DHandle Gk_IsoParametricLine::isoV(double v) const { return isoCurveOf(m_surface, v, false); }
