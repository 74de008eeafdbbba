// What the evaluation and the inversion of an offset share: its ground, the innermost reference that all its levels
// move along the normal of, and the evaluation of the offset from it.
#pragma once

#include <velm/base/gk_error.h>
#include <velm/curve/VELMBSCurve.h>
#include <velm/surface/gk_boundedsurface.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_offsetsurface.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "surface/descent.h"
#include "surface/offset_visitor.h"
#include "surface/profile.h"
#include "surface/spline_form.h"

namespace velm::detail {

/// The share of the way into the surface at which the normal stands for that of a pole. A longer step would turn the
/// normal further, and a shorter one would leave more of it to rounding.
constexpr double kStepOffPole = 3e-8;

/// The foot of `point` that lies downhill from `start`, within `cell`, whose bounds may be infinite. Newton's method
/// finds the last digits, which the distance is too flat to show; on a side of the cell, where its steps are held
/// back, it may do worse, and then the descent's answer stands.
inline VELMPoint2D footFrom(const Gk_BaseSurface3& surface, const VELMPoint3D& point, const VELMPoint2D& start,
                            const Gk_Span& cell) {
  const auto eval = [&](const VELMPoint2D& uv, Gk_Flat3& flat) { surface.eval(uv, &flat); };
  Gk_Flat3 flat(kNewtonFlatSize);
  const SurfacePlace descended = descendToFoot(point, start, cell, Gk_Def::FuzzReal, eval);
  const VELMPoint2D polished =
      iterateNewton(point, descended.uv, flat, eval, [&](const VELMPoint2D& uv) { return cell.stick(uv); });
  return surface.eval(polished).DistanceTo(point) <= descended.distance ? polished : descended.uv;
}

inline Gk_Span endless() {
  constexpr double kFar = std::numeric_limits<double>::max();
  return {{-kFar, kFar}, {-kFar, kFar}};
}

/// What an offset needs to know of its innermost reference.
class Ground final : public OffsetVisitor {
 public:
  /// `offset` must have a reference.
  explicit Ground(const Gk_OffsetSurface3Def& offset) { doCallback(offset, true); }

  void doCallback(const Gk_OffsetSurface3Def& def, bool) override {
    if (!def.ReferenceSurface().IsValid()) return;
    m_wrapper = def.ReferenceSurface().get();
    m_toWrapper = getMap().inverse();
    m_wrapperSide = side();
    addLevel(def);
    // A surface without a definition has nothing to tell, and may report a visit.
    if (m_wrapper->GetGkSurfaceType3() != Gk_SurfaceType3::Other) m_wrapper->traverse(this);
    // The foot on a bounded surface is the one on the whole surface, held to the bounds: not the nearest of them.
    if (dynamic_cast<const Gk_BoundedSurface3*>(m_wrapper->getBase().get())) m_roughFeet = true;
  }
  void doCallback(const VELMConstRadiusRBBlendDef&, bool) override { m_kind = Gk_SurfaceType3::RollingBallBlend; }
  void doCallback(const Gk_SweptSurface3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Swept;
    keepProfile(def.SweptCurve());
    m_motion = {VELMPoint3D(), def.direction()};
  }
  void doCallback(const Gk_SpunSurface3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Spun;
    keepProfile(def.RevolvedCurve());
    m_motion = {def.axis().rootPoint(), def.axis().direction().Normalize()};
    Gk_Domain inUse = def.getSpinCurveDomain();
    if (!inUse.isFinite() && def.spinCurve().IsValid()) inUse = def.RevolvedCurve()->principalRange();
    m_middle = {inUse.locate(0.5), 0};
  }
  void doCallback(const Gk_Torus3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Torus;
    m_middle = {0, def.type() == Gk_Torus3Def::Lemon ? Gk_Def::VELMPI : 0};
    m_roughFeet = !def.base().isCircle();
    m_fromGround = getMap();
    // A tube thicker than its spine crosses the axis where cos v = -R / r, and its normal turns over there.
    if (const double share = def.base().majorRadius() / def.minorRadius(); share < 1)
      m_axisCrossing = std::acos(-share);
  }
  void doCallback(const Gk_Cone3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Cone;
    m_fromGround = getMap();
    // The normal turns over at the apex, where the sections shrink to nothing.
    if (const double widening = def.inclineScale() * def.halfSine() / def.majorRadius();
        def.halfSine() != 0 && std::isfinite(1 / widening))
      m_apex = -1 / widening;
  }
  void doCallback(const Gk_Ellipsoid3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::Ellipsoid;
    const double radius = def.X().Length(), tolerance = Gk_Def::FuzzReal * radius;
    m_roughFeet = std::abs(def.Y().Length() - radius) > tolerance || std::abs(def.Z().Length() - radius) > tolerance ||
                  std::abs(def.X() * def.Y()) > tolerance * radius ||
                  std::abs(def.Y() * def.Z()) > tolerance * radius || std::abs(def.Z() * def.X()) > tolerance * radius;
    // From pole to pole; beyond them, v only comes back over the other half.
    m_extent = {Gk_Domain(), Gk_Domain(-Gk_Def::VELMPI / 2, Gk_Def::VELMPI / 2, Gk_Def::FuzzKnot)};
    m_extent.apply(getMap());
  }
  void doCallback(const Gk_BSSurface3Def& def, bool) override {
    m_kind = Gk_SurfaceType3::BSpline;
    m_net = &def.getData();
    m_fromGround = getMap();
    m_middle = (def.defSpan().low() + def.defSpan().high()) / 2;
    m_extent = def.defSpan();
    m_extent.apply(getMap());
    m_endsInU = !def.getData().isUPeriodic();
    m_endsInV = !def.getData().isVPeriodic();
    if (getMap().isCross()) std::swap(m_endsInU, m_endsInV);
  }
  void doCallback(const Gk_Plane3Def&, bool) override { m_kind = Gk_SurfaceType3::Plane; }
  void doDefaultCallback(const Gk_BaseSurface3*) override {}

  /// Whether footOf() gives the nearest foot of a point off the ground, and not only a foot nearby.
  bool findsNearestFeet() const {
    return !m_roughFeet && m_kind != Gk_SurfaceType3::Other && m_kind != Gk_SurfaceType3::RollingBallBlend;
  }

  /// Whether the normal of the mirrored surface is the mirrored normal, because a mirror also reverses v.
  bool keepsSideInMirror() const {
    return m_kind == Gk_SurfaceType3::Cone || m_kind == Gk_SurfaceType3::Torus || m_kind == Gk_SurfaceType3::Spun;
  }

  /// A pair of the innermost wrapper's parameters just inside the surface from `uv`, which is the outermost offset's.
  VELMPoint2D pairBeside(const VELMPoint2D& uv) const {
    const VELMPoint2D at = getMap().invert(uv);
    VELMPoint2D inward = m_middle - at;
    if (m_kind == Gk_SurfaceType3::Torus) inward[1] = std::remainder(inward[1], Gk_Def::VELM2PI);
    for (int i = 0; i < 2; ++i)
      if (inward[i] == 0) inward[i] = 1;
    // Where the poles lie across one direction, a step along the other would turn the normal with it.
    if (m_kind == Gk_SurfaceType3::Spun || m_kind == Gk_SurfaceType3::Cone) inward[1] = 0;
    if (m_kind == Gk_SurfaceType3::Ellipsoid || m_kind == Gk_SurfaceType3::Torus) inward[0] = 0;
    return m_toWrapper.apply(getMap().apply(at + inward * kStepOffPole));
  }

  /// The foot of `point`, in the parameters of the outermost offset. The offsets share the ground's normal lines, and
  /// only the ground has true derivatives to find one by.
  VELMPoint2D footOf(const VELMPoint3D& point) const {
    VELMPoint2D uv = m_wrapper->invert(point);
    if (const VELMPoint2D foot = footFrom(*m_wrapper, point, uv, endless()); (foot - uv).Length() > 0) {
      // The descent may have left the surface's bounds, or passed a pole, beyond which the normal is turned over.
      const VELMPoint2D proper = m_wrapper->invert(m_wrapper->eval(foot));
      const auto distanceAt = [&](const VELMPoint2D& at) { return m_wrapper->eval(at).DistanceTo(point); };
      if (distanceAt(proper) <= distanceAt(uv) + Gk_Def::FuzzReal) uv = proper;
    }
    return m_toWrapper.invert(uv);
  }

  /// The values at which the ground's spans meet, in the parameters of the outermost offset, by their direction there:
  /// the knots of a B-spline ground, or of the B-spline profile of a spun or swept one, the apex of a cone and the
  /// places where a torus crosses its axis; none for other grounds.
  std::array<std::vector<double>, 2> knotLines() const {
    std::array<std::vector<double>, 2> lines;
    const auto add = [&](int direction, double value) {
      VELMPoint2D at;
      at[direction] = value;
      const int outer = m_fromGround.isCross() ? 1 - direction : direction;
      lines[outer].push_back(m_fromGround.apply(at)[outer]);
    };
    if (m_net) {
      for (const Gk_BreakPt& knot : m_net->uKnots().breaks()) add(0, knot.value());
      for (const Gk_BreakPt& knot : m_net->vKnots().breaks()) add(1, knot.value());
    } else if (m_profile.IsValid()) {
      if (const auto* curve = dynamic_cast<const VELMBSCurve3D*>(m_profile->getBase().get())) {
        // The surface's u is the wrapper's parameter, whose map leads to the curve's.
        const Gk_LinMap& toCurve = m_profile->getMap();
        const Gk_Partition knots = curve->partition({});
        for (const Gk_BreakPt& knot : knots.breaks()) add(0, toCurve.invert(knot.value()));
      }
    } else if (m_apex) {
      add(0, *m_apex);
    } else if (m_axisCrossing) {
      for (const double v : {*m_axisCrossing, Gk_Def::VELM2PI - *m_axisCrossing}) add(1, v);
    }
    return lines;
  }

  Gk_SurfaceType3::Enum kind() const { return m_kind; }
  /// The net of a B-spline ground, which the surface holds; else null.
  const VELMBSplineNetDef3D* net() const { return m_net; }
  /// The profile of a spun or swept ground, whose parameter is the ground's u; else empty.
  const VELMCurve3DHandle& profile() const { return m_profile; }
  /// The motion of that profile: the root and unit direction of a spin's axis, or the direction of a sweep.
  const std::array<VELMPoint3D, 2>& motion() const { return m_motion; }
  /// A pair of the outermost offset's parameters in those of a B-spline, spun or swept ground, or of a cone.
  VELMPoint2D onGround(const VELMPoint2D& uv) const { return m_fromGround.invert(uv); }

  /// Where the ground's parameters mean something, in those of the outermost offset; unbounded if it does not say.
  const Gk_Span& extent() const { return m_extent; }
  /// The part of the parameters that holds the surface: the extent where the ground ends there, else all of them.
  Gk_Span bounds() const {
    const Gk_Span all = endless();
    return {m_endsInU ? m_extent.uDomain() : all.uDomain(), m_endsInV ? m_extent.vDomain() : all.vDomain()};
  }

  /// `span` is in the parameters of the outermost offset.
  VELMResult boxOver(Gk_Span span, VELMBox3D& box) const {
    if (m_kind == Gk_SurfaceType3::RollingBallBlend) return noBox(box);
    if (m_profile.IsValid() && m_profile->isDefined()) {
      Gk_Span atGround = span;
      atGround.apply(m_toGround);
      if (!formReaches(*m_profile.get(), atGround.uDomain())) return noBox(box);
    }
    span.apply(m_toWrapper);
    return boxOfSplineForm(*m_wrapper, span, box);
  }

 private:
  void keepProfile(const VELMCurve3DHandle& profile) {
    m_profile = profile;
    m_toGround = getMap().inverse();
    m_fromGround = getMap();
  }

  const Gk_Surface3* m_wrapper = nullptr;
  Gk_BiLinMap m_toWrapper;
  double m_wrapperSide = 1;
  Gk_SurfaceType3::Enum m_kind = Gk_SurfaceType3::Other;
  /// The profile of a spun or swept ground, and the map to the ground's parameters.
  VELMCurve3DHandle m_profile;
  std::array<VELMPoint3D, 2> m_motion;
  Gk_BiLinMap m_toGround;
  /// A place between the poles, in the ground's own parameters.
  VELMPoint2D m_middle;
  /// The apex of a cone, in its u, and the first v at which a torus crosses its axis.
  std::optional<double> m_apex, m_axisCrossing;
  /// Whether the ground's own inversion of a point off it gives a foot nearby, not the nearest: that of an ellipsoid,
  /// of a torus around an ellipse, and of a bounded surface.
  bool m_roughFeet = false;
  Gk_Span m_extent;
  bool m_endsInU = false, m_endsInV = false;
  /// The net of a B-spline ground, which the surface holds, and the map from the ground's parameters to the outermost
  /// offset's.
  const VELMBSplineNetDef3D* m_net = nullptr;
  Gk_BiLinMap m_fromGround;
};

/// The offset whose evaluation this is, and the pair it was asked for: only it can say which way a pole lies.
struct Outermost {
  const Gk_OffsetSurface3& offset;
  VELMPoint2D uv;
};

/// Evaluates R + distance * N into `flat`, of size 2 at least, where R is `reference` at `uv` and N its unit normal,
/// which becomes that of the record; only the point and the normal if `pointOnly`. An offset of an offset comes down to
/// its ground: the normals of all levels lie on the same lines, so one evaluation of the ground one order higher serves
/// them all. Returns the distance from the ground along the record's normal.
double evalOffset(const Gk_Surface3& reference, double distance, const VELMPoint2D& uv, Gk_Flat3& flat,
                  const Outermost& from, bool pointOnly = false);

}  // namespace velm::detail
