// The roots' clone(), apart from the rest of them because it knows every concrete kind.
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMGkCurveCallBack.h>

namespace {

using namespace velm::detail;

template <int Dim>
VELMHandle<BaseCurveOf<Dim>> cloneByKind(const BaseCurveOf<Dim>& curve) {
  ByDimension<Dim, VELMGkCurveCallBack2D, VELMGkCurveCallBack3D> keeper;
  curve.traverse(&keeper);
  if (const auto* line = keeper.getLineDef()) return new LineOf<Dim>(*line);
  if (const auto* bspline = keeper.getBSplineDef()) return new BSCurveOf<Dim>(*bspline);
  if constexpr (Dim == 3) {
    if (const auto* ellipse = keeper.getEllipseDef()) return new VELMEllipse3D(*ellipse);
  }
  return {};
}

}  // namespace

VELMBaseCurve2DHandle VELMBaseCurve2D::clone() const { return cloneByKind<2>(*this); }

VELMBaseCurve3DHandle VELMBaseCurve3D::clone() const { return cloneByKind<3>(*this); }
