/*
 * Helpers for making knots and parameters, recording a conversion and bounding a net by its
 * control points. The box functions share one way to fail, noBox(), so a caller never gets a
 * half-filled box along with a failure.
 */
#include "surface/spline_form.h"

namespace velm::detail {

Gk_Partition clampedKnots(int degree, std::span<const double> breaks, int innerMult) {
  const int count = static_cast<int>(breaks.size());
  std::vector<int> mults(count, innerMult);
  // With degree 3 and four breaks, the default inner multiplicity gives 3, 1, 1, 3.
  mults.front() = mults.back() = degree;
  return {degree, breaks.data(), count, mults.data(), count, /*lowerEnds=*/false, Gk_Def::FuzzKnot};
}

std::vector<double> evenSteps(const Gk_Domain& range, int steps) {
  std::vector<double> params;
  // Dividing i by steps, instead of adding up a step, makes the last fraction exactly 1.
  for (int i = 0; i <= steps && range.isFinite(); ++i) params.push_back(range.locate(static_cast<double>(i) / steps));
  return params;
}

void recordConversion(Gk_SurfApproxInfoHandle* info, const Gk_Span& made, const Gk_Span& asked,
                      Gk_ApproxInfo::Form form) {
  if (info) *info = new Gk_SurfApproxInfo(made, asked, Gk_SurfApproxInfo::DefaultState, 0, form);
}

VELMResult noBox(VELMBox3D& box) {
  box.Clear();
  return VELMResult::Failure;
}

VELMResult boxOfControlPoints(const VELMBSplineNetDef3D& net, VELMBox3D& box) {
  box.Clear();
  for (const VELMPolygonWeight3D& row : net.controlNet())
    for (const VELMWeightPoint3D& point : row) {
      // A weight of zero or less can let the surface leave the hull of its control points, so the
      // box gathered so far is dropped.
      if (!point.IsFinite() || point.GetWeight() <= 0) return noBox(box);
      box.ExtendTo(point.GetCoords());
    }
  // A net without points gets here with the box still empty, and that counts as a failure.
  return box.isEmpty() ? VELMResult::Failure : VELMResult::Ok;
}

VELMResult boxOfSplineForm(const Gk_BaseSurface3& surface, const Gk_Span& span, VELMBox3D& box) {
  return span.isFinite() ? boxOfControlPoints(surface.bspline(span), box) : noBox(box);
}

}  // namespace velm::detail
