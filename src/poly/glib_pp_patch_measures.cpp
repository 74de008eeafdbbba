// How well neighbouring patches join, and how long their arcs are.
#include <velm/poly/glib_pp_patch.h>
#include <velm/poly/glib_shared.h>

#include "poly/patch_support.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

constexpr int kSharpeningSteps = 2;

/// The parameter of the nearest point, over the whole arc: a boundary that nearly touches itself has a second foot
/// close to the first, which an inversion from one guess may take. So it starts from every chord of a fine polygon as
/// well, and the result slides on along the tangent while that brings it nearer.
double nearestParam(const GLIB_PP_Arc& arc, const GLIB_Point& point) {
  const Gk_Domain range(arc.GetStartParam(), arc.GetEndParam());
  const auto distance = [&](double u) { return (point - pointAt(arc, u)).Length(); };
  double param = arc.Invert(point, nullptr);
  const int starts = 2 * SampleCountForDegree(arc.GetDegree());
  for (int k = 0; k <= starts; ++k) {
    const double u = arc.Invert(point, range.locate(static_cast<double>(k) / starts), nullptr);
    if (distance(u) < distance(param)) param = u;
  }
  for (int i = 0; i < kSharpeningSteps; ++i) {
    GLIB_Point tangent(arc.GetDim());
    arc.EvalDeriv(param, 1, &tangent);
    const GLIB_Point offset = point - pointAt(arc, param);
    const double next = range.stick(param + offset * tangent / (tangent * tangent) * range.length());
    if (!((point - pointAt(arc, next)).Length() < offset.Length())) break;
    param = next;
  }
  return param;
}

/// The boundary at the end of one patch and that at the start of the next.
struct Joint {
  Joint(const GLIB_PP_Patch& patch, const GLIB_PP_Patch& next, NetDirection direction)
      : patch(patch),
        next(next),
        direction(direction),
        own(endBoundary(patch, direction)),
        other(startBoundary(next, direction)) {}

  int MaxArcDegree() const { return std::max(own.GetDegree(), other.GetDegree()); }
  double nearestOnOther(double param) const { return nearestParam(other, pointAt(own, param)); }
  double gap(double param, double otherParam) const {
    return (pointAt(own, param) - pointAt(other, otherParam)).Length();
  }

  /// The greatest `measure(param)` over as many samples of the own boundary as that degree asks for.
  template <class Measure>
  double worst(int degree, Measure measure) const {
    const Gk_Domain range(own.GetStartParam(), own.GetEndParam());
    const int steps = SampleCountForDegree(degree);
    double greatest = 0;
    for (int k = 0; k <= steps; ++k) {
      const double value = measure(range.locate(static_cast<double>(k) / steps));
      if (std::isnan(value)) return value;
      greatest = std::max(greatest, value);
    }
    return greatest;
  }

  /// The greatest angle, from 0 to pi, between `vectorAt(patch, uv)` on the two sides. With `alongBoundary`, the
  /// vector of a neighbour whose boundary runs the other way is turned round first, as a normal must be.
  template <class VectorAt>
  double worstAngle(int degree, VectorAt vectorAt, bool alongBoundary = false) const {
    return worst(degree, [&](double param) {
      const VELMPoint2D own = pairOf(direction, rangeOf(patch, direction).high(), param);
      const VELMPoint2D other = pairOf(direction, rangeOf(next, direction).low(), nearestOnOther(param));
      const VELMPoint3D a = vectorAt(patch, own);
      VELMPoint3D b = vectorAt(next, other);
      if (a.Length() < GLIB_Shared::GetZero() || b.Length() < GLIB_Shared::GetZero()) return 0.0;
      if (alongBoundary && tangentOf(patch, across(direction), own) * tangentOf(next, across(direction), other) < 0)
        b = -b;
      return std::atan2(a.VectorProduct(b).Length(), a * b);
    });
  }

  const GLIB_PP_Patch& patch;
  const GLIB_PP_Patch& next;
  NetDirection direction;
  GLIB_PP_Arc own;
  GLIB_PP_Arc other;
};

}  // namespace

double GLIB_PP_Patch::FindDistAdjPatch(const GLIB_PP_Patch* next, Direction direction) const {
  if (!next) return 0;
  const Joint joint(*this, *next, direction);
  return joint.worst(joint.MaxArcDegree(), [&](double param) { return joint.gap(param, joint.nearestOnOther(param)); });
}

double GLIB_PP_Patch::FindDistAdjPatchAtPrm(const GLIB_PP_Patch* next, Direction direction) const {
  if (!next) return 0;
  const Joint joint(*this, *next, direction);
  return joint.worst(joint.MaxArcDegree(), [&](double param) { return joint.gap(param, param); });
}

double GLIB_PP_Patch::FindNormalDev(const GLIB_PP_Patch* next, Direction direction) const {
  if (!next) return 0;
  const Joint joint(*this, *next, direction);
  return joint.worstAngle(
      joint.own.GetDegree(),
      [](const GLIB_PP_Patch& patch, const VELMPoint2D& uv) { return patch.EvalNormal(uv[0], uv[1]).getGkPt3(); },
      /*alongBoundary=*/true);
}

double GLIB_PP_Patch::FindTgtDisc(const GLIB_PP_Patch* next, Direction direction) const {
  if (!next) return 0;
  const Joint joint(*this, *next, direction);
  return joint.worstAngle(joint.MaxArcDegree(), [direction](const GLIB_PP_Patch& patch, const VELMPoint2D& uv) {
    return tangentOf(patch, direction, uv);
  });
}

double GLIB_PP_Patch::FindDistAdjPatchInU(const GLIB_PP_Patch* next) const { return FindDistAdjPatch(next, U); }
double GLIB_PP_Patch::FindDistAdjPatchInV(const GLIB_PP_Patch* next) const { return FindDistAdjPatch(next, V); }

double GLIB_PP_Patch::FindDistAdjPatchAtPrmInU(const GLIB_PP_Patch* next) const {
  return FindDistAdjPatchAtPrm(next, U);
}
double GLIB_PP_Patch::FindDistAdjPatchAtPrmInV(const GLIB_PP_Patch* next) const {
  return FindDistAdjPatchAtPrm(next, V);
}

double GLIB_PP_Patch::FindNormalDeviationInU(const GLIB_PP_Patch* next) const { return FindNormalDev(next, U); }
double GLIB_PP_Patch::FindNormalDeviationInV(const GLIB_PP_Patch* next) const { return FindNormalDev(next, V); }

double GLIB_PP_Patch::FindTagentDiscInU(const GLIB_PP_Patch* next) const { return FindTgtDisc(next, U); }
double GLIB_PP_Patch::FindTagentDiscInV(const GLIB_PP_Patch* next) const { return FindTgtDisc(next, V); }

double GLIB_PP_Patch::FindLenInU(double u) const { return isoArc(*this, U, u).FindCurvedLength(); }
double GLIB_PP_Patch::FindLenInV(double v) const { return isoArc(*this, V, v).FindCurvedLength(); }
