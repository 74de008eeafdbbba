// Each exercise reads some geometry and puts it through a few operations, later ones working on what earlier ones left.
// No result is judged: the sanitizers and the fuzzer's limits on time and memory are the test.
#pragma once

#include <memory>
#include <sstream>

#include "definitions.h"

void exercisePartition(Input& in);
template <int Dim>
void exerciseCurveDef(Input& in);
void exerciseNetDef(Input& in);
template <int Dim>
void exerciseCurveInterpolation(Input& in);
void exerciseNetInterpolation(Input& in);

template <int Dim>
void exerciseCurve(Input& in);
void exerciseFitting(Input& in);
void exerciseSurface(Input& in);
void exerciseExporter(Input& in);
void exercisePlugins(Input& in);
void exerciseSequencer(Input& in);
void exercisePolynomialConversions(Input& in);

void exercisePolynomialCurve(Input& in);
void exercisePolynomialSurface(Input& in);
void exerciseFlatCurve(Input& in);
void exerciseFlatSurface(Input& in);
void exerciseCurveOnSurface(Input& in);

/// Mostly a B-spline, else an analytic kind or one that is built on another. Never empty.
template <int Dim>
VELMHandle<velm::detail::BaseCurveOf<Dim>> readCurve(Input& in);
Gk_BaseSurface3Handle readSurface(Input& in);
VELMEllipseDef3D readEllipse(Input& in);
Gk_Cone3Def readCone(Input& in);
Gk_Ellipsoid3Def readEllipsoid(Input& in);
Gk_SpunSurface3Def readSpun(Input& in);

template <class Dumpable>
void dump(const Dumpable& object) {
  std::ostringstream text;
  VELMStreamFormatter out(text);
  object.dump(out);
}

template <class T>
std::unique_ptr<T> owned(T* object) {
  return std::unique_ptr<T>(object);
}

/// Takes over the snapper, which may be null.
template <int Dim>
void snapWith(Input& in, velm::detail::SnapperOf<Dim>* newSnapper) {
  velm::detail::SnapControllerOf<Dim> controller;
  const auto snapper = owned(newSnapper);
  if (!snapper) return;
  snapper->setCntl(&controller);
  auto point = in.point<Dim>();
  in.flag() ? snapper->snapPoint(&point) : snapper->snapUnitVector(&point);
}
