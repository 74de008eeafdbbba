#include "support/surface_laws.h"

#include <velm/surface/gk_boundedsurface.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_plane.h>

#include "support/sample_nets.h"

std::vector<SampleSurface> sampleSurfaces() {
  const auto skewPlane = [] { return new Gk_Plane3({1, 2, 3}, {2, 0, 1}, {1, 3, -1}); };
  std::vector<SampleSurface> table = {
      {"skew plane", skewPlane(), {{-1, 2}, {0.5, 3}}},
      {"plane from a normal", new Gk_Plane3({1, 2, 3}, {0, 1, 2}), {{0, 5}, {-2, 2}}},
      {"bounded plane", new Gk_BoundedSurface3(skewPlane(), {{0, 2}, {-1, 3}}), {{0, 2}, {-1, 3}}},
  };
  for (const auto& [name, def] : sampleNets())
    table.push_back({"B-spline: " + name, new Gk_BSSurface3(Gk_BSSurface3Def(def)), def.span()});
  return table;
}

std::vector<SampleSurface> sampleSurfacesAndWrappers() {
  const struct {
    std::string name;
    bool forward;
    Gk_BiLinMap map;
  } wrappers[] = {
      {"reversed", false, {}},
      {"scaled", true, {{2, 1}, {0.25, -3}, /*cross=*/false}},
      {"mirrored", true, {{1, 0}, {-1, 0}, /*cross=*/false}},
      {"crossed", false, {{-2, 0.5}, {-4, 1}, /*cross=*/true}},
  };
  std::vector<SampleSurface> all = sampleSurfaces();
  for (const auto& [name, forward, map] : wrappers)
    for (SampleSurface sample : sampleSurfaces()) {
      sample.name += ", " + name;
      sample.surface = Gk_Surface3::Create(sample.surface, forward, map);
      sample.span.apply(map);
      sample.forward = sample.forward == forward;
      all.push_back(sample);
    }
  return all;
}

std::vector<VELMPoint2D> gridOver(const Gk_Span& span, bool withBorder) {
  std::vector<double> fractions = {0.043, 0.271, 0.463, 0.687, 0.941};
  if (withBorder) fractions.insert(fractions.end(), {0, 1});
  std::vector<VELMPoint2D> grid;
  for (const double f : fractions)
    for (const double g : fractions) grid.emplace_back(span.uDomain().locate(f), span.vDomain().locate(g));
  return grid;
}

testing::AssertionResult LiesOn(const Gk_BaseSurface3& surface, const VELMPoint3D& point, double tol) {
  return Near(surface.eval(surface.invert(point)), point, tol);
}

testing::AssertionResult SameFlat(const Gk_Flat3& actual, const Gk_Flat3& expected, double tol) {
  if (actual.size() != expected.size()) return testing::AssertionFailure() << "the size is " << actual.size();
  for (int i = 0; i < actual.size(); ++i)
    for (int j = 0; j < actual.size(); ++j)
      if (auto near =
              Near(actual.derivative(i, j), expected.derivative(i, j), tol * (1 + expected.derivative(i, j).Length()));
          !near)
        return near << " in entry " << i << ", " << j;
  return Near(actual.normal(), expected.normal(), tol) << " in the normal";
}
