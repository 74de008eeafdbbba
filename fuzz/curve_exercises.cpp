#include "exercises.h"

using namespace velm::detail;

namespace {

void exerciseArc(Input& in, const VELMBaseCurve3DHandle& curve) {
  Gk_Arc3 arc(VELMCurve3D::Create(curve, nullptr), in.range(curve->principalRange()));
  if (in.flag()) arc.negate();
  arc.invert(in.point()).tangent();
  arc.bspline(in.tolerance());
}

}  // namespace

VELMEllipseDef3D readEllipse(Input& in) {
  if (in.oneIn(8)) return {in.point(), in.point(), in.point()};
  return {in.point(), {in.mostly(2), 0, 0}, {0, in.flag() ? in.number() : 2, 0}};
}

template <int Dim>
VELMHandle<BaseCurveOf<Dim>> readCurve(Input& in) {
  VELMHandle<BaseCurveOf<Dim>> curve;
  if (in.oneIn(8)) {
    curve = new LineOf<Dim>(in.point<Dim>(), in.point<Dim>());
  } else if constexpr (Dim == 3) {
    if (in.oneIn(8)) curve = new VELMEllipse3D(readEllipse(in));
  }
  if (!curve.IsValid()) curve = new BSCurveOf<Dim>(readCurveDef<Dim>(in));
  if constexpr (Dim == 3)
    if (in.oneIn(8)) curve = new VELMPeriodicCurve3D(curve, in.range(curve->principalRange()));
  if (!in.oneIn(3)) return curve;
  const Gk_LinMap map = in.map();
  if constexpr (Dim == 3)
    return VELMCurve3D::Create(curve, &map);
  else
    return VELMCurve2D::Create(curve, map);
}
template VELMBaseCurve2DHandle readCurve<2>(Input&);
template VELMBaseCurve3DHandle readCurve<3>(Input&);

template <int Dim>
void exerciseCurve(Input& in) {
  VELMHandle<BaseCurveOf<Dim>> curve = readCurve<Dim>(in);
  CurveDerivativesOf<Dim> derivatives(in.between(0, 6));
  CurveDerivativesOf<Dim>* const record = in.flag() ? &derivatives : nullptr;
  const auto param = [&] { return in.parameter(curve->principalRange()); };
  const auto range = [&] { return in.range(curve->principalRange()); };
  const auto point = [&] { return in.flag() ? in.point<Dim>() : curve->eval(param(), nullptr); };
  in.takeSome({
      [&] { curve->eval(param(), record); },
      [&] { curve->invert(point(), record); },
      [&] { curve->invertNewton(point(), record, param()); },
      [&] { curve->snapToPoint(point(), param()); },
      [&] { curve->length(range()); },
      [&] { curve->apply(in.morph<Dim>()); },
      [&] { dump(*curve); },
      [&] { snapWith<Dim>(in, curve->getSnapper()); },
      [&] { curve = new BSCurveOf<Dim>(curve->bspline(range())); },
      [&] {
        VELMBox<Dim> box;
        curve->GetBoundingBox(range(), box);
      },
      [&] {
        if (const auto clone = curve->clone(); clone.IsValid()) curve = clone;
      },
      [&] {
        if (auto* const spline = dynamic_cast<BSCurveOf<Dim>*>(curve.get())) spline->subset(range());
      },
      [&] {
        if constexpr (Dim == 3) exerciseArc(in, curve);
      },
  });
}
template void exerciseCurve<2>(Input&);
template void exerciseCurve<3>(Input&);

void exerciseFitting(Input& in) {
  VELMPolygon3D points;
  const VELMBaseCurve3DHandle curve = readCurve<3>(in);
  for (int left = in.between(0, 6); left > 0; --left) points.add(curve->eval(in.parameter({}), nullptr));
  const Gk_NurbsConic conic(in.mostly(Gk_Def::VELMPI / 2));
  in.takeSome({
      [&] { VELMLineUtil3D::fitLine(points); },
      [&] { VELMEllipseUtil::fitCircle(points); },
      [&] {
        VELMPoint3D normal;
        bool planar = false;
        Gk_PolygonUtil::checkPlanarity(normal, planar, points, in.tolerance());
      },
      [&] {
        VELMMatrixOfdouble moments(3, 3);
        for (const VELMPoint3D& point : points)
          for (int k = 0; k < 9; ++k) moments.elem(k / 3, k % 3) += point[k / 3] * point[k % 3];
        Gk_EigenSolver(moments).solve();
      },
      [&] { VELMEllipseUtil::mapAngle(in.parameter({}), in.range({})); },
      [&] { conic.mapAngle(in.parameter({}), in.range({})); },
      [&] { conic.mapParam(in.parameter({}), conic.paramPrtn(in.range({}))); },
      [&] { Bola_2_Spline(in.point(), in.point(), in.point(), in.point(), in.point()); },
  });
}
