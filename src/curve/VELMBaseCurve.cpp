/*
 * Supplies the fallbacks of the curve base classes in two and three dimensions, and the one
 * algorithm they share. That algorithm projects a point onto a curve: iterate() evaluates the
 * curve, asks newtonStep() how far to move the parameter, and goes on from there. The remaining
 * methods return a plain default or report a failure.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMBaseCurve.h>

#include <cmath>

#include "numerics/limits.h"

namespace {

using namespace velm::detail;

constexpr int kNewtonEntries = 3;

// The way to the foot of `point` along the tangent, shortened where the curve bends. Not finite without a tangent.
template <int Dim>
double newtonStep(const CurveDerivatives<Dim>& at, const PointOf<Dim>& point) {
  const double perSpeedSquared = 1 / at[1].LengthSquared();
  const PointOf<Dim> offset = point - at[0];
  const double along = (offset * at[1]) * perSpeedSquared;
  // Only the part of the offset across the tangent counts here. On the unit circle at t = 0 with
  // the point (3, 1), `along` is 1 and `bend` is -2, so the step is 1/3 instead of 1; the foot
  // lies at atan(1/3), about 0.322.
  const double bend = (offset * at[2] - along * (at[1] * at[2])) * perSpeedSquared;
  return along / (std::abs(bend) + 1);
}

// The parameter is not held to any range, and `t` decides which foot is found. A record passed as
// `wanted` serves as working space and comes back with three entries, whatever size it had.
template <int Dim>
double iterate(const BaseCurveOf<Dim>& curve, const PointOf<Dim>& point, CurveDerivativesOf<Dim>* wanted, double t) {
  CurveDerivativesOf<Dim> own(kNewtonEntries);
  CurveDerivativesOf<Dim>& record = wanted ? *wanted : own;
  if (record.size() != kNewtonEntries) record = own;
  double previous = 0;
  for (int n = 0; n < limits::kNewtonSteps; ++n) {
    curve.eval(t, &record);
    double step = newtonStep<Dim>(record, point);
    // Without a tangent the parameter stays where it is, and the record already holds the curve
    // there.
    if (!std::isfinite(step)) break;
    if (n > 0 && (step > 0) != (previous > 0) && std::abs(step) > std::abs(previous) / 2) step = previous / 2;
    // The last step is the smallest and the most accurate: take it, and leave the record at the answer.
    if (Gk_Func::lesseq(std::abs(step), 0, Gk_Def::FuzzReal)) {
      t += step;
      if (wanted) curve.eval(t, &record);
      break;
    }
    previous = step;
    t += step;
  }
  return t;
}

template <int Dim>
VELMResult noBoundingBox(VELMBox<Dim>& box) {
  VELMAssert(false, "GetBoundingBox not implemented");
  box.Clear();
  return VELMResult::Failure;
}

template <int Dim>
BSplineDefOf<Dim> noBSpline() {
  VELMAssert(false, "bspline not implemented");
  return {};
}

}  // namespace

bool VELMBaseCurve3D::GetParamShift(double& shift) const {
  shift = 0;
  return true;
}

// The value from a getter that returns false is dropped, and 1 or 0 takes its place, so the -1 is
// no default.
Gk_LinMap VELMBaseCurve3D::GetParamMap() const {
  double scale = -1, shift = -1;
  const bool scaled = GetParamScale(scale), shifted = GetParamShift(shift);
  return {scaled ? scale : 1, shifted ? shift : 0};
}

VELMResult VELMBaseCurve3D::GetLimits(VELMPoint&, VELMPoint3D&) const { return VELMResult::NotSupported; }

double VELMBaseCurve3D::invertNewton(const VELMPoint3D& point, VELMCurveDerivatives3D* derivatives,
                                     double start) const {
  return iterate<3>(*this, point, derivatives, start);
}

bool VELMBaseCurve3D::snapToPoint(const VELMPoint3D&, double) { return false; }

VELMResult VELMBaseCurve3D::GetBoundingBox(const Gk_Domain&, VELMBox3D& box) const { return noBoundingBox(box); }

// Gives an empty definition without the assertion of the overload that takes a range. Neither
// writes to the error pointer.
VELMBSplineDef3D VELMBaseCurve3D::bspline(double, double*) const { return {}; }

VELMBSplineDef3D VELMBaseCurve3D::bspline(const Gk_Domain&, double, double*) const { return noBSpline<3>(); }

double VELMBaseCurve2D::invertNewton(const VELMPoint2D& point, VELMCurveDerivatives2D* derivatives,
                                     double start) const {
  return iterate<2>(*this, point, derivatives, start);
}

bool VELMBaseCurve2D::snapToPoint(const VELMPoint2D&, double) { return false; }

VELMResult VELMBaseCurve2D::GetBoundingBox(const Gk_Domain&, VELMBox2D& box) const { return noBoundingBox(box); }

VELMBSplineDef2D VELMBaseCurve2D::bspline(const Gk_Domain&, double, double*) const { return noBSpline<2>(); }
