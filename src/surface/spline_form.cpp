#include "surface/spline_form.h"

#include <velm/base/gk_error.h>

namespace velm::detail {

Gk_Partition clampedCubic(std::span<const double> breaks) {
  constexpr int kDegree = 3;
  const int count = static_cast<int>(breaks.size());
  std::vector<int> mults(count, 1);
  mults.front() = mults.back() = kDegree;
  return {kDegree, breaks.data(), count, mults.data(), count, /*lowerEnds=*/false, Gk_Def::FuzzKnot};
}

void recordConversion(Gk_SurfApproxInfoHandle* info, const Gk_Span& made, const Gk_Span& asked,
                      Gk_ApproxInfo::Form form) {
  if (info) *info = new Gk_SurfApproxInfo(made, asked, Gk_SurfApproxInfo::DefaultState, 0, form);
}

VELMBSplineNetDef3D unprovidedNet(const char* source, int line) {
  VELM_CHECK(false, source, line);
  return {};
}

VELMResult noBox(VELMBox3D& box) {
  box.Clear();
  return VELMResult::Failure;
}

VELMResult boxOfControlPoints(const VELMBSplineNetDef3D& net, VELMBox3D& box) {
  box.Clear();
  for (const VELMPolygonWeight3D& row : net.controlNet())
    for (const VELMWeightPoint3D& point : row) {
      if (!point.IsFinite() || point.GetWeight() <= 0) return noBox(box);
      box.ExtendTo(point.GetCoords());
    }
  return box.isEmpty() ? VELMResult::Failure : VELMResult::Ok;
}

VELMResult boxOfSplineForm(const Gk_BaseSurface3& surface, const Gk_Span& span, VELMBox3D& box) {
  return span.isFinite() ? boxOfControlPoints(surface.bspline(span), box) : noBox(box);
}

}  // namespace velm::detail
