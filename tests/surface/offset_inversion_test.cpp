// The inversion of offsets: every point of an offset inverts to itself, and a point off it gets a foot no farther than
// a brute-force search finds, over offsets of swept, spun, B-spline and analytic surfaces, through folds, at any scale.
#include <velm/geometry.h>

#include <cmath>
#include <random>

#include "support/brute_distance.h"
#include "support/sample_nets.h"
#include "support/surface_laws.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
const Gk_Domain kTurn(0, 2 * kPi);
const VELMPoint3D kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

/// How near an inversion comes to the nearest foot: a share of the offset's size, and the rounding of a point's
/// coordinates far from the origin.
constexpr double kSizeShare = 1e-9;
constexpr double kRoundingShare = 1e-13;

struct Case {
  Case(std::string name, Gk_BaseSurface3Handle surface, const Gk_Span& span, std::vector<double> uKnots = {},
       std::vector<double> vKnots = {})
      : name(std::move(name)),
        surface(std::move(surface)),
        span(span),
        uKnots(std::move(uKnots)),
        vKnots(std::move(vKnots)) {}

  std::string name;
  Gk_BaseSurface3Handle surface;
  /// Where the points are taken, and where the brute force looks.
  Gk_Span span;
  /// Parameters at which the surface's pieces meet, where the points crowd.
  std::vector<double> uKnots, vKnots;
  /// The offsets' distances, as shares of the surface's size.
  std::vector<double> shares = {0.01, -0.01, 0.03, -0.03};
};

/// The brute force of these tests: a grid of 40 steps, its three nearest places followed for 80 moves at most, each
/// ending with the plain Newton's method of every surface.
double bruteDistance(const Gk_BaseSurface3& offset, const Gk_Span& span, const VELMPoint3D& point) {
  return bruteSurfaceDistance(offset, span, point, {.steps = 40, .starts = 3, .mostMoves = 80, .newton = true});
}

/// Even steps over the range, and each knot inside it and a hair to either side.
std::vector<double> stepsWithKnots(const Gk_Domain& range, const std::vector<double>& knots, int steps) {
  std::vector<double> values;
  for (int i = 0; i <= steps; ++i) values.push_back(range.locate((i + 0.37) / (steps + 0.74)));
  const double hair = 1e-9 * range.length();
  for (const double knot : knots)
    if (range.low() < knot && knot < range.high())
      for (const double near : {knot - hair, knot, knot + hair}) values.push_back(near);
  return values;
}

double tolerance(double size, const VELMPoint3D& point) { return kSizeShare * size + kRoundingShare * point.Length(); }

/// The laws, on the offsets of `c` at its shares of its size: points of it invert to themselves; points off it along
/// the normal, beyond it and between it and the reference, get a foot no farther than brute force. Each offset is
/// taken at one of the scales 1e-3, 1 and 1e4, or else moved to `far` from the origin, and then only points on it
/// are tried.
void expectInversionLaws(const Case& c, int index, const VELMPoint3D& far = {}) {
  constexpr double kScales[] = {1e-3, 1, 1e4};
  const double size = sizeOver(*c.surface, c.span);
  const bool shift = far.Length() > 0;
  for (std::size_t k = 0; k < c.shares.size(); ++k) {
    const double scale = shift ? 1 : kScales[(index + k) % 3];
    SCOPED_TRACE(testing::Message() << c.name << ", distance " << c.shares[k] << " of the size, scale " << scale);
    const Gk_BaseSurface3Handle copy = c.surface->clone();
    copy.get()->apply(VELMMorph3D(scale));
    if (shift) copy.get()->apply(VELMMorph3D(far));
    const Gk_OffsetSurface3 offset(copy, c.shares[k] * size * scale);
    const double scaledSize = sizeOver(offset, c.span);
    int count = 0;
    for (const double u : stepsWithKnots(c.span.uDomain(), c.uKnots, 9))
      for (const double v : stepsWithKnots(c.span.vDomain(), c.vKnots, 3)) {
        Gk_Flat3 flat(2);
        const VELMPoint3D point = offset.eval({u, v}, &flat);
        ASSERT_LE(offset.eval(offset.invert(point)).DistanceTo(point), tolerance(scaledSize, point)) << u << ", " << v;
        if (shift || ++count % 11 != 0) continue;
        for (const double lift : {0.5, -0.5}) {
          const VELMPoint3D off = point + flat.normal() * (lift * c.shares[k] * size * scale);
          ASSERT_LE(offset.eval(offset.invert(off)).DistanceTo(off),
                    bruteDistance(offset, c.span, off) + tolerance(scaledSize, off))
              << u << ", " << v << ", lifted " << lift;
        }
      }
  }
}

/// A clamped profile of about size 10 along x, of `degree`, with uneven interior knots, some of them multiple.
VELMBSplineDef3D randomProfile(std::mt19937& random, int degree, bool rational, std::vector<double>& breaks) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int spans = 2 + static_cast<int>(unit(random) * 4);
  std::vector<double> knots(degree + 1, 0);
  breaks.clear();
  for (int k = 1; k < spans; ++k) {
    const double at = (k + 0.6 * (unit(random) - 0.5)) / spans;
    breaks.push_back(at);
    // At most degree - 1, so that the profile keeps its tangent.
    const int multiplicity = degree > 2 && unit(random) < 0.3 ? degree - 1 : 1;
    knots.insert(knots.end(), multiplicity, at);
  }
  knots.insert(knots.end(), degree + 1, 1);
  const int count = static_cast<int>(knots.size()) - degree - 1;
  std::vector<double> coords, weights;
  for (int i = 0; i < count; ++i) {
    coords.push_back(10.0 * (i + 0.4 * (unit(random) - 0.5)) / (count - 1));
    coords.push_back(3 * (unit(random) - 0.5));
    coords.push_back(unit(random) - 0.5);
    weights.push_back(rational ? std::exp(3 * (unit(random) - 0.5)) : 1.0);
  }
  return {degree, count, coords.data(), static_cast<int>(knots.size()), knots.data(), weights.data(), false};
}

/// Swept along a skewed direction, and spun about an axis beside the profile, for every degree and both forms.
std::vector<Case> profileCases() {
  std::mt19937 random(1515);
  std::vector<Case> cases;
  for (int degree = 2; degree <= 5; ++degree)
    for (const bool rational : {false, true}) {
      std::vector<double> breaks;
      const VELMBaseCurve3DHandle profile = new VELMBSCurve3D(randomProfile(random, degree, rational, breaks));
      const std::string form = "degree " + std::to_string(degree) + (rational ? " rational" : "");
      cases.push_back({"swept " + form, new Gk_SweptSurface3(profile, VELMPoint3D(2, 3, 8)), {{0, 1}, {0, 1}}, breaks});
      cases.push_back(
          {"spun " + form,
           new Gk_SpunSurface3(profile, VELMPoint3D(0, -4, 0), VELMPoint3D(1, 0, 0.1), VELMPoint3D(0, 1, 0), {}),
           {{0, 1}, kTurn},
           breaks});
    }
  return cases;
}

std::vector<double> breakValues(const Gk_Partition& knots) {
  std::vector<double> values;
  for (const Gk_BreakPt& knot : knots.breaks()) values.push_back(knot.value());
  return values;
}

/// A net of degree 4 by 2 whose knot at u = 0.5 leaves it only C1 there, so that its curvature jumps along that line.
Gk_BSSurface3Def netWithACurvatureJump(unsigned seed = 7) {
  const double uBreaks[] = {0, 0.5, 1}, vBreaks[] = {0, 0.4, 1};
  const int uMults[] = {4, 3, 4}, vMults[] = {2, 1, 2};
  const Gk_Partition u(4, uBreaks, 3, uMults, 3, false, Gk_Def::FuzzKnot), v(2, vBreaks, 3, vMults, 3, false, 1e-10);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  VELMPolynetWeightPoint3D net(8, 4);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) net[i][j] = {{1.25 * i + 0.3 * j, 3.0 * j, 2 * unit(random)}, 1, true};
  return {u, v, net, false, false};
}

std::vector<Case> netCases() {
  std::vector<Case> cases;
  for (const char* name : {"rational clamped", "unclamped", "periodic unclamped in v"}) {
    const VELMBSplineNetDef3D net = sampleNet(name);
    cases.push_back({std::string("net ") + name, new Gk_BSSurface3(Gk_BSSurface3Def(net)), net.span(),
                     breakValues(net.uKnots()), breakValues(net.vKnots())});
  }
  const Gk_BSSurface3Def jump = netWithACurvatureJump();
  cases.push_back({"net of degree (4, 2) with a C1 knot line", new Gk_BSSurface3(jump), jump.defSpan(), {0.5}, {0.4}});
  return cases;
}

/// Analytic surfaces of size about 10, over spans that hold their poles, the cone's apex and the places where a torus
/// crosses its axis.
std::vector<Case> analyticCases() {
  const VELMPoint3D centre(1, -2, 0.5);
  const VELMEllipseDef3D circle(centre, kX * 3, kY * 3);
  return {
      {"plane", new Gk_Plane3(centre, VELMPoint3D(2, 0, 1), VELMPoint3D(1, 3, -1)), {{-1, 2}, {0.5, 3}}},
      {"cylinder", new Gk_Cone3(circle, 1, 0, 1, true), {{-4, 4}, kTurn}},
      {"cone, both halves", new Gk_Cone3(circle, 0.8, 0.6, 2, false), {{-5, 1}, kTurn}, {-2.5}},
      {"sphere", new Gk_Ellipsoid3(centre, kX * 4, kY * 4, kZ * 4), {kTurn, {-kPi / 2, kPi / 2}}},
      {"ellipsoid",
       new Gk_Ellipsoid3(centre, VELMPoint3D(4, 1, 0), VELMPoint3D(-0.5, 2, 0), kZ * 3),
       {kTurn, {-kPi / 2, kPi / 2}}},
      {"torus", new Gk_Torus3(circle, 1.2, false), {kTurn, kTurn}},
      {"apple, which crosses its axis", new Gk_Torus3(circle, 4, true), {kTurn, kTurn}},
      {"lemon, which crosses its axis", new Gk_Torus3(circle, 4, false), {kTurn, kTurn}},
  };
}

}  // namespace

TEST(OffsetInversion, FindsTheNearestFootOnOffsetsOfSweptAndSpunProfiles) {
  const std::vector<Case> cases = profileCases();
  for (std::size_t k = 0; k < cases.size(); ++k) expectInversionLaws(cases[k], static_cast<int>(k));
}

TEST(OffsetInversion, FindsTheNearestFootOnOffsetsOfNets) {
  const std::vector<Case> cases = netCases();
  for (std::size_t k = 0; k < cases.size(); ++k) expectInversionLaws(cases[k], static_cast<int>(k));
}

TEST(OffsetInversion, FindsTheNearestFootOnOffsetsOfAnalyticSurfaces) {
  const std::vector<Case> cases = analyticCases();
  for (std::size_t k = 0; k < cases.size(); ++k) expectInversionLaws(cases[k], static_cast<int>(k));
}

// Far from the origin, the rounding of the point's coordinates outweighs a share of a small surface's size.
TEST(OffsetInversion, FindsTheFootOfAPointOnASmallOffsetFarFromTheOrigin) {
  std::vector<Case> cases = profileCases();
  cases.erase(cases.begin() + 4, cases.end());
  for (const double far : {1e5, 1e6})
    for (Case c : cases) {
      c.surface = c.surface->clone();
      c.surface.get()->apply(VELMMorph3D(3e-3 / sizeOver(*c.surface, c.span)));
      expectInversionLaws(c, 0, VELMPoint3D(0.6, -0.7, 0.4) * far);
    }
}

namespace {

/// A quadratic profile in the xy plane through control points at `xs`, `ys` with `weights`, over `knots`.
VELMBaseCurve3DHandle quadraticProfile(const std::vector<double>& knots, const std::vector<double>& xs,
                                       const std::vector<double>& ys, const std::vector<double>& weights) {
  std::vector<double> coords;
  for (std::size_t i = 0; i < xs.size(); ++i) coords.insert(coords.end(), {xs[i], ys[i], 0});
  return new VELMBSCurve3D(VELMBSplineDef3D(2, static_cast<int>(xs.size()), coords.data(),
                                            static_cast<int>(knots.size()), knots.data(), weights.data(), false));
}

/// A rational quartic past whose centres of curvature the offset turns back on itself over a short stretch.
VELMBaseCurve3DHandle quarticThatFolds() {
  const std::vector<double> knots = {
      0, 0, 0, 0, 0, 0.28139367070625138, 0.70111836432024377, 0.70111836432024377, 0.70111836432024377, 1, 1, 1, 1, 1};
  const std::vector<double> coords = {
      0.011082180277825537, -0.86312430166307308, 0.37390490303995039,  1.1722704402527404,   -0.26814167265496242,
      0.2881663897998048,   2.6104791434276025,   0.75740753340692513,  -0.16522777882296052, 3.7425962992780955,
      0.23321760644389045,  -0.47693366029226147, 5.0885678510625425,   1.4102326027303476,   0.43973784005439398,
      6.4256479929443353,   0.35326440923620162,  0.16607180461942406,  7.4430918263693311,   1.0256045758917129,
      0.31816835564664137,  8.790101368725411,    -0.19186491109150255, 0.35751315718675092,  9.8322863817489718,
      -0.54674585998550618, 0.46716172092085795};
  const std::vector<double> weights = {0.59162864010521865, 1.0252354478225689,  0.42391648722429554,
                                       0.2768650395724831,  0.49179824553178464, 2.7717233508677848,
                                       0.32493649086614973, 0.49548377532625526, 0.33927781093617698};
  return new VELMBSCurve3D(VELMBSplineDef3D(4, static_cast<int>(weights.size()), coords.data(),
                                            static_cast<int>(knots.size()), knots.data(), weights.data(), false));
}

}  // namespace

// Profiles on which the offset changes faster than any fixed set of starts can follow: one that turns back for a
// moment around a knot, as real ones do where many knots meet, so that the offset is on the other side over a piece
// far narrower than the rest; one with a weight far above the others, around whose sharp bend the offset runs many
// times as fast as the profile; and one past whose centres of curvature the offset runs back against it. The points
// crowd on the stretch where that happens.
TEST(OffsetInversion, FindsTheNearestFootWhereTheOffsetTurnsFastOrFolds) {
  const VELMBaseCurve3DHandle turnsBack = quadraticProfile(
      {0, 0, 0, 0.1, 0.2, 0.3, 0.45, 0.6, 0.7, 0.8, 0.9, 1, 1, 1}, {0, 1, 2, 3, 4, 3.98, 5, 6, 7, 8, 9},
      {0.5, -0.3, 0.4, 0, 0, 0, 0, 0.4, -0.2, 0.3, 0}, {1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1});
  const VELMBaseCurve3DHandle sharpBend =
      quadraticProfile({0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                       {0, 0.3, -0.2, 0.1, 0, 2, 0, 0.2, -0.1, 0.3, 0}, {1, 1, 1, 1, 1, 30, 1, 1, 1, 1, 1});
  const struct {
    const char* name;
    VELMBaseCurve3DHandle profile;
    Gk_Domain stretch;
    std::vector<double> shares;
  } profiles[] = {
      {"turns back at a knot", turnsBack, {0.445, 0.455}, {0.009, -0.009, 0.027, -0.027}},
      {"sharp bend", sharpBend, {0.35, 0.65}, {0.01, -0.01, 0.03, -0.03}},
      {"folds", quarticThatFolds(), {0.72, 0.75}, {-0.03}},
  };
  int index = 0;
  for (const auto& [name, profile, stretch, shares] : profiles) {
    const Gk_BaseSurface3Handle surfaces[] = {
        new Gk_SweptSurface3(profile, VELMPoint3D(0.5, 0, 3)),
        new Gk_SpunSurface3(profile, VELMPoint3D(0, -3, 0), VELMPoint3D(1, 0, 0), VELMPoint3D(0, 1, 0), {})};
    for (const Gk_BaseSurface3Handle& surface : surfaces) {
      const Gk_Domain across = surface->GetGkSurfaceType3() == Gk_SurfaceType3::Swept ? Gk_Domain(0, 1) : kTurn;
      Case c{std::string(name) + (&surface == surfaces ? ", swept" : ", spun"), surface, {stretch, across}};
      c.shares = shares;
      expectInversionLaws(c, index++);
    }
  }
}

// The foot of a point beyond the end of a spun profile is at that end, or nearer: never on the profile's extension.
TEST(OffsetInversion, KeepsTheFootWithinTheEndsOfASpunProfile) {
  const VELMBaseCurve3DHandle profile =
      quadraticProfile({0, 0, 0, 0.5, 1, 1, 1}, {0, 1.5, 3, 4}, {1, 1.6, 1.4, 0.5}, {1, 1, 1, 1});
  const Gk_BaseSurface3Handle spun =
      new Gk_SpunSurface3(profile, VELMPoint3D(), VELMPoint3D(1, 0, 0), VELMPoint3D(0, 1, 0), {});
  const Gk_Span span({0, 1}, kTurn);
  const double size = sizeOver(*spun, span);
  for (const double share : {0.01, -0.03}) {
    const Gk_OffsetSurface3 offset(spun, share * size);
    for (const double beyond : {0.3, 0.6})
      for (const double angle : {0.0, 1.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << share << ", " << beyond << ", " << angle);
        const VELMPoint3D point(4 + beyond * size, 0.3 * size * std::cos(angle), 0.3 * size * std::sin(angle));
        const VELMPoint2D uv = offset.invert(point);
        EXPECT_TRUE(span.uDomain().isContained(uv[0], 1e-12)) << uv[0];
        EXPECT_LE(offset.eval(uv).DistanceTo(point), bruteDistance(offset, span, point) + tolerance(size, point));
      }
  }
}

// Where the curvature of a net jumps along a knot line, the offset has a crease there, and the nearest foot of many a
// point off it lies on the crease itself.
TEST(OffsetInversion, FindsAFootOnTheCreaseAlongAKnotLineOfANet) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const Gk_BaseSurface3Handle net = new Gk_BSSurface3(netWithACurvatureJump(seed));
    const Gk_Span span({0, 1}, {0, 1});
    const double size = sizeOver(*net, span);
    for (const double share : {0.03, -0.03, 0.1, -0.1})
      for (const double v : {0.23, 0.61, 0.87})
        for (const double angle : {-1.2, 1.2})
          for (const double lift : {0.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << seed << ": " << share << ", " << v << ", " << angle << ", " << lift);
            const Gk_OffsetSurface3 offset(net, share * size);
            Gk_Flat3 flat(2);
            const VELMPoint3D on = offset.eval({0.5, v}, &flat);
            const VELMPoint3D across = (flat.uDeriv() - flat.normal() * (flat.uDeriv() * flat.normal())).Normalize();
            const VELMPoint3D point =
                on + (flat.normal() * std::cos(angle) + across * std::sin(angle)) * (lift * share * size);
            EXPECT_LE(offset.eval(offset.invert(point)).DistanceTo(point),
                      bruteDistance(offset, span, point) + tolerance(size, point));
          }
  }
}

// Both halves of a cone, on either side of its apex, have an offset, and the one just across the apex may be the
// nearer to a point about a size away.
TEST(OffsetInversion, FindsTheFootAcrossTheApexOfACone) {
  const VELMEllipseDef3D circle(VELMPoint3D(1, -2, 0.5), kX * 3, kY * 3);
  const Gk_BaseSurface3Handle cone = new Gk_Cone3(circle, 0.8, 0.6, 2, false);
  const Gk_Span span({-6, 1}, kTurn);
  const double size = sizeOver(*cone, span);
  const VELMPoint3D apex = cone->eval({-2.5, 0});
  for (const double share : {0.03, -0.03, 0.1, -0.1}) {
    const Gk_OffsetSurface3 offset(cone, share * size);
    for (const double polar : {0.3, 1.3, 1.5, 1.7, 1.9, 2.8})
      for (const double azimuth : {0.0, 2.0, 4.0})
        for (const double far : {0.5, 1.0}) {
          SCOPED_TRACE(testing::Message() << share << ", " << polar << ", " << azimuth << ", " << far);
          const VELMPoint3D direction(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                                      std::cos(polar));
          const VELMPoint3D point = apex + direction * (far * size);
          EXPECT_LE(offset.eval(offset.invert(point)).DistanceTo(point),
                    bruteDistance(offset, span, point) + tolerance(size, point));
        }
  }
}

// A bounded reference inverts a point beyond its bounds to its side, which is not the nearest place of its offset; an
// ellipsoid to a place nearby. Neither gives a bound below which the offset cannot come, so the search takes over.
TEST(OffsetInversion, FindsTheNearestFootOverReferencesWhoseOwnFootIsOnlyNearby) {
  const Gk_Span bounds({0, 2}, {-1, 3}), globe(kTurn, {-kPi / 2, kPi / 2});
  const struct {
    const char* name;
    Gk_BaseSurface3Handle surface;
    Gk_Span span;
  } cases[] = {
      {"bounded plane", new Gk_BoundedSurface3(new Gk_Plane3({1, 2, 3}, {2, 0, 1}, {1, 3, -1}), bounds), bounds},
      {"long ellipsoid", new Gk_Ellipsoid3({}, kX * 8, kY, kZ * 2), globe},
  };
  std::mt19937 random(8);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const auto& [name, surface, span] : cases)
    for (const double distance : {0.5, -0.5, -1.5}) {
      const Gk_OffsetSurface3 offset(surface, distance);
      const double size = sizeOver(offset, span);
      for (int k = 0; k < 40; ++k) {
        const VELMPoint3D point = VELMPoint3D(9 * unit(random), 3 * unit(random), 4 * unit(random));
        SCOPED_TRACE(testing::Message() << name << ", " << distance << ", " << point[0] << " " << point[1] << " "
                                        << point[2]);
        EXPECT_LE(offset.eval(offset.invert(point)).DistanceTo(point),
                  bruteDistance(offset, span, point) + tolerance(size, point));
      }
    }
}

// From the centre of a sphere, or the axis of a cylinder, the whole of an offset away from it is equally near, and no
// search can rule out any part of it: the work runs out, and the answer is a foot found so far, which is as near as
// any.
TEST(OffsetInversion, ReportsWhereItsWorkRunsOutAndGivesTheNearestFootFound) {
  const VELMPoint3D centre(1, -2, 0.5);
  const struct {
    Gk_BaseSurface3Handle surface;
    VELMPoint3D point;
    double distance;
  } cases[] = {
      {new Gk_Ellipsoid3(centre, kX * 4, kY * 4, kZ * 4), centre, 4.3},
      {new Gk_Cone3(VELMEllipseDef3D(centre, kX * 3, kY * 3), 1, 0, 1, true), centre + kZ * 2, 3.3},
  };
  for (const auto& c : cases) {
    const Gk_OffsetSurface3 offset(c.surface, 0.3);
    EXPECT_TRUE(Reports("gk_offsetsurface", [&] {
      EXPECT_NEAR(offset.eval(offset.invert(c.point)).DistanceTo(c.point), c.distance, 1e-12);
    }));
  }
}
