// What the fitting of lines and of circles have in common.
#pragma once

#include <velm/curve/VELMSnapper.h>

#include <algorithm>

namespace velm::detail {

template <int Dim>
double fitTolerance(const Snapper<Dim>* snapper) {
  const auto* controller = snapper ? snapper->getCntl() : nullptr;
  return controller ? controller->getPosTol() : Gk_Def::FuzzPos;
}

template <class Curve, class Points>
bool passesThrough(const Curve& curve, const Points& points, double tol) {
  return std::all_of(points.begin(), points.end(), [&](const auto& point) {
    return curve.eval(curve.invert(point, nullptr), nullptr).IsWithinTolerance(point, tol);
  });
}

}  // namespace velm::detail
