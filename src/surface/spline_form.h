// What the kinds of surface share around their B-spline form.
#pragma once

#include <velm/surface/gk_basesurf.h>

namespace velm::detail {

/// Hands out the record of an exact conversion, unless `info` is null. `made` is the net's span.
void recordConversion(Gk_SurfApproxInfoHandle* info, const Gk_Span& made, const Gk_Span& asked,
                      Gk_ApproxInfo::Form form);

/// The answer of a conversion that is not provided: a report from `source` at `line`, and an empty net.
VELMBSplineNetDef3D unprovidedNet(const char* source, int line);

/// The answer of a GetBoundingBox() that cannot be given: a failure and an empty box, without a report.
VELMResult noBox(VELMBox3D& box);

/// Sets `box` to that of the control points. It holds the surface only if there are some and their weights are
/// positive; any other net gives noBox().
VELMResult boxOfControlPoints(const VELMBSplineNetDef3D& net, VELMBox3D& box);

/// The same for the B-spline form of `surface` over `span`; noBox() for a span that is not finite.
VELMResult boxOfSplineForm(const Gk_BaseSurface3& surface, const Gk_Span& span, VELMBox3D& box);

}  // namespace velm::detail
