// Spun and swept surfaces, beyond the laws that all surfaces obey.
#include <velm/geometry.h>

#include <cfloat>
#include <random>

#include "support/nearest_distance.h"
#include "support/sample_curves.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
const VELMPoint3D kOrigin, kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

VELMCurve3DHandle wrapped(VELMBaseCurve3D* curve, const Gk_LinMap& map = {}) {
  return VELMCurve3D::Create(curve, &map);
}

struct Profile {
  std::string name;
  VELMCurve3DHandle curve;
  Gk_Domain range;
};

/// None of them is planar with the axes below, and some run backwards through their wrappers.
std::vector<Profile> hardProfiles() {
  std::vector<Profile> profiles = {
      {"line", wrapped(new VELMLine3D({1, -2, 0}, {1, 2, 0.5}), {3, 1}), {-2, 2}},
      {"ellipse", wrapped(new VELMEllipse3D({1, -2, 0}, {6, 0, 1}, {0, 1, 0}), {-2, 1}), {-2, 0.5}},
  };
  for (const auto& [name, def] : sampleCurves()) {
    const VELMCurve3DHandle curve = wrapped(new VELMBSCurve3D(def), {profiles.size() % 3 == 0 ? -0.5 : 1, 2});
    profiles.push_back({name, curve, curve->principalRange()});
  }
  return profiles;
}

/// Points of the surface come back, and others get a place as near as the best of a dense search. `gapTo(p, u)` is the
/// distance of p from the surface's curve at u.
template <class Gap>
void expectNearestPlaces(const Gk_BaseSurface3& surface, const Gk_Domain& range, Gap gapTo) {
  std::mt19937 random(7);
  const auto fraction = [&] { return random() / 4294967296.0; };
  for (int i = 0; i < 60; ++i) {
    const VELMPoint3D on = surface.eval({range.locate(i < 2 ? i : fraction()), 7 * fraction() - 3.5});
    const VELMPoint2D uv = surface.invert(on);
    ASSERT_TRUE(Near(surface.eval(uv), on, 1e-9)) << i;
    ASSERT_TRUE(surface.uPrincipalRange().isContained(uv[0]) || range.isContained(uv[0])) << i;
    if (i % 10 != 0) continue;

    const VELMPoint3D off = on + VELMPoint3D(fraction(), -fraction(), fraction()) * std::pow(10, 1 - 5 * fraction());
    double least = INFINITY;
    for (int k = 0; k <= 1000; ++k) least = std::min(least, gapTo(off, range.locate(k / 1000.0)));
    ASSERT_LE(surface.eval(surface.invert(off)).DistanceTo(off), least + 1e-9) << i;
  }
}

TEST(SpunSurface, InvertsAroundAnyAxis) {
  for (const auto& [name, curve, range] : hardProfiles()) {
    const VELMPoint3D onProfile = curve->eval(range.locate(0.37), nullptr);
    for (const VELMLineDef3D& axis : {VELMLineDef3D({0, 9, 0}, kX), VELMLineDef3D(onProfile, {1, 1, 0.2}),
                                      VELMLineDef3D({1, -2, 0}, {0.1, 0, 1})}) {
      SCOPED_TRACE(name + textOf([&](auto& out) { axis.dump(out); }));
      const Gk_SpunSurface3 surface(curve, axis.rootPoint(), axis.direction(), kY, range);
      const VELMPoint3D unit = axis.direction().Normalize();
      const auto section = [&](const VELMPoint3D& p) {
        return VELMPoint2D((p - axis.rootPoint()) * unit, (p - axis.rootPoint()).VectorProduct(unit).Length());
      };
      const VELMCurve3D* profile = curve;
      expectNearestPlaces(surface, range, [&](const VELMPoint3D& p, double u) {
        return section(p).DistanceTo(section(profile->eval(u, nullptr)));
      });
      // Beside a crossing of the axis, the profile's other side comes almost as near.
      for (const double step : {0.0, 1e-7, -1e-7, 1e-4, -1e-4, 1e-2, -1e-2}) {
        const VELMPoint3D point = surface.eval({range.locate(0.37 + step), 2});
        EXPECT_TRUE(Near(surface.eval(surface.invert(point)), point, 1e-9)) << step;
      }
    }
  }
}

TEST(SweptSurface, InvertsAlongAnyDirection) {
  for (const auto& [name, curve, range] : hardProfiles())
    for (const VELMPoint3D& direction : {kZ * 2, VELMPoint3D(3, 1, 1), VELMPoint3D(1, -4, 0.01)}) {
      SCOPED_TRACE(name + textOf([&](auto& out) { out << direction; }));
      const Gk_SweptSurface3 surface(curve, direction);
      const VELMCurve3D* profile = curve;
      expectNearestPlaces(surface, range, [&](const VELMPoint3D& p, double u) {
        return (p - profile->eval(u, nullptr)).VectorProduct(direction.Normalize()).Length();
      });
    }
}

/// An ellipse that counts its evaluations.
class CountedEllipse final : public VELMEllipse3D {
 public:
  using VELMEllipse3D::VELMEllipse3D;
  VELMPoint3D eval(double t, VELMCurveDerivatives3D* derivatives) const override {
    ++evaluations;
    return VELMEllipse3D::eval(t, derivatives);
  }
  mutable long evaluations = 0;
};

// On the axis every profile point is nearly as far as the next in the rounding of coordinates of 1e15, and there the
// search once halved the profile until its budget was gone.
TEST(SpunSurface, InvertsOnItsAxisFarFromTheOrigin) {
  for (const double far : {1.0, 1e6, 1e14, 1e15})
    for (const double off : {0.0, 1.0, 3.0})
      for (const double radius : {0.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << far << " " << off << " " << radius);
        const VELMPoint3D root = VELMPoint3D(1, 0.3, -0.7) * far;
        auto* const ellipse = new CountedEllipse(root + kX * off, kX * radius, VELMPoint3D(0, 0.3, 1) * radius);
        const VELMBaseCurve3DHandle profile = ellipse;
        const Gk_SpunSurface3 surface(profile, root, kZ, kX, {});
        for (int k = -20; k <= 20; k += 3) {
          const VELMPoint3D point = root + kZ * (k * 0.37 * (radius + off));
          ellipse->evaluations = 0;
          const VELMPoint2D uv = surface.invert(point);
          EXPECT_LE(ellipse->evaluations, 1000) << k;
          double least = INFINITY;
          for (int i = 0; i <= 2000; ++i)
            least = std::min(least, ellipse->eval(i * kPi / 1000, nullptr).DistanceTo(point));
          EXPECT_LE(surface.eval(uv).DistanceTo(point), least + 1e-9 + 64 * DBL_EPSILON * point.Length()) << k;
        }
      }
}

/// A cubic that loops around and around as it climbs the z axis and turns about it, so that seen across any orbit about
/// that axis it has a local minimum of the distance in every loop. Each loop has four control points.
VELMCurve3DHandle coiledProfile(int loops) {
  const double loop[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};  // along the axis, away from it
  std::vector<double> coords, knots(4, 0);
  for (int k = 0; k < 4 * loops; ++k) {
    const double radius = 10 + loop[k % 4][1], turn = 0.3 * k;
    coords.insert(coords.end(), {radius * std::cos(turn), radius * std::sin(turn), 0.1 * k + loop[k % 4][0]});
  }
  for (int k = 1; k < 4 * loops - 3; ++k) knots.push_back(k);
  knots.insert(knots.end(), 4, 4 * loops - 3);
  const VELMBSplineDef3D def(3, 4 * loops, coords.data(), static_cast<int>(knots.size()), knots.data(), nullptr, false);
  return wrapped(new VELMBSCurve3D(def));
}

// The search finds a nearer place in every loop that it looks at, so that the work it may do must grow with the
// profile, or the loops that it comes to last are never looked at.
TEST(SpunSurface, InvertsToTheNearestPlaceOnAProfileOfManySpans) {
  const VELMCurve3DHandle curve = coiledProfile(2500);
  const VELMCurve3D* profile = curve;
  const Gk_Domain range = profile->principalRange();
  const Gk_SpunSurface3 surface(curve, kOrigin, kZ, kX, range);
  const auto section = [](const VELMPoint3D& p) { return VELMPoint2D(p[2], std::hypot(p[0], p[1])); };
  const NearestDistance<VELMPoint2D> nearest([&](double t) { return section(profile->eval(t, nullptr)); }, range,
                                             400000);
  std::mt19937 random(3);
  const auto fraction = [&] { return random() / 4294967296.0; };
  for (int i = 0; i < 12; ++i) {
    const VELMPoint3D on = surface.eval({range.locate(fraction()), 2 * kPi * fraction()});
    const VELMPoint3D off = on + VELMPoint3D(on[0], on[1], 0).Normalize() * (0.5 * fraction());
    EXPECT_LE(surface.eval(surface.invert(off)).DistanceTo(off), nearest(section(off)) + 1e-9) << i;
  }
}

TEST(SpunSurface, PrefersTheDomainInUseAndFindsItsPoles) {
  const Gk_Domain leftHalf(kPi / 2, 3 * kPi / 2);
  Gk_SpunSurface3 sphere(new VELMEllipse3D(kOrigin, kX, kZ), kOrigin, kZ * 5, kX, leftHalf);
  EXPECT_TRUE(Near(sphere.axis().direction(), kZ));
  EXPECT_TRUE(Near(sphere.invert(sphere.eval({4, 1})), VELMPoint2D(4, 1), 1e-9));
  EXPECT_TRUE(Near(sphere.invert(kZ * 3), VELMPoint2D(kPi / 2, 0), 1e-9));

  const auto poles = sphere.getPoles();
  ASSERT_EQ(poles.size(), 2);
  EXPECT_TRUE(Near(poles[1].getPoint(), -kZ));
  EXPECT_TRUE(Near(poles[1].getStartParam(), VELMPoint2D(leftHalf.high(), 0)));
  EXPECT_TRUE(Near(poles[1].getEndParam(), VELMPoint2D(leftHalf.high(), 2 * kPi)));

  // A segment that starts on the axis; shrinking it must not bring its other end there.
  Gk_SpunSurface3 cone(new VELMLine3D(kOrigin, kX + kZ), kOrigin, kZ, kX, {0, 1});
  cone.apply(VELMMorph3D(1e-4));
  EXPECT_EQ(cone.getPoles().size(), 1);
  EXPECT_TRUE(Gk_SpunSurface3(cone.spinCurve(), kOrigin, kZ, kX).getPoles().empty());
}

TEST(SpunSurface, TakesItsReferenceDirectionForADirection) {
  Gk_SpunSurface3Def def(new VELMLine3D(kX, kZ), kOrigin, kZ, kX);
  def.apply(VELMMorph3D(kZ, kPi / 2).multiply(VELMMorph3D(VELMPoint3D(10, 20, 30))));
  EXPECT_TRUE(Near(def.GetXAxisDirection(), kY));
}

TEST(SpunSurface, ConvertsAnEllipseInTheConicsParameters) {
  const Gk_NurbsConic conic(kPi / 2);
  const Gk_Span span({0.2, 2.5}, {-1, 4});
  for (const double sense : {1, -1}) {
    const Gk_SpunSurface3 surface(wrapped(new VELMEllipse3D(kX * 5, kX * 2, kZ), {sense, 0.7}), kY, kZ, kX, {});
    const VELMPoint2D params(conic.mapAngle(0.9, span.uDomain()), conic.mapAngle(3, span.vDomain()));
    EXPECT_TRUE(Near(surface.bspline(span).eval(params).GetCoords(), surface.eval({0.9, 3})));
  }
}

// The net over a span is the surface over that span: a part of the profile, across the seam of a periodic one, or one
// period of a span of many. A span past the ends of an open profile, which its form does not reach, is refused.
TEST(ProfileSurfaces, NetsCoverTheSpanAsked) {
  const Gk_Domain angles(-1, 2);
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMCurve3DHandle curve = wrapped(new VELMBSCurve3D(def), {name.size() % 2 == 0 ? -0.5 : 1, 2});
    const Gk_Domain whole = curve->principalRange();
    const double period = whole.length();
    std::vector<Gk_Domain> ranges = {whole, {whole.locate(0.9), whole.locate(0.93)}, {whole.locate(0.2), whole.high()}};
    if (def.isPeriodic()) {
      ranges.emplace_back(whole.locate(0.6), whole.locate(1.3));
      ranges.emplace_back(whole.low() - 3.5 * period, whole.low() + 325 * period);
    }
    const Gk_BaseSurface3Handle surfaces[] = {new Gk_SpunSurface3(curve, kOrigin, kZ, kX, {}),
                                              new Gk_SweptSurface3(curve, VELMPoint3D(0.5, 1, 2))};
    for (const Gk_BaseSurface3Handle& surface : surfaces) {
      const bool spun = surface->GetGkSurfaceType3() == Gk_SurfaceType3::Spun;
      for (const Gk_Domain& asked : ranges) {
        SCOPED_TRACE(testing::Message() << asked.low() << " to " << asked.high());
        const Gk_Domain range(asked.low(), asked.low() + std::min(asked.length(), period));
        const VELMBSplineNetDef3D net = surface->bspline({asked, angles});
        ASSERT_TRUE(net.isWellFormed());
        EXPECT_TRUE(net.span().uDomain().isSame(range, 1e-9 * (1 + std::abs(range.low()))));
        for (int i = 0; i <= 20; ++i) {
          const VELMPoint2D uv(range.locate(i / 20.0), angles.locate((i * 7 % 21) / 20.0));
          const double v = spun ? Gk_NurbsConic(kPi / 2).mapAngle(uv[1], angles) : uv[1];
          EXPECT_TRUE(Near(net.eval({uv[0], v}).GetCoords(), surface->eval(uv), 1e-9)) << i;
        }
      }
      if (def.isPeriodic()) continue;
      for (const Gk_Domain& past :
           {Gk_Domain(whole.low() - 1, whole.locate(0.5)), Gk_Domain(whole.locate(0.5), whole.high() + 0.1)}) {
        const char* source = spun ? "gk_spunsurface" : "gk_sweptsurface";
        EXPECT_TRUE(Reports(source, [&] { EXPECT_EQ(surface->bspline({past, angles}).uSize(), 0); }));
      }
    }
  }
}

// Over an angle of a few turns, the net runs from end to end of it, in the profile's angle as in the spin; over one of
// many, it holds the arcs of one turn, with a report.
TEST(SpunSurface, ConvertsAFewTurnsAsTheyAreAndManyInOne) {
  const Gk_NurbsConic conic(kPi / 2);
  for (const double sense : {1, -1}) {
    const Gk_SpunSurface3 surface(wrapped(new VELMEllipse3D(kX * 5, kX * 2, kZ), {sense, 0}), kY, kZ, kX, {});
    for (const Gk_Domain& turns :
         {Gk_Domain(0.121, 12.446), Gk_Domain(1e6, 1e6 + 100), Gk_Domain(-2042, 2042), Gk_Domain(0, 6e3)}) {
      SCOPED_TRACE(testing::Message() << sense << " " << turns.low());
      const bool folds = turns.length() > Gk_NurbsConic::kMaxTurns * 2 * kPi;
      // Of many turns in the profile's angle alone, the report is that of the profile's arcs, or of the spin's own
      // folding where the profile's wrapper runs backwards.
      const auto reportsFold = [&](const Gk_Span& span) {
        VELMBSplineNetDef3D net;
        const auto convert = [&] { net = surface.bspline(span); };
        if (folds)
          EXPECT_TRUE(Reports("gk_nurbsconic", convert));
        else
          convert();
        return net;
      };
      reportsFold({turns, {0, 1}});
      const Gk_Span span(turns, turns);
      const VELMBSplineNetDef3D net = reportsFold(span);
      const int points = 4 * static_cast<int>(std::ceil((folds ? 2 * kPi : turns.length()) / (kPi / 2))) + 1;
      EXPECT_EQ(net.uSize(), points);
      EXPECT_EQ(net.vSize(), points);
      const double tol = 1e-9 + 1e-13 * std::abs(turns.low());  // the rounding of the angles
      for (int i = 0; i <= 12; ++i) {
        const VELMPoint2D uv(turns.locate(i / 12.0), turns.locate((i * 5 % 13) / 12.0));
        const VELMPoint2D params(conic.mapAngle(uv[0], turns), conic.mapAngle(uv[1], turns));
        EXPECT_TRUE(Near(net.eval(params).GetCoords(), surface.eval(uv), tol)) << i;
      }
      if (!folds) {
        const Gk_Span own = net.span();
        EXPECT_TRUE(Near(net.eval({own.uDomain().high(), own.vDomain().high()}).GetCoords(),
                         surface.eval({turns.high(), turns.high()}), tol));
      }
    }
  }
}

TEST(ProfileSurfaces, GoThroughTheWrapperAndCopyIt) {
  const Gk_LinMap backwards(-2, 1);
  const auto profile = [&] {
    return wrapped(new VELMBSCurve3D(curveAlongX(2, {{1, 2}, {5, 2}}, {1, 2, 7})), backwards);
  };
  for (Gk_BaseSurface3Handle surface : std::initializer_list<Gk_BaseSurface3*>{
           new Gk_SpunSurface3(profile(), kOrigin, kZ, kX, {}), new Gk_SweptSurface3(profile(), kZ)}) {
    EXPECT_TRUE(surface->uPrincipalRange().isSame({-2, 0}));
    const VELMPoint3D expected = surface->eval({-0.5, 0});
    const VELMBSplineNetDef3D net = surface->bspline({{-2, 0}, {0, 1}});
    EXPECT_TRUE(Near(net.eval({-0.5, net.span().low()[1]}).GetCoords(), expected));

    const Gk_BaseSurface3Handle clone = surface->clone(), visited = surface->Gk_BaseSurface3::clone();
    surface->apply(VELMMorph3D(kY));
    EXPECT_TRUE(Near(surface->eval({-0.5, 0}), expected + kY));
    EXPECT_TRUE(Near(clone->eval({-0.5, 0}), expected));
    EXPECT_TRUE(Near(visited->eval({-0.5, 0}), expected));
  }
}

TEST(ProfileSurfaces, InvertBeyondTheEndsOfTheProfileAndGiveSecondDerivatives) {
  const VELMBaseCurve3DHandle arc = new VELMBSCurve3D(VELMEllipse3D(kX * 5, kX * 2, kZ).bspline({0, 1.5}));
  for (const Gk_BaseSurface3Handle surface : std::initializer_list<Gk_BaseSurface3*>{
           new Gk_SpunSurface3(arc, kOrigin, kZ + kY * 0.2, kX), new Gk_SweptSurface3(arc, kX + kY)})
    for (const double fraction : {-0.02, 1.02}) {
      const VELMPoint2D uv(arc->principalRange().locate(fraction), 1);
      Gk_Flat3 flat(1);
      EXPECT_TRUE(Near(surface->invert(surface->eval(uv), &flat), uv, 1e-9));
      EXPECT_EQ(flat.size(), 3);
    }
}

// The surface goes on beyond the ends of an open profile, and its B-spline form does not.
TEST(ProfileSurfaces, HaveNoBoxBeyondTheEndsOfAnOpenProfile) {
  const VELMBaseCurve3DHandle arc = new VELMBSCurve3D(VELMEllipse3D(kX * 5, kX * 2, kZ).bspline({0, 1.5}));
  const Gk_Domain range = arc->principalRange();
  const Gk_BiLinMap crossed({2, 1}, {-1, 0}, /*cross=*/true);
  for (const Gk_BaseSurface3Handle surface : std::initializer_list<Gk_BaseSurface3*>{
           new Gk_SpunSurface3(arc, kOrigin, kZ + kY * 0.2, kX), new Gk_SweptSurface3(arc, kX + kY)}) {
    const Gk_OffsetSurface3 offset(Gk_Surface3Handle(Gk_Surface3::Create(surface, true, crossed)), 0.5);
    for (const Gk_Domain& u : {range, Gk_Domain(range.locate(0.5), range.locate(1.2))}) {
      const Gk_Span span(u, {0, 1});
      Gk_Span crossedSpan = span;
      crossedSpan.apply(crossed);
      VELMBox3D box, offsetBox;
      const VELMResult result =
          static_cast<const velm::detail::BoxedSurface&>(*surface.get()).GetBoundingBox(span, box);
      const VELMResult offsetResult = offset.GetBoundingBox(crossedSpan, offsetBox);
      const bool covered = u.high() <= range.high();
      EXPECT_EQ(result, covered ? VELMResult::Ok : VELMResult::Failure);
      EXPECT_EQ(offsetResult, result);
      EXPECT_EQ(box.isEmpty(), !covered);
      EXPECT_EQ(offsetBox.isEmpty(), !covered);
      if (!covered) continue;
      const VELMPoint3D point = surface->eval({u.high(), 1});
      for (int c = 0; c < 3; ++c) EXPECT_TRUE(Gk_Domain(box.low()[c], box.high()[c]).isContained(point[c]));
    }
  }
}

TEST(SweptSurface, OwnsACurveAndSharesAWrapper) {
  VELMBaseCurve3DHandle line = new VELMLine3D(kX, kZ * 2);
  const Gk_SweptSurface3 owning(line, kY), sharing(VELMCurve3DHandle(VELMCurve3D::Create(line, nullptr)), kY);
  line->apply(VELMMorph3D(kX));
  EXPECT_TRUE(Near(owning.eval({1, 0}), VELMPoint3D(1, 0, 2)));
  EXPECT_TRUE(Near(sharing.eval({1, 0}), VELMPoint3D(2, 0, 2)));

  const VELMBSplineNetDef3D net = owning.bspline({{0, 1}, {-1, 2}});
  EXPECT_EQ(std::pair(net.uDegree(), net.vDegree()), std::pair(3, 3));
  EXPECT_TRUE(Near(net.eval({1, 0.5}).GetCoords(), VELMPoint3D(1, 0.5, 2)));
}

TEST(SweptSurface, HasNoPeriodForBoundsToWrapAroundWhenItsProfileIsOpen) {
  const VELMCurve3DHandle segment = wrapped(new VELMBSCurve3D(curveAlongX(1, {{0, 1}, {1, 1}}, {0, 10})));
  const Gk_BoundedSurface3 start(new Gk_SweptSurface3(segment, kZ), {{0, 0.2}, {0, 1}});
  EXPECT_TRUE(Near(start.invert({9, 0, 0.5}), VELMPoint2D(0.2, 0.5)));
}

TEST(ProfileSurfaces, RefuseWhatCannotBeDone) {
  const VELMBaseCurve3DHandle line = new VELMLine3D(kX, kZ);
  const auto expectRefusals = [](const char* source, const Gk_BaseSurface3& bare, const Gk_BaseSurface3& sound) {
    EXPECT_TRUE(Reports(source, [&] { EXPECT_TRUE(Near(bare.eval(bare.invert(kX)), kOrigin)); }));
    EXPECT_TRUE(Reports(source, [&] { EXPECT_EQ(bare.bspline({{0, 1}, {0, 1}}).uSize(), 0); }));
    EXPECT_TRUE(bare.clone().IsValid());
    for (const Gk_Span& span : {Gk_Span({}, {0, 1}), Gk_Span({0, 1}, {}), Gk_Span({0, 1}, {0, NAN})})
      EXPECT_FALSE(reportsOf([&] { EXPECT_EQ(sound.bspline(span).uSize(), 0); }).empty());
    for (const double wild : {1e300, double(INFINITY), double(NAN)}) sound.invert({wild, 1, wild});
  };
  expectRefusals("gk_spunsurface", Gk_SpunSurface3(), Gk_SpunSurface3(line, kOrigin, kZ, kX, {0, 1}));
  expectRefusals("gk_sweptsurface", Gk_SweptSurface3(), Gk_SweptSurface3(line, kY));
}

TEST(ProfileSurfaces, Dump) {
  const VELMBaseCurve3DHandle line = new VELMLine3D(kX, kZ);
  const std::string profile = "  Line : \n    RootPoint: (1, 0, 0)\n    Direction: (0, 0, 1)\n";
  EXPECT_EQ(textOf([&](auto& out) { Gk_SpunSurface3Def(line, kOrigin, kY, kX).dump(out); }),
            "Spun Surface\n  Spin Curve: " + profile +
                "  Axis :   Line : \n    RootPoint: (0, 0, 0)\n    Direction: (0, 1, 0)\n");
  EXPECT_EQ(textOf([&](auto& out) { Gk_SweptSurface3(line, kY).dump(out); }),
            "Swept Surface\n  Sweep Curve: " + profile + "  Sweep Direction : (0, 1, 0)");
}

}  // namespace
