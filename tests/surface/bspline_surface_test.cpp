/*
 * Builds surfaces from sample nets or nets made here by formula, and holds inversion, evaluation,
 * snapping and bounding boxes against answers found another way. The usual path is net to
 * surfaceOf to invert, whose result is evaluated again and compared with the target or with a
 * search over a plain grid. Further tests cover ownership of the control points, poles and
 * periods, malformed nets and knots too close to divide by. The last test calls the search over
 * the control net directly, without a surface.
 */
#include <gk_cntlprxmty.h>
#include <velm/surface/gk_boundedsurface.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_surface.h>

#include <bit>
#include <random>

#include "support/sample_nets.h"
#include "support/surface_laws.h"

namespace {

using Net = VELMBSplineNetDef3D;

// Clamped knots at the whole numbers 0 to count - degree: the two end knots have the multiplicity
// of the degree, inner ones 1. Degree 3 with 7 points gives 0 to 4 with multiplicities 3, 1, 1, 1,
// 3. The count must exceed the degree, or there is no span between the ends.
Gk_Partition evenKnots(int degree, int count) {
  Breaks breaks;
  for (int k = 0; k <= count - degree; ++k) breaks.emplace_back(k, k == 0 || k == count - degree ? degree : 1);
  return partitionOf(degree, breaks);
}

// Rows run along u and columns along v, with each weight 1. The domain follows from the counts:
// degrees 3 and 3 over 7 by 4 points give u in 0 to 4 and v in 0 to 1.
template <class PointAt>
Net netOf(int uDegree, int vDegree, int rows, int columns, PointAt pointAt) {
  VELMPolygonNetWeight3D points(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) points[i][j] = {pointAt(i, j), 1, true};
  return {VELMBSplineDefPolygon3D(evenKnots(uDegree, rows), points, false), false, evenKnots(vDegree, columns)};
}

Gk_BSSurface3 surfaceOf(const Net& net) { return Gk_BSSurface3(Gk_BSSurface3Def(net)); }

std::vector<VELMPoint2D> evenGrid(const Gk_Span& span, int steps) {
  std::vector<VELMPoint2D> grid;
  // The counters are doubles so that i / steps is a true fraction; with ints it would be 0 until
  // the last step. Both borders are included, so 23 steps give 24 * 24 = 576 places.
  for (double i = 0; i <= steps; ++i)
    for (double j = 0; j <= steps; ++j)
      grid.emplace_back(span.uDomain().locate(i / steps), span.vDomain().locate(j / steps));
  return grid;
}

// Shapes on which the nearest place of the control net lies on another sheet than the nearest point.
std::vector<SampleNet> foldedNets() {
  // The angle stops at 6.2, just short of a full turn, so the last row comes back close to the
  // first. The two sheets reach from -10 to 10 in x, but their control points stay within 0.02 *
  // (1 + j) of the plane y = 0.
  const auto blade = [](int i, int j) {
    const double angle = 6.2 * i / 6;
    return VELMPoint3D(10 * std::cos(angle) + j, 0.02 * std::sin(angle) * (1 + j), 5 * j);
  };
  // A tube of radius about 1 wound at radius 10. A turn takes 2 pi / 1.2, about 5.2 rows, and
  // climbs about 2.1, hardly more than the tube is thick, so neighbouring turns nearly touch.
  const auto coil = [](int i, int j) {
    const double radius = 10 + std::cos(2 * j);
    return VELMPoint3D(radius * std::cos(1.2 * i), radius * std::sin(1.2 * i), std::sin(2 * j) + 0.4 * i);
  };
  // With degree 1 in u, x swings between 0 and 10 from row to row, which folds the surface back on
  // itself with a shift of 0.05 in z and 0.2 in y.
  const auto creases = [](int i, int j) {
    return VELMPoint3D(10 * (i % 2), 3 * j + 0.2 * i, 0.05 * i + (j - 1) * (j - 1));
  };
  return {{"thin blade", netOf(3, 3, 7, 4, blade)},
          {"thin blade of one span", netOf(6, 1, 7, 2, blade)},
          {"coil", netOf(3, 2, 18, 4, coil)},
          {"creases", netOf(1, 2, 6, 3, creases)}};
}

std::vector<SampleNet> plainAndFoldedNets() {
  std::vector<SampleNet> nets = sampleNets();
  for (const SampleNet& net : foldedNets()) nets.push_back(net);
  return nets;
}

}  // namespace

// The tolerance scales with the unit, so a fixed length inside the search would show up at one of
// the scales.
TEST(BSplineSurface, InvertsItsOwnPointsInAnyUnit) {
  for (const auto& [name, def] : plainAndFoldedNets())
    for (const double unit : {1e-5, 1e-3, 1e3}) {
      SCOPED_TRACE(name);
      Gk_BSSurface3 surface = surfaceOf(def);
      // The cast must be to a reference: it scales the surface itself, where a cast by value would
      // scale a temporary. The net in def stays unscaled, hence the factor on the expected point
      // below.
      static_cast<Gk_BSSurface3Def&>(surface).apply(VELMMorph3D(unit));
      for (const VELMPoint2D& uv : evenGrid(def.span(), 23))
        ASSERT_TRUE(LiesOn(surface, def.eval(uv).GetCoords() * unit, 1e-8 * unit)) << uv[0] << ", " << uv[1];
    }
}

TEST(BSplineSurface, InvertsAPointThatIsNotFiniteToNoPlace) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const auto& [name, def] : plainAndFoldedNets()) {
    SCOPED_TRACE(name);
    const Gk_BSSurface3 surface = surfaceOf(def);
    for (const VELMPoint3D& point :
         {VELMPoint3D(NAN, 0, 0), VELMPoint3D(1, 2, NAN), VELMPoint3D(0, kInf, 1), VELMPoint3D(-kInf, NAN, 3)}) {
      Gk_Flat3 flat(2);
      // One bad coordinate is enough to make both parameters NaN, and the flat must be filled too,
      // with a location that is not finite.
      const VELMPoint2D uv = surface.invert(point, &flat);
      EXPECT_TRUE(std::isnan(uv[0]) && std::isnan(uv[1]));
      EXPECT_EQ(flat.size(), 3);
      EXPECT_FALSE(flat.location().IsFinite());
      EXPECT_FALSE(surface.invert(point).IsFinite());
    }
  }
}

TEST(BSplineSurface, InvertsAnyPointAtLeastAsWellAsABruteSearch) {
  for (const auto& [name, def] : plainAndFoldedNets()) {
    SCOPED_TRACE(name);
    const Gk_BSSurface3 surface = surfaceOf(def);
    struct Bare {  // cheap also in a build without inlining
      double x, y, z;
    };
    std::vector<Bare> cloud;
    // The 101 * 101 points are evaluated once and then serve all 60 targets.
    for (const VELMPoint2D& uv : evenGrid(def.span(), 100)) {
      const VELMPoint3D point = surface.eval(uv);
      cloud.push_back({point[0], point[1], point[2]});
    }
    for (int k = 0; k < 60; ++k) {
      // The targets start at the origin for k = 0 and move out to a scale of 59 / 3, about 19.7,
      // so they lie both close to the shapes and far from them.
      const VELMPoint3D point = VELMPoint3D(std::sin(1.7 * k), std::cos(2.9 * k), std::sin(0.6 * k + 1)) * (k / 3.0);
      const VELMPoint2D uv = surface.invert(point);
      // Sticking to the span with tolerance 0 must change nothing, so the found place may not lie
      // even slightly outside.
      ASSERT_TRUE(Near(def.span().stick(uv), uv, 0));
      const Bare to{point[0], point[1], point[2]};
      double leastSquare = INFINITY;
      for (const Bare& from : cloud) {
        const double x = from.x - to.x, y = from.y - to.y, z = from.z - to.z, square = x * x + y * y + z * z;
        if (square < leastSquare) leastSquare = square;
      }
      // The bound is one-sided: the search may beat the grid, but may not end on a sheet farther
      // away than the best grid point.
      ASSERT_LE(surface.eval(uv).DistanceTo(point), std::sqrt(leastSquare) + 1e-9) << k;
    }
  }
}

TEST(BSplineSurface, InvertsOnALargeNetWithoutCopyingIt) {
  const Gk_BSSurface3 surface =
      surfaceOf(netOf(3, 3, 150, 120, [](int i, int j) { return VELMPoint3D(i + 0.3 * j, j, 9 * std::sin(0.1 * i)); }));
  for (const VELMPoint2D& uv : gridOver(surface.defSpan(), /*withBorder=*/true)) {
    Gk_Flat3 flat(2);
    const VELMPoint3D point = surface.eval(uv, &flat);
    // The lifted point still has uv as its nearest place, because the sine wave bends with a
    // radius of about 10 or more, far above the lift of 0.5.
    for (const double lift : {0.0, 0.5}) {
      VELMPoint2D found;
      EXPECT_LE(allocationsOf([&] { found = surface.invert(point + flat.normal() * lift); }), 3u);
      EXPECT_TRUE(Near(found, uv, 1e-8));
    }
  }
}

TEST(BSplineSurface, OwnsItsNet) {
  // The reference is a Copy() of its own, so the changes that follow cannot move the expected
  // values along with the surface.
  const Net net = sampleNets()[2].def, original = net.Copy();
  const Gk_BSSurface3 surface = surfaceOf(net);
  Net(net).morph(VELMMorph3D(2), false);
  // Here the cast does make a temporary, and scaling it must leave the surface as it was.
  Gk_BSSurface3Def(surface).apply(VELMMorph3D(3));
  Gk_BSSurface3 assigned;
  assigned = surface;
  EXPECT_NE(&assigned.getData().controlPoint(0, 0), &surface.getData().controlPoint(0, 0));
  EXPECT_TRUE(LiesOn(assigned, surface.eval({3, 0}), 1e-9));
  // Snapping the assigned surface would move the source too if the two shared points; the
  // comparison with the original net would then fail.
  assigned.snapToPoint({1, 2, 3}, {3, 0});
  EXPECT_TRUE(SameSurface(original, surface, 0, original.span()));
}

TEST(BSplineSurface, SnapsToAPointAndKeepsItsSeamsClosed) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 surface = surfaceOf(def);
    const Gk_Span span = def.span();
    // For a net periodic in u the place lies one period beyond an inner grid place, so snapping
    // has to wrap the parameter first.
    VELMPoint2D uv = gridOver(span, false)[0] + VELMPoint2D(surface.uPrincipalRange().length(), 0);
    const VELMPoint3D target = surface.eval(uv) + VELMPoint3D(5, 30, 7);
    EXPECT_TRUE(surface.snapToPoint(target, uv));
    EXPECT_TRUE(Near(surface.eval(uv), target));
    EXPECT_TRUE(LiesOn(surface, target, 1e-9));
    // A pole is a whole side of the net in one point, so moving a single control point of that
    // side would tear it open.
    for (const Gk_SurfacePole& pole : surface.getPoles())
      EXPECT_TRUE(Near(surface.eval(pole.getEndParam()), pole.getPoint()));
    // Corners 0 and 1 are the two ends of u, and corners 0 and 3 the two ends of v.
    const auto meet = [&](int a, int b) { return Near(surface.eval(span.corner(a)), surface.eval(span.corner(b))); };
    EXPECT_TRUE(!def.isUPeriodic() || meet(0, 1));
    EXPECT_TRUE(!def.isVPeriodic() || meet(0, 3));
  }
}

TEST(BSplineSurface, TellsItsPolesPeriodsAndForm) {
  // The transposed net swaps u and v, so a mix-up of the two directions cannot pass unseen.
  for (const auto& [name, def] : sampleNets())
    for (const Net& net : {def, def.transpose()}) {
      SCOPED_TRACE(name);
      const Gk_BSSurface3 surface = surfaceOf(net);
      // Each set bit stands for one collapsed side. Adding 0u gives std::popcount the unsigned
      // type that it demands.
      EXPECT_EQ(surface.getPoles().size(), std::popcount(0u + net.uPole()) + std::popcount(0u + net.vPole()));
      for (const Gk_SurfacePole& pole : surface.getPoles())
        EXPECT_TRUE(Near(surface.eval((pole.getStartParam() + pole.getEndParam()) / 2), pole.getPoint()));
      EXPECT_EQ(surface.uPrincipalRange().isBounded(), net.isUPeriodic());
      EXPECT_EQ(surface.vPrincipalRange().isBounded(), net.isVPeriodic());
      Gk_SurfApproxInfoHandle info;
      EXPECT_TRUE(SameSurface(surface.bspline({}, nullptr, &info), net, 0));
      // The expected form is read from the sample's name, so renaming a sample can break this
      // check.
      EXPECT_EQ(info->getForm() == Gk_ApproxInfo::DefaultForm, name.starts_with("rational"));
    }
}

TEST(BSplineSurface, SurvivesBadData) {
  const auto spoilt = [](const std::function<void(Net&)>& spoil) {
    Net net = sampleNets()[2].def;
    spoil(net);
    return surfaceOf(net);
  };
  VELMBox3D box;
  // An empty surface, a net short of a row and a net with one short row: the points no longer fit
  // the knots, so evaluating and inverting must throw.
  for (const Gk_BSSurface3& surface : {Gk_BSSurface3(), spoilt([](Net& net) { net.controlNet().endShrink(1); }),
                                       spoilt([](Net& net) { net.controlNet()[1].endShrink(2); })}) {
    EXPECT_THROW(surface.eval({2, 0}), Gk_Exception);
    EXPECT_THROW(surface.invert({1, 2, 3}), Gk_Exception);
  }
  EXPECT_EQ(Gk_BSSurface3().GetBoundingBox({}, box), VELMResult::Failure);
  for (const double bad : {0.0, -1.0, double{NAN}, double{INFINITY}}) {
    const Gk_BSSurface3 surface = spoilt([&](Net& net) { net.controlPoint(2, 1).SetWeight(bad); });
    EXPECT_EQ(surface.GetBoundingBox({}, box), VELMResult::Failure);
    // The second point turns on the weight under test: with 0 or -1 it is finite and needs a place
    // within the span, with NaN or infinity it needs a result that is not finite.
    for (const VELMPoint3D& point : {VELMPoint3D(8, 1, 0), VELMPoint3D(bad, 1, 0)}) {
      const VELMPoint2D uv = surface.invert(point);
      if (point.IsFinite()) {
        EXPECT_TRUE(Near(surface.defSpan().stick(uv), uv, 0));
      } else {
        EXPECT_FALSE(uv.IsFinite());
      }
    }
  }
}

// Rational nets of degrees 3 and 7 whose points all lie within 1e-7 of the origin: no cell of theirs ever looks
// straight or out of reach, so only the search's budget ends it. Over knots too close to divide by, the surface is
// nowhere a number.
TEST(BSplineSurface, InvertsOnADegenerateNet) {
  const struct {
    const char* name;
    double uStep, vStep;
  } cases[] = {{"huge and denormal steps", 1e9, 4.94e-321},
               {"denormal steps", 1e-320, 4.94e-321},
               {"huge steps", 1e9, 1},
               {"tiny steps", 1e-300, 1e-300}};
  // The knot pattern of evenKnots, stretched by a step. For a step of 1e-320 the inverse, 1e320,
  // exceeds the largest double and becomes infinite.
  const auto stepped = [](int degree, int count, double step) {
    Breaks breaks;
    for (int k = 0; k <= count - degree; ++k) breaks.emplace_back(k * step, k == 0 || k == count - degree ? degree : 1);
    return partitionOf(degree, breaks);
  };
  for (const auto& [name, uStep, vStep] : cases) {
    SCOPED_TRACE(name);
    // Seeding anew for each case gives the four cases the same points and weights, so they differ
    // in their knots alone.
    std::mt19937 random(5);
    const auto noise = [&] { return std::uniform_real_distribution<double>(-1, 1)(random); };
    VELMPolygonNetWeight3D points(9, 13);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 13; ++j)
        points[i][j] = {VELMPoint3D(noise(), noise(), noise()) * 1e-7, 1 + noise() / 2, true};
    const Gk_BSSurface3 surface =
        surfaceOf(Net(VELMBSplineDefPolygon3D(stepped(3, 9, uStep), points, false), false, stepped(7, 13, vStep)));
    const Gk_Span span = surface.defSpan();
    const std::vector<VELMPoint2D> grid = evenGrid(span, 40);
    for (const VELMPoint3D& target : {VELMPoint3D(), VELMPoint3D(1, 2, 3), VELMPoint3D(1e-8, 0, 0)}) {
      const VELMPoint2D uv = surface.invert(target);
      ASSERT_TRUE(Near(span.stick(uv), uv, 0));
      double least = INFINITY;
      // std::min keeps its first argument when the distance is NaN. If no grid place evaluates to
      // a number, least stays infinite and the comparison is skipped.
      for (const VELMPoint2D& at : grid) least = std::min(least, surface.eval(at).DistanceTo(target));
      if (std::isfinite(least)) {
        EXPECT_LE(surface.eval(uv).DistanceTo(target), least + 1e-9);
      }
    }
    // Through a crossed and a bounded wrapper, which come to the same search.
    const Gk_BaseSurface3Handle crossed =
        Gk_Surface3::Create(new Gk_BSSurface3(surface), false, {{-2, 1}, {0.5, 3}, true});
    EXPECT_TRUE(Gk_BoundedSurface3(crossed, Gk_Span({-1, 1}, {0, 2})).invert({1, 2, 3}).IsFinite());
  }
}

TEST(ControlProximity, FindsThePlaceOnTheNet) {
  const Net square = netOf(1, 1, 3, 3, [](int i, int j) { return VELMPoint3D(i, j, 0); });
  // At j = 0 the rows meet in one point, so the cell is a triangle. The target's foot (0.1, 0.75)
  // is linear over that triangle, giving 1 + 0.1 for u; dividing 0.1 by the width 0.75 would give
  // 1.133.
  const Net fan = netOf(1, 1, 3, 3, [](int i, int j) { return VELMPoint3D(j * (i - 1), j, 0); });
  Net weighted = square.Copy();
  // Tripling the last row pulls points towards it: at ratio t between rows 1 and 2, x is (1 + 5t)
  // / (1 + 2t), which is 1.25 at t = 0.1. Hence the expected place 1.1 below.
  weighted.controlNet()[2] *= 3;
  const struct {
    const Net& net;
    VELMPoint3D target;
    VELMPoint2D place;  // index plus ratio
    double dist;
  } cases[] = {
      {square, {1, 1, 2}, {1, 1}, 2},        {square, {0.75, 1.25, 1}, {0.75, 1.25}, 1}, {square, {5, 6, 0}, {2, 2}, 5},
      {weighted, {1.25, 1, 0}, {1.1, 1}, 0}, {fan, {0.1, 0.75, 1}, {1.1, 0.75}, 1},
  };
  for (const auto& [net, target, place, dist] : cases) {
    const Gk_ControlLocation found = Gk_ControlProximity(net, target).nearestLocation();
    EXPECT_NEAR(found.i + found.uRatio, place[0], 1e-12);
    EXPECT_NEAR(found.j + found.vRatio, place[1], 1e-12);
    EXPECT_NEAR(found.dist, dist, 1e-12);
  }

  const Net dot = netOf(1, 1, 3, 3, [](int, int) { return VELMPoint3D(); });
  // A net shrunk to one point has no place to offer, so the distance is the marker value and not
  // the real distance of sqrt(3).
  EXPECT_EQ(Gk_ControlProximity(dot, {1, 1, 1}).nearestLocation().dist, Gk_ControlProximity::kNotFound);
  // Both indices lie outside the 3 by 3 net, which must be reported.
  Gk_ControlLocation outside{.i = -1, .j = 7};
  EXPECT_TRUE(Reports(
      "gk_cntlprxmty", [&] { Gk_ControlProximity(square, {}).refineLocation(&outside); }, 210));
}
