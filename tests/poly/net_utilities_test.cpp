#include <velm/poly/glib_bs_surf.h>
#include <velm/poly/glib_bsnetutil.h>
#include <velm/poly/glib_shared.h>
#include <velm/spline/VELMBInterpNet.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_torus.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "support/poly_points.h"
#include "support/sample_nets.h"

namespace {

/// A surface of 2 by 2 Bezier patches, cubic in u and quadratic in v, that is one polynomial.
struct SplitSurface {
  explicit SplitSurface(int dim = 3) : dim(dim) {
    const double us[] = {0, 0, 0, 1, 1, 1, 3, 3, 3}, vs[] = {0, 0, 1, 1, 2, 2};
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 5; ++j) {
        // The blossoms of 3 u, 2 v, u^3 v^2 and 1 + v^2.
        const double square = vs[j] * vs[j + 1];
        const double point[] = {us[i] + us[i + 1] + us[i + 2], vs[j] + vs[j + 1],
                                us[i] * us[i + 1] * us[i + 2] * square, 1 + square};
        points.insert(points.end(), point, point + dim);
      }
    }
  }

  GLIB_BS_Surf record(bool uClosed = false) const {
    const int uMults[] = {4, 3, 4}, vMults[] = {3, 2, 3};
    const double uKnots[] = {0, 1, 3}, vKnots[] = {0, 1, 2};
    return {3,      2,      7,      5,      dim,     dim == 4, points.data(), 3,    3,
            uMults, vMults, uKnots, vKnots, uClosed, false,    false,         false};
  }

  int dim;
  std::vector<double> points;
};

/// The multiplicities of the knots at u = 1 and v = 1, 0 where they are gone.
std::pair<int, int> innerMultsOf(const GLIB_BS_Surf& surface) {
  const VELMBSplineNetDef3D def = surface.GetGkBsSurf(Gk_Def::FuzzKnot);
  const auto multAtOne = [](const Gk_Partition& knots) { return knots.brk(1) == 1 ? knots.mltp(1) : 0; };
  return {multAtOne(def.uKnots()), multAtOne(def.vKnots())};
}

TEST(FlatSurface, ShedsKnotsAndKeepsItsShape) {
  for (const int dim : {3, 4}) {
    SCOPED_TRACE(dim);
    const GLIB_BS_Surf whole = SplitSurface(dim).record(/*uClosed=*/true);
    // One polynomial comes back as one patch, whether all knots go at once or copy by copy.
    GLIB_BS_Surf reduced = whole, stepped = whole;
    reduced.RemoveAllExtraKnots();
    const VELMBSplineNetDef3D def = reduced.GetGkBsSurf(1e-7);
    EXPECT_EQ(breaksOf(def.uKnots()), (Breaks{{0, 3}, {3, 3}}));
    EXPECT_EQ(breaksOf(def.vKnots()), (Breaks{{0, 2}, {2, 2}}));
    EXPECT_TRUE(def.isUPeriodic() && !def.isVPeriodic() && def.vKnots().knotTol() == 1e-7);
    EXPECT_TRUE(Near(surfacePoint(def, {2, 1.5}), VELMPoint3D(6, 3, 18) / (dim == 4 ? 3.25 : 1)));

    stepped.RemoveIthUKnotJtimes(1, 2);
    stepped.RemoveIthVKnotJtimes(1, 1);
    EXPECT_EQ(innerMultsOf(stepped), std::pair(1, 1));
    stepped.RemoveIthUKnotJtimes(1, 1);
    stepped.RemoveIthVKnotJtimes(1, 1);
    EXPECT_EQ(taken(stepped.GetUKnotVector(true), 8), (std::vector<double>{0, 0, 0, 0, 3, 3, 3, 3}));
    EXPECT_EQ(taken(stepped.GetVKnotVector(false), 6), (std::vector<double>{0, 0, 0, 2, 2, 2}));
    EXPECT_TRUE(SameSurface(stepped.GetGkBsSurf(1e-7), whole.GetGkBsSurf(1e-7), 1e-11));
    EXPECT_TRUE(SameSurface(reduced.GetGkBsSurf(1e-7), whole.GetGkBsSurf(1e-7), 1e-11));
    EXPECT_EQ(innerMultsOf(whole), std::pair(3, 2));
  }
}

TEST(FlatSurface, KeepsAKnotThatOneLineNeeds) {
  // The surface moves at the joint by exactly the displacement, and the tolerance itself is too much.
  GLIB_Shared::SetTol(0.25);
  for (const auto& [displacement, vMult] : {std::pair{0.25, 2}, {0.125, 0}}) {
    SplitSurface surface;
    surface.points[(6 * 5 + 2) * 3 + 2] += displacement;
    GLIB_BS_Surf record = surface.record();
    record.RemoveAllExtraVKnots();
    EXPECT_EQ(innerMultsOf(record), std::pair(3, vMult));
  }
  GLIB_Shared::ResetTol();

  SplitSurface surface;
  surface.points[(2 * 5 + 4) * 3] += 100 * GLIB_Shared::GetTol();
  GLIB_BS_Surf record = surface.record();
  record.RemoveAllExtraUKnots();
  EXPECT_EQ(innerMultsOf(record), std::pair(3, 2));
}

// Scaling every weight of a rational net leaves its shape, and so what may go of its knots.
TEST(FlatSurface, JudgesARationalNetInCartesianSpace) {
  for (const double nudge : {0.0, 0.01, 0.1}) {
    std::vector<std::pair<int, int>> mults;
    for (const double scale : {1.0, 0.01, 100.0}) {
      SCOPED_TRACE(testing::Message() << "nudged by " << nudge << " with weights times " << scale);
      SplitSurface surface(4);
      surface.points[(2 * 5 + 4) * 4] += nudge * surface.points[(2 * 5 + 4) * 4 + 3];
      for (double& number : surface.points) number *= scale;
      GLIB_BS_Surf record = surface.record();
      const VELMBSplineNetDef3D before = record.GetGkBsSurf(1e-7);
      record.RemoveAllExtraKnots();
      EXPECT_TRUE(SameSurface(record.GetGkBsSurf(1e-7), before, GLIB_Shared::GetTol(), before.span()));
      mults.push_back(innerMultsOf(record));
    }
    EXPECT_EQ(mults[1], mults[0]);
    EXPECT_EQ(mults[2], mults[0]);
  }
}

TEST(FlatSurface, RemovesFromTheCallersArrays) {
  std::vector<double> points = SplitSurface().points;
  double uKnots[] = {0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 3}, vKnots[] = {0, 0, 0, 1, 1, 2, 2, 2};
  int fromU = 0, fromV = 0;
  GLIB_BS_Surf::RemoveSurfVKnot(3, 7, 5, 2, vKnots, points.data(), 1, 4, 2, 2, &fromV);
  GLIB_BS_Surf::RemoveSurfUKnot(3, 7, 3, 3, uKnots, points.data(), 1, 6, 3, 3, &fromU);
  EXPECT_EQ(std::pair(fromU, fromV), std::pair(3, 2));
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      const GLIB_Point expected = pointOf({3.0 * i, 2.0 * j, i == 3 && j == 2 ? 108.0 : 0});
      EXPECT_TRUE(SamePoint({3, &points[(i * 3 + j) * 3]}, expected, 1e-11));
    }
  }
}

TEST(FlatSurface, ReportsKnotsThatCannotBeMeant) {
  GLIB_BS_Surf record = SplitSurface().record();
  EXPECT_TRUE(Reports(
      "glib_bs_surf", [&] { record.RemoveIthUKnotJtimes(7, 1); }, 247));
  EXPECT_TRUE(Reports(
      "glib_bs_surf", [&] { record.RemoveIthUKnotJtimes(0, 1); }, 249));
  EXPECT_TRUE(Reports(
      "glib_bs_surf", [&] { record.RemoveIthVKnotJtimes(-1, 1); }, 293));
  EXPECT_EQ(innerMultsOf(record), std::pair(3, 2));
  EXPECT_TRUE(Reports(
      "glib_bs_surf", [&] { record.RemoveIthVKnotJtimes(1, 9); }, 292));
}

TEST(NetUtil, RaisesBreaksAndKeepsTheSurface) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const Breaks before = breaksOf(def.uKnots());
    GLIB_BSNetUtil3 net(def);
    const int u = def.uKnots().begin() + 1, v = def.vKnots().begin() + 1;
    EXPECT_EQ(net.addUKnot(u, def.uDegree()), def.uKnots().mltp(u) < def.uDegree());
    EXPECT_EQ(net.addVKnot(v, def.vDegree()), def.vKnots().mltp(v) < def.vDegree());
    EXPECT_EQ(net.uKnots().mltp(net.uKnots().begin() + 1), def.uDegree());
    EXPECT_EQ(net.vKnots().mltp(net.vKnots().begin() + 1), def.vDegree());
    EXPECT_FALSE(net.addUKnot(-1, 2) || net.addVKnot(net.vKnots().end() + 1, 2));
    EXPECT_TRUE(SameSurface(net, def, 1e-11));
    EXPECT_EQ(std::pair(net.isUPeriodic(), net.isVPeriodic()), std::pair(def.isUPeriodic(), def.isVPeriodic()));
    EXPECT_EQ(breaksOf(def.uKnots()), before);
  }
}

TEST(NetUtil, ReplacesDegeneratePointsInOrder) {
  VELMPolygonNetWeight3D points(3, 4);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) points[i][j] = {VELMPoint3D(i, j, 0), 1, true};
  points[1][1] = points[1][2] = {{1, 2, 8}, 1, true};
  const VELMBSplineNetDef3D def({partitionOf(2, {{0, 2}, {1, 2}}), points, false}, false,
                                partitionOf(3, {{0, 3}, {1, 3}}));
  GLIB_BSNetUtil3 net(def);
  const GLIB_BSNetUtil3 copy = net;
  EXPECT_TRUE(net.removeDegen());
  EXPECT_TRUE(Near(net.controlPoint(1, 1), VELMWeightPoint3D({1, 1, 1}, 1, true)));
  for (const auto& unchanged : {net.controlPoint(1, 2), def.controlPoint(1, 1), copy.controlPoint(1, 1)})
    EXPECT_TRUE(Near(unchanged, VELMWeightPoint3D({1, 2, 8}, 1, true)));
}

const VELMPoint3D kOrigin, kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

/// The greatest distance between the stand-in and the surface at equal parameters: on a dense grid over the span, and
/// amid and at the quarters of every cell of the stand-in's own knots.
double strayOf(const VELMBSplineNetDef3D& fit, const VELMBSplineNetDef3D& def) {
  double most = 0;
  const auto measure = [&](const VELMPoint2D& uv) {
    most = std::max(most, surfacePoint(fit, uv).DistanceTo(surfacePoint(def, uv)));
  };
  const Gk_Span span = def.span();
  for (int i = 0; i <= 101; ++i)
    for (int j = 0; j <= 97; ++j) measure({span.uDomain().locate(i / 101.0), span.vDomain().locate(j / 97.0)});
  const Gk_Partition &u = fit.uKnots(), &v = fit.vKnots();
  for (int i = u.begin(); i < u.end(); ++i)
    for (int j = v.begin(); j < v.end(); ++j)
      for (const double a : {0.25, 0.5, 0.75})
        for (const double b : {0.25, 0.5, 0.75})
          measure({u.brk(i) + a * (u.brk(i + 1) - u.brk(i)), v.brk(j) + b * (v.brk(j + 1) - v.brk(j))});
  return most;
}

/// Sets the tolerance of GLIB_Shared for the life of the object.
class WithTolerance {
 public:
  explicit WithTolerance(double tol) : m_before(GLIB_Shared::GetTol()) { GLIB_Shared::SetTol(tol); }
  WithTolerance(const WithTolerance&) = delete;
  WithTolerance& operator=(const WithTolerance&) = delete;
  ~WithTolerance() { GLIB_Shared::SetTol(m_before); }

 private:
  double m_before;
};

// The stand-in of a rational net lies within the tolerance of GLIB_Shared of it, by a measure that does not lean on
// how the stand-in was made: nets of every form, a sphere patch and a torus patch, at scales far apart.
TEST(NetUtil, MakesRationalNetsPolynomialWithinTheTolerance) {
  std::vector<SampleNet> nets = sampleNets();
  const double quarter = Gk_Def::VELMPI / 2, eighth = Gk_Def::VELMPI / 4;
  nets.push_back({"sphere patch", Gk_Ellipsoid3(kOrigin, kX, kY, kZ).bspline({{0, quarter}, {0, eighth}})});
  nets.push_back(
      {"sphere patch at a pole", Gk_Ellipsoid3(kOrigin, kX, kY, kZ).bspline({{0, quarter}, {eighth, quarter}})});
  nets.push_back(
      {"torus patch", Gk_Torus3(VELMEllipse3D(kOrigin, kX * 5, kY * 5), 2, true).bspline({{0, 2}, {-1, 3}})});
  for (const auto& [name, def] : nets) {
    if (!def.isURational() && !def.isVRational()) continue;
    for (const double scale : {1e-3, 1.0, 1e4})
      for (const double share : {1e-3, 1e-6}) {
        SCOPED_TRACE(testing::Message() << name << ", scale " << scale << ", tolerance " << share);
        VELMBSplineNetDef3D scaled = def.Copy();
        for (int i = 0; i < scaled.uSize(); ++i)
          for (int j = 0; j < scaled.vSize(); ++j) {
            VELMWeightPoint3D& point = scaled.controlPoint(i, j);
            point = {point.GetCoords() * scale, point.GetWeight(), true};
          }
        const WithTolerance tolerance(share * scale * 10);
        const VELMBSplineNetDef3D fit = GLIB_BSNetUtil3(scaled).makeNonRat();
        ASSERT_TRUE(fit.isWellFormed());
        EXPECT_FALSE(fit.isURational() || fit.isVRational());
        EXPECT_TRUE(fit.span().IsSameAs(scaled.span(), 1e-12));
        EXPECT_LE(strayOf(fit, scaled), GLIB_Shared::GetTol());
      }
  }
}

// A direction that is periodic, and whose stand-in closes, stays periodic.
TEST(NetUtil, KeepsALoftPeriodicAroundItsSections) {
  // Two ellipses whose long axes cross, and whose chord lengths thus disagree.
  const double corners[][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  VELMPolygonNetWeight3D points;
  for (const auto& [x, y] : corners) {
    const double weight = x * y == 0 ? 1 : std::sqrt(0.5);
    points.add(VELMPolygonWeight3D{{{3 * x, y, 0}, weight, true}, {{x, 3 * y, 1}, weight, true}});
  }
  const VELMBSplineNetDef3D loft({partitionOf(2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), points, true}, false,
                                 partitionOf(1, {{0, 1}, {1, 1}}));
  for (const bool inU : {true, false}) {
    const VELMBSplineNetDef3D def = inU ? loft : loft.transpose();
    const VELMBSplineNetDef3D fit = GLIB_BSNetUtil3(def).makeNonRat();
    ASSERT_TRUE(fit.isWellFormed());
    EXPECT_EQ(std::pair(fit.isUPeriodic(), fit.isVPeriodic()), std::pair(inU, !inU));
    EXPECT_LE(strayOf(fit, def), GLIB_Shared::GetTol());
  }
}

}  // namespace

// Where the net is no number, neither is any sample: no plain net stands in for it, and none grows from a stand-in.
TEST(NetUtil, GivesNoPlainNetForOneThatIsNoNumber) {
  for (const bool inBoth : {true, false})
    for (const double bad : {double{NAN}, double{INFINITY}}) {
      VELMPolygonNetWeight3D points(4, 4);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          points[i][j] = {VELMPoint3D(i, j, i * j), inBoth ? 1 + 0.1 * i * j : 1 + 0.1 * i, true};
      points[1][2] = {VELMPoint3D(bad, 0, 0), 1.2, true};
      const VELMBSplineNetDef3D def({partitionOf(3, {{0, 3}, {1, 3}}), points, false}, false,
                                    partitionOf(3, {{0, 3}, {1, 3}}));
      ASSERT_TRUE(def.isURational());
      EXPECT_EQ(GLIB_BSNetUtil3(def).makeNonRat().uSize(), 0) << inBoth << " " << bad;
    }
}

// The stand-in is plain to the last bit, so that converting it again changes nothing, also where uneven knots far from
// 0 would have an interpolation round its unit weights.
TEST(NetUtil, GivesAPlainNetThatStaysPlain) {
  std::vector<SampleNet> nets;
  for (const SampleNet& net : sampleNets())
    if (net.def.isURational() || net.def.isVRational()) nets.push_back(net);
  for (const double far : {1e12, 1e15}) {
    VELMPolygonNetWeight3D points(9, 7);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 7; ++j)
        points[i][j] = {VELMPoint3D(std::sin(i + 2.0 * j), std::cos(3.0 * i - j), i - j), 1 + 0.4 * std::sin(i * j),
                        true};
    const Gk_Partition u = partitionOf(3, {{0.8125, 3}, {far / 2, 2}, {1.5 * far, 3}, {1.5 * far + 10, 3}});
    nets.push_back(
        {"far " + std::to_string(far),
         {{u, points, false}, false, partitionOf(1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}})}});
  }
  for (const auto& [name, def] : nets) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(def.isWellFormed());
    VELMBSplineNetDef3D fit;
    const std::vector<Report> reports = reportsOf([&, &def = def] { fit = GLIB_BSNetUtil3(def).makeNonRat(); });
    // A span of ten at 1.5e15 holds some forty numbers, too few to show the tolerance: that is reported and refused.
    if (fit.uSize() == 0) {
      EXPECT_TRUE(name.starts_with("far"));
      EXPECT_EQ(reports.size(), 1u);
      continue;
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(fit.isURational() || fit.isVRational());
    const VELMBSplineNetDef3D again = GLIB_BSNetUtil3(fit).makeNonRat();
    EXPECT_EQ(std::pair(again.uSize(), again.vSize()), std::pair(fit.uSize(), fit.vSize()));
  }
}

namespace {

/// A rational cubic from t = 0 to 1, cut at `cuts` even steps into Bezier pieces, as the rows of a net that lifts it
/// in z to a band `points` wide: row i holds the homogeneous point i of the curve, raised by 0 to points - 1.
struct CutBand {
  CutBand(int cuts, int points) : cuts(cuts), points(points) {
    const double curve[4][4] = {{0, 0, 0, 1}, {3, 6, 1, 3}, {1.5, -1, 2, 0.5}, {4, 1, 0, 1}};
    // The blossom of the curve's homogeneous form at (a, b, c).
    const auto blossom = [&](double a, double b, double c, int coordinate) {
      double level[4];
      for (int k = 0; k < 4; ++k) level[k] = curve[k][coordinate];
      for (const double t : {a, b, c})
        for (int k = 0; k + 1 < 4; ++k) level[k] = (1 - t) * level[k] + t * level[k + 1];
      return level[0];
    };
    for (int piece = 0; piece < cuts; ++piece) {
      const double t0 = double(piece) / cuts, t1 = double(piece + 1) / cuts;
      const double args[4][3] = {{t0, t0, t0}, {t0, t0, t1}, {t0, t1, t1}, {t1, t1, t1}};
      for (int k = piece == 0 ? 0 : 1; k < 4; ++k) {
        double h[4];
        for (int c = 0; c < 4; ++c) h[c] = blossom(args[k][0], args[k][1], args[k][2], c);
        for (int j = 0; j < points; ++j) controlPoints.insert(controlPoints.end(), {h[0], h[1], h[2] + j * h[3], h[3]});
      }
      uKnots.push_back(t0);
      uMults.push_back(piece == 0 ? 4 : 3);
    }
    uKnots.push_back(1);
    uMults.push_back(4);
    for (int j = 0; j < points; ++j) {
      vKnots.push_back(j);
      vMults.push_back(j == 0 || j == points - 1 ? 2 : 1);
    }
  }

  GLIB_BS_Surf record() const {
    return {3,
            1,
            3 * cuts + 1,
            points,
            4,
            true,
            controlPoints.data(),
            static_cast<int>(uKnots.size()),
            static_cast<int>(vKnots.size()),
            uMults.data(),
            vMults.data(),
            uKnots.data(),
            vKnots.data(),
            false,
            false,
            false,
            false};
  }

  int cuts;
  int points;
  std::vector<double> controlPoints, uKnots, vKnots;
  std::vector<int> uMults, vMults;
};

// Every cut of one rational polynomial goes, in rows of a few points or of many: each removal is measured near its
// own knot, not over all the cuts that went before it. Rows so wide that the sweep may run out of work keep the
// copies it could not measure, and the shape stays within the tolerance in any case.
TEST(FlatSurface, JoinsTheCutsOfARationalBandOfAnyWidth) {
  GLIB_Shared::SetTol(1e-6);
  for (const auto& [cuts, points, joined] : {std::tuple{100, 2, true}, {100, 20, true}, {200, 1000, false}}) {
    SCOPED_TRACE(testing::Message() << cuts << " cuts of rows of " << points << " points");
    GLIB_BS_Surf record = CutBand(cuts, points).record();
    const VELMBSplineNetDef3D before = record.GetGkBsSurf(1e-7);
    record.RemoveAllExtraUKnots();
    const VELMBSplineNetDef3D after = record.GetGkBsSurf(1e-7);
    EXPECT_TRUE(SameSurface(after, before, GLIB_Shared::GetTol()));
    EXPECT_LT(after.uKnots().n_brk(), before.uKnots().n_brk());
    if (joined) {
      EXPECT_EQ(breaksOf(after.uKnots()), (Breaks{{0, 3}, {1, 3}}));
    }
  }
  GLIB_Shared::ResetTol();
}

}  // namespace
