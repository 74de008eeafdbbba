// The inversion of offsets of swept, spun and B-spline surfaces: every point of an offset inverts to itself, and a
// point off it to its nearest foot.
#include <velm/geometry.h>

#include <cmath>
#include <random>

#include "support/sample_nets.h"
#include "support/surface_laws.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;

struct Case {
  std::string name;
  Gk_BaseSurface3Handle surface;
  /// Where the points are taken: the whole of a bounded direction, a piece of an unbounded one.
  Gk_Span span;
  /// Parameters at which the surface's pieces meet.
  std::vector<double> uKnots, vKnots;
  double size;
};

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
      cases.push_back(
          {"swept " + form, new Gk_SweptSurface3(profile, VELMPoint3D(2, 3, 8)), {{0, 1}, {0, 1}}, breaks, {}, 10});
      cases.push_back(
          {"spun " + form,
           new Gk_SpunSurface3(profile, VELMPoint3D(0, -4, 0), VELMPoint3D(1, 0, 0.1), VELMPoint3D(0, 1, 0), {}),
           {{0, 1}, {0, 2 * kPi}},
           breaks,
           {},
           15});
    }
  return cases;
}

std::vector<double> breakValues(const Gk_Partition& knots) {
  std::vector<double> values;
  for (const Gk_BreakPt& knot : knots.breaks()) values.push_back(knot.value());
  return values;
}

/// The diagonal of the box of many of the surface's points.
double sizeOver(const Gk_BaseSurface3& surface, const Gk_Span& span) {
  VELMPoint3D low(1e300, 1e300, 1e300), high = low * -1;
  for (const VELMPoint2D& uv : gridOver(span, /*withBorder=*/true)) {
    const VELMPoint3D point = surface.eval(uv);
    for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], point[i]), high[i] = std::max(high[i], point[i]);
  }
  return (high - low).Length();
}

std::vector<Case> netCases() {
  std::vector<Case> cases;
  for (const char* name : {"rational clamped", "unclamped", "periodic unclamped in v"}) {
    const VELMBSplineNetDef3D net = sampleNet(name);
    const Gk_BaseSurface3Handle surface = new Gk_BSSurface3(Gk_BSSurface3Def(net));
    cases.push_back({std::string("net ") + name, surface, net.span(), breakValues(net.uKnots()),
                     breakValues(net.vKnots()), sizeOver(*surface.get(), net.span())});
  }
  return cases;
}

/// Even steps over the range, its ends, and each knot inside it and a hair to either side.
std::vector<double> stepsWithKnots(const Gk_Domain& range, const std::vector<double>& knots, int steps) {
  std::vector<double> values;
  for (int i = 0; i <= steps; ++i) values.push_back(range.locate(static_cast<double>(i) / steps));
  const double hair = 1e-9 * range.length();
  for (const double knot : knots)
    if (range.low() < knot && knot < range.high())
      for (const double near : {knot - hair, knot, knot + hair}) values.push_back(near);
  return values;
}

/// The offset's nearest place to `point` among many, which no inversion can beat.
double nearestOnGrid(const Gk_BaseSurface3& offset, const Gk_Span& span, const VELMPoint3D& point) {
  double nearest = std::numeric_limits<double>::infinity();
  constexpr int kAcross = 160, kAlong = 24;
  for (int i = 0; i <= kAcross; ++i)
    for (int j = 0; j <= kAlong; ++j) {
      const VELMPoint2D uv(span.uDomain().locate(1.0 * i / kAcross), span.vDomain().locate(1.0 * j / kAlong));
      nearest = std::min(nearest, offset.eval(uv).DistanceTo(point));
    }
  return nearest;
}

/// How near a point's foot must come back to it, as a share of the surface's size. Near a fold of the offset, where
/// its tangent plane turns over, a nearby part of it may pass within a few billionths of the size.
constexpr double kOnIt = 1e-8;

void expectInversionLaw(const Case& c, bool withPointsOff) {
  for (const double scale : {1.0, 1e3})
    for (const double share : {0.01, -0.01, 0.03, -0.03}) {
      SCOPED_TRACE(testing::Message() << c.name << ", distance " << share << " of the size, scale " << scale);
      const Gk_BaseSurface3Handle copy = c.surface->clone();
      copy.get()->apply(VELMMorph3D(scale));
      const double size = c.size * scale;
      const Gk_OffsetSurface3 offset(copy, share * size);
      int off = 0;
      for (const double u : stepsWithKnots(c.span.uDomain(), c.uKnots, 12))
        for (const double v : stepsWithKnots(c.span.vDomain(), c.vKnots, 3)) {
          Gk_Flat3 flat(2);
          const VELMPoint3D point = offset.eval({u, v}, &flat);
          ASSERT_LE(offset.eval(offset.invert(point)).DistanceTo(point), kOnIt * size) << u << ", " << v;
          if (!withPointsOff || ++off % 17 != 0) continue;
          const VELMPoint3D lifted = point + flat.normal() * (0.5 * share * size);
          ASSERT_LE(offset.eval(offset.invert(lifted)).DistanceTo(lifted),
                    nearestOnGrid(offset, c.span, lifted) + 1e-9 * size)
              << u << ", " << v;
        }
    }
}

}  // namespace

TEST(OffsetInversion, EveryPointOfAnOffsetOfASweptOrSpunProfileInvertsToItself) {
  for (const Case& c : profileCases()) expectInversionLaw(c, /*withPointsOff=*/true);
}

TEST(OffsetInversion, EveryPointOfAnOffsetOfANetInvertsToItself) {
  for (const Case& c : netCases()) expectInversionLaw(c, /*withPointsOff=*/true);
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

/// Runs `check` on the offsets at each of `distances` (in the profile's size) of a sweep and a spin of `profile`, at
/// scales 1 and 1e3, with the scale.
template <class Check>
void forOffsetsOf(const VELMBaseCurve3DHandle& profile, std::initializer_list<double> distances, Check check) {
  const Gk_BaseSurface3Handle surfaces[] = {
      new Gk_SweptSurface3(profile, VELMPoint3D(0.5, 0, 3)),
      new Gk_SpunSurface3(profile, VELMPoint3D(0, -3, 0), VELMPoint3D(1, 0, 0), VELMPoint3D(0, 1, 0), {})};
  for (const Gk_BaseSurface3Handle& surface : surfaces)
    for (const double distance : distances)
      for (const double scale : {1.0, 1e3}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(surface->GetGkSurfaceType3()) << ", distance " << distance
                                        << ", scale " << scale);
        const Gk_BaseSurface3Handle copy = surface->clone();
        copy.get()->apply(VELMMorph3D(scale));
        check(Gk_OffsetSurface3(copy, distance * scale), scale);
      }
}

}  // namespace

// A profile that turns back for a moment around a knot, as real ones do where many knots meet: for that moment its
// normal, and with it the offset, is on the other side, on a piece far narrower than the grid of starts.
TEST(OffsetInversion, APieceThatTurnsOverAtAKnotInvertsToItself) {
  // Straight from the fourth to the seventh point, with one short step back.
  const VELMBaseCurve3DHandle profile = quadraticProfile(
      {0, 0, 0, 0.1, 0.2, 0.3, 0.45, 0.6, 0.7, 0.8, 0.9, 1, 1, 1}, {0, 1, 2, 3, 4, 3.98, 5, 6, 7, 8, 9},
      {0.5, -0.3, 0.4, 0, 0, 0, 0, 0.4, -0.2, 0.3, 0}, {1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1});
  forOffsetsOf(profile, {0.09, -0.09, 0.27, -0.27}, [](const Gk_OffsetSurface3& offset, double scale) {
    // The piece that turns over lies within 0.003 of the knot at 0.45.
    for (int i = 0; i <= 20; ++i)
      for (const double v : {0.0, 2.0}) {
        const VELMPoint3D point = offset.eval({0.445 + 0.01 * i / 20, v});
        ASSERT_LE(offset.eval(offset.invert(point)).DistanceTo(point), 1e-9 * scale) << 0.445 + 0.01 * i / 20;
      }
  });
}

// A weight far above the others gives the profile a sharp bend, around which the offset runs many times as fast as
// the profile: the dip of a point's distance there is far narrower than the grid of starts.
TEST(OffsetInversion, APointWhereTheOffsetRunsFastAroundASharpBendInvertsToItself) {
  const VELMBaseCurve3DHandle profile =
      quadraticProfile({0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                       {0, 0.3, -0.2, 0.1, 0, 2, 0, 0.2, -0.1, 0.3, 0}, {1, 1, 1, 1, 1, 30, 1, 1, 1, 1, 1});
  forOffsetsOf(profile, {0.1, -0.1, 0.3, -0.3}, [](const Gk_OffsetSurface3& offset, double scale) {
    for (int i = 0; i <= 100; ++i) {
      const VELMPoint2D uv(0.35 + 0.3 * i / 100, 0.5);
      const VELMPoint3D point = offset.eval(uv);
      ASSERT_LE(offset.eval(offset.invert(point)).DistanceTo(point), 1e-9 * scale) << uv[0];
    }
  });
}

// Past its centres of curvature, the offset of this rational quartic turns back on itself over a stretch narrower than
// a step of the grid of starts, so that the offset there runs against the profile.
TEST(OffsetInversion, APointOnAPieceThatRunsBackBetweenTwoStepsInvertsToItself) {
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
  const VELMBaseCurve3DHandle profile =
      new VELMBSCurve3D(VELMBSplineDef3D(4, static_cast<int>(weights.size()), coords.data(),
                                         static_cast<int>(knots.size()), knots.data(), weights.data(), false));
  for (const double scale : {1.0, 1e3}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    const Gk_BaseSurface3Handle swept = new Gk_SweptSurface3(profile, VELMPoint3D(2, 3, 8));
    swept.get()->apply(VELMMorph3D(scale));
    const Gk_OffsetSurface3 offset(swept, -0.3 * scale);
    for (int i = 0; i <= 30; ++i) {
      const VELMPoint3D point = offset.eval({0.72 + 0.03 * i / 30, 0.5});
      ASSERT_LE(offset.eval(offset.invert(point)).DistanceTo(point), 1e-9 * scale) << 0.72 + 0.03 * i / 30;
    }
  }
}
