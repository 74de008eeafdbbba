#include <numeric>

#include "exercises.h"

namespace {

/// Reads an array to the end that its count promises.
template <class Number>
void readAll(const Number* numbers, int count) {
  [[maybe_unused]] const volatile double sum = numbers ? std::accumulate(numbers, numbers + count, 0.0) : 0;
}

struct ExportedKnots {
  void read() const { readAll(values, count), readAll(mults, count); }

  int degree = 0, pointCount = 0, count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  VELMParamClosureType closure{};
};

template <int Dim>
void exportSpline(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  using Exporter = VELMGeometryExporter;
  ExportedKnots k;
  double *points = nullptr, *weights = nullptr;
  const auto get = Dim == 3 ? &Exporter::GetNurbsCurveData : &Exporter::GetNurbsPCurveData;
  const auto release = Dim == 3 ? &Exporter::DeleteNurbsCurveData : &Exporter::DeleteNurbsPCurveData;
  if ((exporter.*get)(id, k.degree, k.pointCount, points, k.count, k.values, k.mults, weights, k.closure)) return;
  k.read(), readAll(points, Dim * k.pointCount), readAll(weights, k.pointCount);
  (exporter.*release)(points, k.values, k.mults, weights);
}

void exportNet(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  ExportedKnots u, v;
  double *points = nullptr, *weights = nullptr;
  if (exporter.GetNurbsSurfaceData(id, u.degree, v.degree, u.pointCount, v.pointCount, points, weights, u.count,
                                   u.values, u.mults, v.count, v.values, v.mults, u.closure, v.closure))
    return;
  u.read(), v.read(), readAll(points, 3 * u.pointCount * v.pointCount), readAll(weights, u.pointCount * v.pointCount);
  exporter.DeleteNurbsSurfaceData(points, weights, u.values, u.mults, v.values, v.mults);
}

/// Puts every query to the entity, whatever its kind, and follows the identifiers that come back.
void query(Input& in, VELMGeometryExporter& exporter, VELMIdentifier id) {
  double p[3], x[3], z[3], a = 0, b = 0, c = 0;
  bool sense = false;
  VELM3DCurveType curveType{};
  VELM2DCurveType pcurveType{};
  VELMSurfaceType surfaceType{};
  VELMToroidalSurfaceType torusType{};
  in.takeSome({
      [&] { exportSpline<3>(exporter, id), exportSpline<2>(exporter, id), exportNet(exporter, id); },
      [&] {
        const double uv[] = {in.parameter({}), in.parameter({})};
        exporter.GetCurveEvalAtParam(id, uv[0], p, x);
        exporter.GetSurfaceEvalAtParam(id, uv, p, z);
      },
      [&] {
        exporter.GetCurveType(id, curveType);
        exporter.GetCurveParameterization(id, a, b, sense);
        exporter.GetCurveDomain(id, p);
        exporter.GetCurveLimits(id, p, x);
        exporter.GetLinearCurveData(id, p, x);
        exporter.GetCircularCurveData(id, a, p, x, z);
        exporter.GetEllipticalCurveData(id, a, b, p, x, z);
        exporter.GetPCurveType(id, pcurveType);
        exporter.GetPCurveParameterization(id, a, b, sense);
        exporter.GetPCurveDomain(id, p);
      },
      [&] {
        exporter.GetSurfaceType(id, surfaceType);
        exporter.GetSurfaceParameterization(id, p[0], p[1], p[2], a, b, c, sense);
        exporter.GetSurfaceSpan(id, p, x);
        exporter.GetPlanarSurfaceData(id, p, x, z);
        exporter.GetSphericalSurfaceData(id, a, p, x, z);
        exporter.GetCylindricalSurfaceData(id, a, p, x, z);
        exporter.GetConicalSurfaceData(id, a, b, c, p, x, z);
        exporter.GetToroidalSurfaceData(id, a, b, torusType, p, x, z);
      },
      [&] {
        const VELMIdentifier surface = id;
        exporter.GetRevolvedSurfaceData(surface, p, z, x, id);
        exporter.GetExtrudedSurfaceData(surface, z, id);
        exporter.GetOffsetSurfaceData(surface, a, id);
      },
  });
}

}  // namespace

void exerciseExporter(Input& in) {
  VELMDocument document(VELMUnit::Inch);
  VELMGkGeometryExporter plain(&document);
  VELMGkScaledGeometryExporter scaled(&document);
  VELMGeometryExporter& exporter = in.flag() ? scaled : plain;
  const auto queryWrapper = [&](const auto& wrapper) {
    VELMIdentifier id;
    wrapper->GetIdentifier(&exporter, id);
    query(in, exporter, id);
  };
  switch (in.between(0, 2)) {
    case 0: return queryWrapper(VELMCurve3DHandle(VELMCurve3D::Create(readCurve<3>(in), nullptr)));
    case 1: return queryWrapper(VELMCurve2DHandle(VELMCurve2D::Create(readCurve<2>(in), {})));
    default: return queryWrapper(Gk_Surface3Handle(Gk_Surface3::Create(readSurface(in), true, {})));
  }
}
