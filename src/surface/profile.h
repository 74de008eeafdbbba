// What the surfaces that move a profile curve have in common.
#pragma once

#include <velm/base/gk_error.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMCurveCallback.h>
#include <velm/curve/VELMEllipse.h>
#include <velm/curve/VELMLine.h>
#include <velm/spline/VELMBSplineSplitUtil.h>
#include <velm/spline/gk_approxinfo.h>
#include <velm/surface/gk_flat.h>

#include <cmath>
#include <typeinfo>

#include "curve/turn.h"
#include "numerics/limits.h"

namespace velm::detail {

/// The registered wrapper of `curve`; empty for an empty handle.
inline VELMCurve3DHandle wrapperOf(const VELMBaseCurve3DHandle& curve) {
  return curve.IsValid() ? VELMCurve3D::Create(curve, nullptr) : nullptr;
}

/// The curve inside the wrapper; empty for an empty handle.
inline const VELMBaseCurve3DHandle& baseOfProfile(const VELMCurve3DHandle& profile) {
  static const VELMBaseCurve3DHandle kNone;
  return profile.IsValid() ? profile->getBase() : kNone;
}

/// Null, with a report from `source`, unless there is a curve to evaluate.
inline const VELMCurve3D* usableProfile(const VELMCurve3DHandle& profile, const char* source) {
  return VELM_CHECK(profile.IsValid() && profile->isDefined(), source,
                    "this surface's profile curve is missing or not defined")
             ? profile.get()
             : nullptr;
}

/// pointOfProfile() for the kinds that it does not work out itself; apart, so that its short ways stay short.
[[gnu::noinline]] inline VELMPoint3D pointOfOtherProfile(const VELMCurve3DHandle& wrapper, const char* source, double u,
                                                         VELMPoint3D* tangent) {
  const VELMCurve3D* profile = usableProfile(wrapper, source);
  if (!tangent) return profile ? profile->eval(u, nullptr) : VELMPoint3D();
  VELMCurveDerivatives3D at(2);
  const VELMPoint3D point = profile ? profile->eval(u, &at) : VELMPoint3D();
  *tangent = at[1];
  return point;
}

/// The point of the profile in `wrapper` at u and, unless `tangent` is null, its first derivative. A line or an ellipse
/// of the library's own kinds is worked out from its definition as it stands at this call, since the profile is shared
/// and may change through another holder between calls; any other kind, a host's own kind derived from these included,
/// answers through its own eval(). The numbers are those of the wrapper's eval(). Without a curve to evaluate, all is
/// zero, and reported from `source`.
[[gnu::always_inline]] inline VELMPoint3D pointOfProfile(const VELMCurve3DHandle& wrapper, const char* source, double u,
                                                         VELMPoint3D* tangent) {
  // Told apart by the address of the type's record alone, which takes no string comparison; a kind that this does not
  // recognise takes the general way, which is as right.
  const VELMBaseCurve3D* base = wrapper.IsValid() ? wrapper->getBase().get() : nullptr;
  const std::type_info* kind = base ? &typeid(*base) : nullptr;
  if (kind == &typeid(VELMLine3D) || kind == &typeid(VELMEllipse3D)) {
    const Gk_LinMap& map = wrapper->getMap();
    const double t = map.apply(u);
    // Derivatives by the base curve's parameter, turned into the wrapper's by the reciprocal of the inverse map's
    // scale, as the wrapper does, to the last bit; a map of scale 1 leaves them alone.
    const auto outward = [&](const VELMPoint3D& derivative) {
      return map.scale() == 1 ? derivative : scaled(derivative, 1 / (1 / map.scale()));
    };
    if (kind == &typeid(VELMLine3D)) {
      const auto& line = static_cast<const VELMLine3D&>(*base);
      const VELMPoint3D &root = line.definition().rootPoint(), &step = line.velocity();
      if (tangent) *tangent = outward(step);
      return {root[0] + step[0] * t, root[1] + step[1] * t, root[2] + step[2] * t};
    }
    const VELMEllipseDef3D& def = static_cast<const VELMEllipse3D&>(*base).definition();
    const Turn turn(t);
    if (tangent) *tangent = outward(turn.along(def.majorAxis(), def.minorAxis(), 1));
    return def.center() + turn.along(def.majorAxis(), def.minorAxis(), 0);
  }
  return pointOfOtherProfile(wrapper, source, u, tangent);
}

/// The point at u, and as many derivatives as `flat` asks for. All are zero for a null profile.
inline VELMCurveDerivatives3D derivativesOfProfile(const VELMCurve3D* profile, double u, const Gk_Flat3* flat) {
  VELMCurveDerivatives3D derivatives(flat ? std::max(flat->size(), 1) : 1);
  if (profile) derivatives.setDerivative(0, profile->eval(u, derivatives.size() > 1 ? &derivatives : nullptr));
  return derivatives;
}

/// The definition of a profile that is a line or an ellipse, read afresh by each call, since the profile is shared and
/// may move. It is the curve's own, and lives while the profile does.
class ProfileDefinition final : public VELMCurveCallback3D {
 public:
  explicit ProfileDefinition(const VELMCurve3D& profile) { profile.traverse(this); }

  /// Whether there is an ellipse with axes of length at right angles, to rounding: one that its own inversion serves.
  bool isEllipse() const {
    if (!m_ellipse) return false;
    const double across = m_ellipse->majorAxis() * m_ellipse->minorAxis();
    const double lengths = m_ellipse->majorAxis().LengthSquared() * m_ellipse->minorAxis().LengthSquared();
    return lengths > 0 && across * across <= limits::kSpecialShape * limits::kSpecialShape * lengths;
  }
  /// Only where isEllipse().
  const VELMEllipseDef3D& ellipse() const { return *m_ellipse; }
  /// Null unless the profile is a line with a direction.
  const VELMLineDef3D* line() const { return m_line && m_line->direction().LengthSquared() > 0 ? m_line : nullptr; }

  void doCallback(const VELMEllipseDef3D& def) override { m_ellipse = &def; }
  void doCallback(const VELMLineDef3D& def) override { m_line = &def; }
  void doCallback(const VELMBSCurveDef3D& /*def*/) override {}
  void doCallback(const VELMSPCurveDef3D& /*def*/) override {}
  void doCallback(const VELMIntersectionCurveDef3D& /*def*/) override {}
  void doDefaultCallback(const VELMBaseCurve3D* /*curve*/) override {}

 private:
  const VELMEllipseDef3D* m_ellipse = nullptr;
  const VELMLineDef3D* m_line = nullptr;
};

/// `u` moved by whole periods of `whole` into `first` if it can be, else into `whole`. Either may be unbounded.
inline double intoRanges(double u, const Gk_Domain& first, const Gk_Domain& whole) {
  if (!whole.isFinite() || !(whole.length() > 0)) return u;
  const double period = whole.length();
  if (first.isFinite()) {
    const double shifted = u + std::ceil((first.low() - u) / period) * period;
    if (first.isContained(shifted)) return shifted;
  }
  return whole.principalParam(u);
}

/// A registered, independent copy with the same parameter map; empty for a curve that cannot be cloned, or none.
inline VELMCurve3DHandle copyOfProfile(const VELMCurve3DHandle& profile) {
  return profile.IsValid() ? profile->Copy() : VELMCurve3DHandle();
}

/// The B-spline form that a net is made from, in storage of its own. `approx` may be null.
inline VELMBSplineDef3D splineOfProfile(const VELMCurve3D& profile, const Gk_Domain& range,
                                        const Gk_ApproxInfo* approx) {
  return profile.bspline(range, approx ? approx->getTolerance() : Gk_Def::FuzzPos, nullptr);
}

/// The B-spline form of `profile` over exactly `range`, in storage of its own; an unbounded range stands for the whole
/// curve. The form of a B-spline is the whole curve, so it is cut to the range: a range of a period or more on a
/// periodic curve to one period from its low end, wherever that lies. A range beyond the ends of an open curve, whose
/// form does not reach there, is reported from `source` and gives an empty form. `approx` may be null.
inline VELMBSplineDef3D splineOverRange(const VELMCurve3D& profile, const Gk_Domain& range, const Gk_ApproxInfo* approx,
                                        const char* source) {
  VELMBSplineDef3D form = splineOfProfile(profile, range, approx);
  if (profile.GetVELMCurveType() != VELMCurveType::BSpline || !range.isBounded() || !form.isWellFormed()) return form;
  const Gk_Domain whole = form.domain();
  if (whole.isSame(range, Gk_Def::FuzzKnot)) return form;
  if (form.isPeriodic()) {
    if (!VELM_CHECK(range.isFinite() && range.length() > 0, source,
                    "a periodic profile's B-spline form needs a finite range of some length"))
      return {};
    const double length = std::min(range.length(), whole.length());
    return VELMBSplineSplitUtilWeight3D(form).subset({range.low(), range.low() + length});
  }
  if (!VELM_CHECK(whole.isContained(range, Gk_Def::FuzzKnot) && range.length() > 0, source,
                  "the range must lie in the profile's domain and have some length"))
    return {};
  return VELMBSplineSplitUtilWeight3D(form).subset({whole.stick(range.low()), whole.stick(range.high())});
}

/// Whether the B-spline form of `profile` reaches over all of `range`. That of a B-spline is the whole curve, whatever
/// the range, while an open curve goes on beyond its ends; the other kinds make their form over the range asked.
inline bool formReaches(const VELMCurve3D& profile, const Gk_Domain& range) {
  if (profile.GetVELMCurveType() != VELMCurveType::BSpline) return true;
  const VELMBSplineDef3D form = splineOfProfile(profile, range, nullptr);
  return form.isPeriodic() || form.domain().isContained(range, Gk_Def::FuzzKnot);
}

}  // namespace velm::detail
