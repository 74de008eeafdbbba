// The members of Gk_NurbsConic that make the nets of surfaces.
#include <velm/base/gk_error.h>
#include <velm/curve/gk_nurbsconic.h>
#include <velm/spline/VELMBInterp.h>
#include <velm/surface/gk_basesurf.h>

#include "curve/conic_arcs.h"
#include "surface/spline_form.h"

using namespace velm::detail;

namespace {

// bsplineUVConic() spells this limit out as 65,536 in its message, so the two have to change
// together.
constexpr int kMaxPatches = 1 << 16;

/// Conic in v, and in u the cubic through the sections at `params`. `pointAt(param, angle)` is a Cartesian point.
template <class PointAt>
VELMBSplineNetDef3D netThroughSections(const ConicArcs& arcs, const double* params, int count, PointAt pointAt) {
  // Null `params` or fewer than two sections leave a default partition here, which the check below
  // is there to refuse.
  const Gk_Partition knots = params && count >= 2 ? clampedCubic({params, params + count}) : Gk_Partition();
  if (!VELM_CHECK(
          !arcs.empty() && knots.n_brk() > 0 && knots.isWellFormed(count + 2), "gk_nurbsconic",
          "a net through sections needs a range of angles with some length and two or more increasing sections"))
    return {};

  // The net has two rows more than there are sections, so 4 sections make 6 rows. The tangents at
  // both ends settle the extra two, which is why they are computed once all the points are in and
  // before bspline() is asked for.
  VELMBInterpPolygonWeight3D interp(knots, VELMPolygonNetWeight3D(count + 2, arcs.pointCount()), /*periodic=*/false,
                                    /*multiply=*/false);
  for (int k = 0; k < count; ++k)
    interp.iPoint(k) =
        arcs.controlPoints([&](double angle) { return VELMWeightPoint3D(pointAt(params[k], angle), 1, false); });
  interp.computeBeginTangent();
  interp.computeEndTangent();
  interp.fixTangents();
  return {interp.bspline(), /*vPeriodic=*/false, arcs.knots()};
}

}  // namespace

VELMBSplineNetDef3D Gk_NurbsConic::bsplineVConic(const Gk_BaseSurface3* surface, const Gk_Span& span,
                                                 const double* uParams, int count, const Gk_LinMap& map) const {
  if (!surface) return {};
  // Only the evaluation sees the mapped angle; the arcs and their knots keep the angles of the
  // span.
  return netThroughSections({*this, span.vDomain()}, uParams, count, [&](double u, double angle) {
    return surface->eval({u, map.apply(angle)});
  });
}

VELMBSplineNetDef3D Gk_NurbsConic::bsplineUConic(const Gk_BaseSurface3* surface, const Gk_Span& span,
                                                 const double* vParams, int count) const {
  if (!surface) return {};
  const auto pointAt = [&](double v, double angle) { return surface->eval({angle, v}); };
  // The helper puts the conic in v, so the net is built with the directions exchanged, and
  // transposing it brings the conic back to u.
  return netThroughSections({*this, span.uDomain()}, vParams, count, pointAt).transpose();
}

VELMBSplineNetDef3D Gk_NurbsConic::bsplineUVConic(const Gk_BaseSurface3* surface, const Gk_Span& span) const {
  if (!surface) return {};
  const ConicArcs uArcs(*this, span.uDomain()), vArcs(*this, span.vDomain());
  if (!VELM_CHECK(!uArcs.empty() && !vArcs.empty() && uArcs.count() * vArcs.count() <= kMaxPatches, "gk_nurbsconic",
                  "a conic net needs ranges of angles with some length, and 65,536 patches at most"))
    return {};

  VELMPolygonNetWeight3D net(uArcs.pointCount(), vArcs.pointCount());
  // Each row becomes control points in v but is still a sample in u. The weight of the u sample is
  // multiplied into the whole row, so that the second pass can work on weighted points.
  uArcs.forEachSample([&](int row, double u, double weight) {
    net[row] = vArcs.controlPoints([&](double v) { return VELMWeightPoint3D(surface->eval({u, v}), weight, true); });
  });
  // This pass runs down each column in place, and only after it is `net` a control net in both
  // directions.
  for (int j = 0; j < net.columns(); ++j)
    samplesToControlPoints(
        uArcs.count(), [&](int i) -> auto& { return net[i][j]; });
  return openNet(uArcs.knots(), vArcs.knots(), net);
}
