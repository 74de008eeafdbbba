// What is not a number has no nearest place: every kind of curve and surface, bare and in every wrapper, and the
// offsets of them, inverts a point with a coordinate that is not a number to a parameter that is not a number (or
// reports), never to a confident place.
#include <velm/geometry.h>

#include <cmath>

#include "support/sample_curves.h"
#include "support/surface_laws.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<VELMPoint3D> pointsThatAreNotNumbers() {
  std::vector<VELMPoint3D> points;
  for (int c = 0; c < 3; ++c) {
    VELMPoint3D point(1, 2, 3);
    point[c] = kNaN;
    points.push_back(point);
  }
  return points;
}

}  // namespace

// Every offset, of every kind in every wrapper, inverts such a point to (0, 0) with no report, where its reference
// gives not-a-number: 930 of 930 cases.
TEST(NotANumber, EverySurfaceAndItsOffsetInvertsAPointThatIsNotANumberToNoPlace) {
  for (const SampleSurface& sample : sampleSurfacesAndWrappers()) {
    const Gk_OffsetSurface3Handle offset = new Gk_OffsetSurface3(sample.surface, 0.2);
    for (const auto& [surface, kind] :
         {std::pair<const Gk_BaseSurface3*, const char*>{sample.surface.get(), ""}, {offset.get(), ", its offset"}})
      for (const VELMPoint3D& point : pointsThatAreNotNumbers()) {
        VELMPoint2D uv;
        const Gk_BaseSurface3* inverting = surface;
        const std::vector<Report> reports = reportsOf([&] { uv = inverting->invert(point); });
        EXPECT_TRUE(!reports.empty() || std::isnan(uv[0]) || std::isnan(uv[1]))
            << sample.name << kind << ": (" << point[0] << ", " << point[1] << ", " << point[2] << ") inverts to "
            << uv[0] << ", " << uv[1] << " with no report";
      }
  }
}

TEST(NotANumber, EveryCurveInAWrapperInvertsAPointThatIsNotANumberToNoPlace) {
  const Gk_LinMap maps[] = {{}, {-2, 3}, {1e-3, 1e4}};
  std::vector<std::pair<std::string, VELMBaseCurve3DHandle>> curves = {
      {"line", new VELMLine3D({1, 2, 3}, {0.5, -1, 2})},
      {"circle", new VELMEllipse3D({1, 2, 3}, {3, 0, 0}, {0, 3, 0})},
      {"ellipse", new VELMEllipse3D({1, 2, 3}, {3, 1, 0}, {0, 1, 2})},
  };
  for (const auto& [name, def] : sampleCurves()) curves.emplace_back(name, new VELMBSCurve3D(def));
  for (const auto& [name, curve] : curves)
    for (const Gk_LinMap& map : maps) {
      const VELMCurve3DHandle wrapper(VELMCurve3D::Create(curve, &map));
      for (const VELMPoint3D& point : pointsThatAreNotNumbers()) {
        double t = 0;
        const std::vector<Report> reports = reportsOf([&] { t = wrapper->invert(point, nullptr); });
        EXPECT_TRUE(!reports.empty() || std::isnan(t))
            << name << " under a map of slope " << map.scale() << ": (" << point[0] << ", " << point[1] << ", "
            << point[2] << ") inverts to " << t << " with no report";
      }
    }
}
