// Curves on surfaces, held to their trace wherever they answer without a report, by a measure of their own.
#include <velm/geometry.h>
#include <velm/poly/glib_crv_2dto3d.h>
#include <velm/poly/glib_shared.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "support/nearest_distance.h"
#include "support/sample_curves.h"
#include "support/support.h"

namespace {

/// A cubic p-curve over [start, start + 1] with an inner span of `shortSpan` of that range among even ones, through
/// random points of the box `low`..`high`.
VELMBSplineDef2D randomPCurve(std::mt19937& random, const VELMPoint2D& low, const VELMPoint2D& high, double start,
                              double shortSpan) {
  std::uniform_real_distribution<double> unit(0, 1);
  const Breaks breaks = {{start, 3}, {start + 0.4, 1}, {start + 0.4 + shortSpan, 1}, {start + 0.7, 1}, {start + 1, 3}};
  VELMPolygonWeight2D points;
  for (int i = 0; i < 7; ++i)
    points.add(VELMWeightPoint2D({low[0] + (high[0] - low[0]) * (0.1 + 0.8 * unit(random)),
                                  low[1] + (high[1] - low[1]) * (i + unit(random)) / 8},
                                 1, true));
  return {partitionOf(3, breaks), points, false};
}

}  // namespace

// The measure below finds the nearest point of a curve that comes back near itself, and of one whose nearest point
// lies beside an end: beyond its ends the distance is flat. Truth: points at a known distance from straight lines and a
// circle.
TEST(CurveOnSurfaceFamily, TheMeasureFindsTheNearestPointBesideAnEndAndWhereTheCurveComesBack) {
  // Two parallel lines 0.01 apart, the second run back, their samples 0.01 apart along x from each other: the sample
  // nearest to (0.5, 0.009) lies on the first line, the nearest point on the second.
  const NearestDistance<VELMPoint3D> hairpin(
      [](double t) { return t < 1 ? VELMPoint3D(t, 0, 0) : VELMPoint3D(2.91 - t, 0.01, 0); }, {0, 2.5}, 100);
  EXPECT_NEAR(hairpin(VELMPoint3D(0.5, 0.009, 0)), 0.001, 1e-12);
  // A unit arc over [0, 3] in 100 steps, and a point 0.001 outside it, a twentieth of a step from its end.
  const auto arc = [](double t) { return VELMPoint3D(std::cos(t), std::sin(t), 0); };
  const NearestDistance<VELMPoint3D> toArc(arc, {0, 3}, 100);
  EXPECT_NEAR(toArc(arc(3 - 0.0015) * 1.001), 0.001, 1e-9);
  EXPECT_NEAR(toArc(arc(0.0015) * 1.001), 0.001, 1e-9);
}

/// How many curves of a family were given and how many reported, and the farthest that a given one strays from its
/// trace, in tolerances.
struct FamilyFigures {
  int given = 0, reported = 0;
  double worst = 0;
};

/// Random cubic p-curves over [start, start + 1] with the inner spans given, on cylinders, cones and spheres of the
/// radii given in a turned frame, asked for each tolerance given (a function of the radius). Where ConstructCurve()
/// answers without a report, the cubic must lie within the tolerance asked (or that of GLIB_Shared, where less) of
/// the trace: at the odd eighths of every one of its spans, however short, from the curve to the trace, and from 2001
/// points of the trace to the curve.
template <class Tolerances>
FamilyFigures holdFamily(std::mt19937& random, std::initializer_list<double> radii, const std::vector<double>& spans,
                         std::initializer_list<double> starts, Tolerances tolerancesFor) {
  const VELMMorph3D turned(VELMPoint3D(1, -2, 3), 0.7);
  const VELMPoint3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const double turn = 2 * Gk_Def::VELMPI;
  FamilyFigures figures;
  for (const double radius : radii)
    for (int kind = 0; kind < 3; ++kind)
      for (const double shortSpan : spans)
        for (const double start : starts)
          for (const double tolerance : tolerancesFor(radius)) {
            const VELMPoint3D centre = turned.mapPosition(VELMPoint3D(1, 2, 3) * radius);
            const VELMEllipseDef3D base(centre, turned.mapDirection(x) * radius, turned.mapDirection(y) * radius);
            Gk_BaseSurface3Handle surface;
            VELMCurve3DHandle curve;
            VELMBSplineDef2D pcurve;
            VELMSnapper3D snapper;
            std::vector<Report> reports;
            if (kind < 2) {
              const Gk_Cone3Def cone(base, kind == 0 ? 1 : 0.8, kind == 0 ? 0 : 0.6, 1, kind == 0);
              pcurve = randomPCurve(random, {0, 0}, {2 * radius, 1.5 * turn}, start, shortSpan);
              surface = new Gk_Cone3(cone);
              reports = reportsOf([&] { curve = ConstructCurve(pcurve, cone, snapper, tolerance, nullptr); });
            } else {
              const Gk_Ellipsoid3Def sphere(centre, turned.mapDirection(x) * radius, turned.mapDirection(y) * radius,
                                            turned.mapDirection(z) * radius);
              pcurve = randomPCurve(random, {0, -1.2}, {1.5 * turn, 1.2}, start, shortSpan);
              surface = new Gk_Ellipsoid3(sphere);
              reports = reportsOf([&] { curve = ConstructCurve(pcurve, sphere, snapper, tolerance, nullptr); });
            }
            SCOPED_TRACE(testing::Message() << (kind == 0   ? "cylinder"
                                                : kind == 1 ? "cone"
                                                            : "sphere")
                                            << " of radius " << radius << ", inner span " << shortSpan << ", from "
                                            << start << ", asked for " << tolerance);
            if (!reports.empty() || !curve.IsValid()) {
              ++figures.reported;
              continue;
            }
            ++figures.given;
            const Gk_Domain range = pcurve.domain();
            const VELMBSplineDef3D spline = curve->bspline(curve->getDomain());
            const auto trace = [&](double t) { return surface->eval(pcurve.eval(t).GetCoords(), nullptr); };
            const NearestDistance<VELMPoint3D> toTrace(trace, range, 20000);
            const NearestDistance<VELMPoint3D> toCurve([&](double t) { return spline.eval(t).GetCoords(); },
                                                       spline.domain(), 20000);
            const double tol = std::min(tolerance, GLIB_Shared::GetTol());
            double farthest = 0;
            const Gk_Partition& knots = spline.knots();
            for (int i = 0; i + 1 < knots.n_brk(); ++i)
              for (const int eighth : {1, 3, 5, 7})
                farthest = std::max(
                    farthest,
                    toTrace(spline.eval(Gk_Domain(knots.brk(i), knots.brk(i + 1)).locate(eighth / 8.0)).GetCoords()));
            for (int k = 0; k <= 2000; ++k) farthest = std::max(farthest, toCurve(trace(range.locate(k / 2000.0))));
            figures.worst = std::max(figures.worst, farthest / tol);
            EXPECT_LE(farthest, tol) << farthest / tol << " times the tolerance, with " << knots.n_brk() << " breaks";
          }
  return figures;
}

// Inner spans of 0.1, 7.5e-6 or 1e-9 of the range, starting at 0 or 1e3, on radii 1e-3, 1 and 3e4, asked for 1e-6
// and for 1e-6 of the radius. Nearly every curve is given: at the largest radius, where the last digits of the
// parameter take a share of the tolerance, a curve may reach the fit's limit of work, and is reported.
class CurveOnSurfaceFamilyOfRadius : public testing::TestWithParam<double> {};

TEST_P(CurveOnSurfaceFamilyOfRadius, ACurveGivenWithoutAReportLiesWithinTheToleranceOfItsTrace) {
  std::mt19937 random(2313);
  // Under a sanitizer, the tiny span alone.
  const std::vector<double> spans = kUnderSanitizer ? std::vector{7.5e-6} : std::vector{0.1, 7.5e-6, 1e-9};
  const FamilyFigures figures = holdFamily(random, {GetParam()}, spans, {0.0, 1e3}, [](double radius) {
    return std::array{1e-6, 1e-6 * radius};
  });
  // Three kinds, two starts and two tolerances for each span; all but two given.
  const int cases = 3 * 2 * 2 * static_cast<int>(spans.size());
  EXPECT_GE(figures.given, cases - 2) << figures.reported << " reported, the worst " << figures.worst
                                      << " times the tolerance";
}

INSTANTIATE_TEST_SUITE_P(Radii, CurveOnSurfaceFamilyOfRadius, testing::Values(1e-3, 1.0, 3e4));

// Far from 0 the last digit of the parameter moves the trace and the curve by about as much as a fine tolerance: a
// curve is given there only where it keeps within the tolerance of its trace at the points that its numbers reach.
TEST(CurveOnSurfaceFamily, FarFromZeroACurveIsGivenOnlyWithinTheTolerance) {
  std::mt19937 random(4077);
  const FamilyFigures figures = holdFamily(random, {1e-3, 1.0}, {0.1, 7.5e-6}, {1e6, 3e7}, [](double radius) {
    return std::array{1e-8 * radius, 1e-9};
  });
  EXPECT_GT(figures.given, 0);
  EXPECT_GT(figures.reported, 0);
}
