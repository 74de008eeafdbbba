// The B-spline form of an offset: within the tolerance wherever it is given, or refused with a report.
#include <velm/geometry.h>

#include <algorithm>
#include <cmath>

#include "support/sample_nets.h"
#include "support/support.h"

namespace {

/// The greatest distance between the form and the offset at equal parameters, by a measure of its own: a dense grid
/// over the span, and the middle and quarters of every cell of the form's knots, where a miss between samples shows.
double strayOf(const VELMBSplineNetDef3D& form, const Gk_OffsetSurface3& offset) {
  const Gk_BSSurface3 net{Gk_BSSurface3Def(form)};
  double most = 0;
  const auto measure = [&](double u, double v) {
    const double distance = net.eval({u, v}).DistanceTo(offset.eval({u, v}));
    most = std::isnan(distance) ? INFINITY : std::max(most, distance);
  };
  const Gk_Span span = form.span();
  for (int i = 0; i <= 53; ++i)
    for (int j = 0; j <= 47; ++j) measure(span.uDomain().locate(i / 53.0), span.vDomain().locate(j / 47.0));
  const Gk_Partition &u = form.uKnots(), &v = form.vKnots();
  for (int i = u.begin(); i < u.end(); ++i)
    for (int j = v.begin(); j < v.end(); ++j)
      for (const double a : {0.25, 0.5, 0.75})
        for (const double b : {0.25, 0.5, 0.75})
          measure(u.brk(i) + a * (u.brk(i + 1) - u.brk(i)), v.brk(j) + b * (v.brk(j + 1) - v.brk(j)));
  return most;
}

/// The size of a net: the diagonal of its control points' box.
double sizeOf(const VELMBSplineNetDef3D& def) {
  VELMBox3D box;
  for (int i = 0; i < def.uSize(); ++i)
    for (int j = 0; j < def.vSize(); ++j) box.ExtendTo(def.controlPoint(i, j).GetCoords());
  return (box.high() - box.low()).Length();
}

/// The net moved to `scale` times its size and `far` times that from the origin.
VELMBSplineNetDef3D placed(const VELMBSplineNetDef3D& def, double scale, double far) {
  VELMBSplineNetDef3D moved = def.Copy();
  const VELMPoint3D away = VELMPoint3D(0.6, -0.48, 0.64) * (far * scale * sizeOf(def));
  for (int i = 0; i < moved.uSize(); ++i)
    for (int j = 0; j < moved.vSize(); ++j) {
      VELMWeightPoint3D& point = moved.controlPoint(i, j);
      point = {point.GetCoords() * scale + away, point.GetWeight(), true};
    }
  return moved;
}

// Offsets of nets of every form, with knots where their curvature jumps, on either side, near and far from their
// reference, at tolerances from coarse to fine, at scales far apart and far from the origin: a form that is given
// lies within the tolerance of the offset everywhere; one that is not is reported and empty.
TEST(OffsetForm, IsWithinTheToleranceOrRefused) {
  int refused = 0, given = 0;
  for (const char* name : {"clamped", "rational clamped", "unclamped", "periodic unclamped in v"})
    for (const auto& [scale, far] : {std::pair{1e-3, 0.0}, {1.0, 1e3}, {1e4, 0.0}})
      for (const double distance : {0.01, -0.01, 0.03, -0.03})
        for (const double share : {1e-3, 1e-6, 1e-8}) {
          // The finest tolerance takes the most work: one placement shows it.
          if (share < 1e-6 && scale != 1) continue;
          SCOPED_TRACE(testing::Message() << name << ", scale " << scale << ", " << far << " sizes away, offset "
                                          << distance << ", tolerance " << share << " of the size");
          const VELMBSplineNetDef3D def = placed(sampleNet(name), scale, far);
          const double size = sizeOf(def);
          const Gk_OffsetSurface3 offset(new Gk_BSSurface3(Gk_BSSurface3Def(def)), distance * size);
          const Gk_ApproxInfo request(share * size, Gk_ApproxInfo::DefaultForm);
          VELMBSplineNetDef3D form;
          const std::vector<Report> reports = reportsOf([&] { form = offset.bspline({}, &request, nullptr); });
          if (!form.isWellFormed()) {
            refused += share >= 1e-6 ? 1 : 0;
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].line, 390);
            continue;
          }
          ++given;
          EXPECT_TRUE(reports.empty());
          EXPECT_LE(strayOf(form, offset), share * size);
        }
  // Those offsets stay clear of their references' centres of curvature, and all fit down to 1e-6 of the size.
  EXPECT_EQ(refused, 0);
  EXPECT_GT(given, 0);
}

// A wavy net of degree 4 by 2 whose curvature jumps along a knot line of multiplicity 3: on either side of it the
// offset has tangents of its own, and the form follows both.
TEST(OffsetForm, FollowsAKnotLineWhereTheCurvatureJumps) {
  VELMPolygonNetWeight3D points(9, 5);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 5; ++j)
      points[i][j] = {VELMPoint3D(i, j, 0.6 * std::sin(1.7 * i + 0.9 * j) + (i > 4 ? 0.3 * (i - 4) * (i - 4) : 0)), 1,
                      true};
  const VELMBSplineNetDef3D def({partitionOf(4, {{0, 4}, {1, 1}, {2, 3}, {3, 4}}), points, false}, false,
                                partitionOf(2, {{0, 2}, {1, 1}, {2, 1}, {3, 2}}));
  ASSERT_TRUE(def.isWellFormed());
  const double size = sizeOf(def);
  for (const double distance : {0.02, -0.02})
    for (const double share : {1e-4, 1e-7}) {
      SCOPED_TRACE(testing::Message() << "offset " << distance << ", tolerance " << share);
      const Gk_OffsetSurface3 offset(new Gk_BSSurface3(Gk_BSSurface3Def(def)), distance * size);
      const Gk_ApproxInfo request(share * size, Gk_ApproxInfo::DefaultForm);
      const VELMBSplineNetDef3D form = offset.bspline({}, &request, nullptr);
      ASSERT_TRUE(form.isWellFormed());
      EXPECT_LE(strayOf(form, offset), share * size);
    }
}

}  // namespace
