// What the kinds of surface share around their B-spline form.
#pragma once

#include <velm/surface/gk_basesurf.h>

#include <span>
#include <vector>

namespace velm::detail {

/// Whether a spline can run over the range, or over both ranges: they are finite and increasing.
inline bool hasLength(const Gk_Domain& range) { return range.isFinite() && range.length() > 0; }
inline bool hasArea(const Gk_Span& span) { return hasLength(span.uDomain()) && hasLength(span.vDomain()); }

inline constexpr int kCubic = 3;

/// Knots that are clamped at the outer two of at least two `breaks`, and have `innerMult` at the others.
Gk_Partition clampedKnots(int degree, std::span<const double> breaks, int innerMult = 1);
inline Gk_Partition clampedCubic(std::span<const double> breaks) { return clampedKnots(kCubic, breaks); }

/// The ends of `steps` equal steps over `range`; none unless that is finite.
std::vector<double> evenSteps(const Gk_Domain& range, int steps);

/// A definition that is periodic in neither direction. It shares the storage of the arguments, and finds its poles.
inline VELMBSplineNetDef3D openNet(const Gk_Partition& uKnots, const Gk_Partition& vKnots,
                                   const VELMPolygonNetWeight3D& net) {
  return {VELMBSplineDefPolygon3D(uKnots, net, /*periodic=*/false), /*vPeriodic=*/false, vKnots};
}

/// Hands out the record of an exact conversion, unless `info` is null. `made` is the net's span.
void recordConversion(Gk_SurfApproxInfoHandle* info, const Gk_Span& made, const Gk_Span& asked,
                      Gk_ApproxInfo::Form form);

/// The answer of a GetBoundingBox() that cannot be given: a failure and an empty box, without a report.
VELMResult noBox(VELMBox3D& box);

/// Sets `box` to that of the control points. It holds the surface only if there are some and their weights are
/// positive; any other net gives noBox().
VELMResult boxOfControlPoints(const VELMBSplineNetDef3D& net, VELMBox3D& box);

/// The same for the B-spline form of `surface` over `span`; noBox() for a span that is not finite.
VELMResult boxOfSplineForm(const Gk_BaseSurface3& surface, const Gk_Span& span, VELMBox3D& box);

}  // namespace velm::detail
