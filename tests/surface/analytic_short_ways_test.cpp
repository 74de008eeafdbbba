// The analytic surfaces, and the surfaces that turn or sweep a line or an ellipse, evaluate a point, or a point with
// its tangents, and invert the common shapes by short ways of their own. These tests hold the short ways to the general
// ones, and inversion to a brute-force search, over a family of frames: turned, left-handed, with axes that are not at
// right angles, far from the origin, at scales 1e-3 and 1e4.
#include <velm/geometry.h>

#include "support/surface_laws.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
const Gk_Domain kTurn(-kPi, kPi);

struct Frame {
  std::string name;
  VELMPoint3D center, x, y, z;  ///< x and y of one length, and z a unit vector; not always at right angles
  double size = 1;
  bool isSquare = true;  ///< whether the axes are at right angles, so that a circle's base stays one

  /// A bound on the rounding of a position in the frame.
  double rounding() const { return 1e-14 * (center.Length() + 10 * size); }
};

std::vector<Frame> frames() {
  const VELMMorph3D turn(VELMPoint3D(1, -2, 0.5), 0.7);
  const VELMPoint3D x = turn.mapDirection({1, 0, 0}), y = turn.mapDirection({0, 1, 0});
  const VELMPoint3D z = turn.mapDirection({0, 0, 1});
  const VELMPoint3D far(3e3, -2e3, 1e3);
  return {
      {"upright", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"turned", {1, 2, 3}, x, y, z},
      {"left-handed", {1, 2, 3}, y, x, z},
      {"skewed", {-4, 1, 2}, x, (y + x * 0.3).Normalize(), z, 1, false},
      {"far out", far, x, y, z},
      {"tiny", {1e-3, 0, 2e-3}, x * 1e-3, y * 1e-3, z, 1e-3},
      {"huge", far * 10, x * 1e4, y * 1e4, z, 1e4},
  };
}

struct Shape {
  std::string name;
  Gk_BaseSurface3Handle surface;
  Gk_Span span;           ///< where points are made
  Gk_Span searched;       ///< where the brute-force search looks for their feet
  bool findsFeet = true;  ///< false where inversion is documented to give a place nearby
};

std::vector<Shape> shapesIn(const Frame& f) {
  const double s = f.size;
  const VELMPoint3D normal = f.x.VectorProduct(f.y).Normalize();
  const VELMEllipseDef3D circle(f.center, f.x * 3, f.y * 3), ellipse(f.center, f.x * 5, f.y * 2);
  const Gk_Span rulings({-2, 3}, kTurn), bothNappes({-6, 3}, kTurn), turns(kTurn, kTurn);
  const auto spin = [&](const VELMPoint3D& center, const VELMPoint3D& major, const VELMPoint3D& minor) {
    return new Gk_SpunSurface3(VELMBaseCurve3DHandle(new VELMEllipse3D(f.center + center, major, minor)), f.center,
                               f.z * 2, f.x);
  };
  const auto sweep = [&](const VELMEllipseDef3D& profile, const VELMPoint3D& direction) {
    return new Gk_SweptSurface3(VELMBaseCurve3DHandle(new VELMEllipse3D(profile)), direction);
  };
  const auto spunThroughMap = [&](const Gk_Domain& inUse) {
    const Gk_LinMap map(-2, 1);
    const VELMCurve3DHandle profile =
        VELMCurve3D::Create(new VELMEllipse3D(f.center + f.x * 2, f.x * 3, f.z * 2), &map);
    return new Gk_SpunSurface3(profile, f.center, f.z, f.x, inUse);
  };
  const auto sweptThroughMap = [&] {
    const Gk_LinMap map(0.5, 0.25);
    return new Gk_SweptSurface3(VELMCurve3DHandle(VELMCurve3D::Create(new VELMEllipse3D(circle), &map)), normal * s);
  };
  const auto spinLine = [&](const VELMPoint3D& root, const VELMPoint3D& direction, const Gk_Domain& inUse) {
    const VELMCurve3DHandle profile = VELMCurve3D::Create(new VELMLine3D(f.center + root, direction), nullptr);
    return new Gk_SpunSurface3(profile, f.center, f.z, f.x, inUse);
  };
  const auto sweepLine = [&](const VELMPoint3D& direction, const Gk_LinMap* map) {
    const VELMCurve3DHandle profile = VELMCurve3D::Create(new VELMLine3D(f.center + f.x, direction), map);
    return new Gk_SweptSurface3(profile, (normal + f.x * 0.5) * s);
  };
  const Gk_LinMap reversing(-0.5, 2);
  // A ruling of the cone meets the axis at u = -2.5.
  return {
      {"plane", new Gk_Plane3(f.center, f.x * 2, f.y * 3 + f.x), {{-1, 2}, {-2, 1}}, {{-3, 4}, {-4, 3}}},
      {"cylinder", new Gk_Cone3(circle, 1, 0, 2 * s, true), rulings, {{-4, 5}, kTurn}},
      {"cone", new Gk_Cone3(circle, 0.8, 0.6, 2 * s, false), bothNappes, {{-9, 5}, kTurn}},
      {"elliptic cone", new Gk_Cone3(ellipse, 0.8, 0.6, s, false), rulings, {{-9, 6}, kTurn}, false},
      {"sphere",
       new Gk_Ellipsoid3(f.center, f.x * 4, f.y * 4, normal * 4 * s),
       {kTurn, {-1.4, 1.4}},
       {kTurn, {-kPi / 2, kPi / 2}}},
      {"ellipsoid", new Gk_Ellipsoid3(f.center, f.x * 5, f.y * 2, f.z * 3 * s), {kTurn, {-1.4, 1.4}}, {}, false},
      {"torus", new Gk_Torus3(f.center, f.z, f.x * 5, 1.5 * s, false), turns, turns},
      {"lemon", new Gk_Torus3(f.center, f.z, f.x * 2, 3 * s, false), turns, turns},
      {"apple", new Gk_Torus3(f.center, f.z, f.x * 2, 3 * s, true), turns, turns},
      {"torus about an ellipse", new Gk_Torus3(ellipse, 1.5 * s, false), turns, {}, false},
      {"spun circle", spin(f.x * 6, f.x * 2, f.z * 2), turns, turns},
      {"spun ellipse across the axis", spin(f.x, f.x * 3, f.z * 2), turns, turns},
      {"spun ellipse out of the axis's plane", spin(f.x * 5, f.x * 2, (f.z + f.y) * 1.5), turns, turns},
      {"swept circle", sweep(circle, normal * 2 * s), {kTurn, {-1, 2}}, {kTurn, {-4, 5}}},
      {"swept ellipse", sweep(ellipse, normal * -s), {kTurn, {-1, 2}}, {kTurn, {-5, 4}}},
      {"swept ellipse askew", sweep(ellipse, (normal + f.x * 0.5) * s), {kTurn, {-1, 2}}, {kTurn, {-5, 4}}},
      // The profile's wrapper takes u to the angle 1 - 2u, and a part of it is in use.
      {"spun ellipse through a map", spunThroughMap({-2.8, 0.4}), {{-2.6, 0.45}, kTurn}, {{-2.65, 0.5}, kTurn}},
      {"spun ellipse through a map, in part", spunThroughMap({-1, 0.3}), {{-2.6, 0.45}, kTurn}, {{-2.65, 0.5}, kTurn}},
      {"swept circle through a map", sweptThroughMap(), {{0, 12}, {-1, 2}}, {{-0.5, 12.1}, {-4, 5}}},
      // Lines count multiples of their direction; the first two cross the axis at u = 1.
      {"spun line across the axis", spinLine(f.x * 2, f.x * -2 + f.z * 3, {}), {{-1, 3}, kTurn}, {{-5, 7}, kTurn}},
      {"spun line across the axis, in part",
       spinLine(f.x * 2, f.x * -2 + f.z * 3, {0, 0.5}),
       {{-1, 3}, kTurn},
       {{-5, 7}, kTurn}},
      {"spun line along the axis", spinLine(f.x * 3, f.z * 2, {}), {{-1, 3}, kTurn}, {{-3, 5}, kTurn}},
      {"spun line askew", spinLine(f.x * 3, f.y + f.z, {}), {{-1, 3}, kTurn}, {{-6, 8}, kTurn}},
      // The wrapper of a line counts multiples of its direction, unless it is given a map.
      {"swept line", sweepLine(f.x * 2 + f.y, nullptr), {{-1, 3}, {-1, 2}}, {{-4, 6}, {-4, 5}}},
      {"swept line through a reversing map", sweepLine(f.y * 3, &reversing), {{-2, 8}, {-1, 2}}, {{-8, 14}, {-4, 5}}},
  };
}

/// The least distance from `point` to the surface over `span`: a grid, and Newton's method from its best pair.
double leastDistance(const Gk_BaseSurface3& surface, const VELMPoint3D& point, const Gk_Span& span) {
  constexpr int kSteps = 120;
  VELMPoint2D best;
  double least = INFINITY;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j) {
      const VELMPoint2D uv(span.uDomain().locate(1.0 * i / kSteps), span.vDomain().locate(1.0 * j / kSteps));
      if (const double d = surface.eval(uv).DistanceTo(point); d < least) {
        least = d;
        best = uv;
      }
    }
  const VELMPoint2D refined = surface.invertNewton(point, nullptr, best);
  return std::min(least, surface.eval(refined).DistanceTo(point));
}

// What a kind works out ahead must follow every change: the second round runs on a mirror image.
TEST(AnalyticShortWays, GiveThePointAndTangentsOfTheGeneralWay) {
  const VELMMorph3D mirror(
      VELMAffine3D::FromColumns({VELMPoint3D(0, 1, 0), VELMPoint3D(1, 0, 0), VELMPoint3D(0, 0, 1)}), {5, -1, 2}, 1.5);
  for (const Frame& frame : frames())
    for (const Shape& shape : shapesIn(frame))
      for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(frame.name + " " + shape.name + (mirrored ? ", mirrored" : ""));
        if (mirrored) shape.surface.get()->apply(mirror);
        const double tol = mirrored ? 1e-14 * (1.5 * frame.center.Length() + 10 + 15 * frame.size) : frame.rounding();
        for (const VELMPoint2D& uv : gridOver(shape.span, true)) {
          Gk_Flat3 general(3), tangents(2), pointOnly(1);
          const VELMPoint3D point = shape.surface->eval(uv, &general);
          EXPECT_TRUE(Near(shape.surface->eval(uv), point, tol));
          EXPECT_TRUE(Near(shape.surface->eval(uv, &pointOnly), point, tol));
          EXPECT_TRUE(Near(pointOnly.location(), point, tol));
          EXPECT_TRUE(Near(shape.surface->eval(uv, &tangents), point, tol));
          for (const auto& [i, j] : {std::pair(0, 0), {1, 0}, {0, 1}, {1, 1}})
            EXPECT_TRUE(Near(tangents.derivative(i, j), general.derivative(i, j), tol)) << i << ", " << j;
          EXPECT_TRUE(Near(tangents.normal(), general.normal(), 1e-12));
        }
      }
}

// A cone whose minor axis is reversed in place is the cone made with that axis.
TEST(AnalyticShortWays, FollowTheReversalOfACone) {
  for (const Frame& frame : frames()) {
    SCOPED_TRACE(frame.name);
    const auto coneOver = [&](const VELMPoint3D& minor) {
      return Gk_Cone3(VELMEllipseDef3D(frame.center, frame.x * 3, minor), 0.8, 0.6, 2 * frame.size, false);
    };
    Gk_Cone3 reversed = coneOver(frame.y * 3);
    reversed.reverseMinorAxis();
    const Gk_Cone3 made = coneOver(frame.y * -3);
    for (const VELMPoint2D& uv : gridOver({{-2, 3}, kTurn}, true)) {
      const VELMPoint3D point = made.eval(uv);
      EXPECT_TRUE(Near(reversed.eval(uv), point, frame.rounding()));
      EXPECT_TRUE(Near(reversed.invert(point), made.invert(point), 1e-12));
    }
  }
}

// A host's line, which the surfaces must evaluate through its own eval(), whatever its class derives from.
class RaisedLine final : public VELMLine3D {
 public:
  using VELMLine3D::VELMLine3D;
  VELMPoint3D eval(double t, VELMCurveDerivatives3D* derivatives) const override {
    const VELMPoint3D point = VELMLine3D::eval(t, derivatives) + VELMPoint3D(0, 0, 1);
    if (derivatives) derivatives->setDerivative(0, point);
    return point;
  }
  VELMBaseCurve3DHandle clone() const override { return new RaisedLine(definition()); }
};

// A spun or swept surface shares its profile: a change made through another holder shows at its next call, and the
// profile's own eval() is the truth for the point and the tangent along it.
TEST(AnalyticShortWays, ReadTheSharedProfileAsItIsAtEachCall) {
  const VELMMorph3D turn(VELMPoint3D(1, -2, 0.5), 0.7), scale(VELMAffine3D(), {3, -2, 1}, 1e-3);
  const VELMPoint3D direction(0.5, -1, 2);
  const Gk_LinMap reversing(-2, 1);
  const VELMBaseCurve3DHandle kinds[] = {new VELMLine3D({1, 2, 3}, {2, 1, 0}), new RaisedLine({1, 2, 3}, {2, 1, 0}),
                                         new VELMEllipse3D({4, 0, 1}, {3, 0, 0}, {0, 0, 2})};
  for (const VELMBaseCurve3DHandle& kind : kinds)
    for (const Gk_LinMap* map : {static_cast<const Gk_LinMap*>(nullptr), &reversing}) {
      VELMCurve3DHandle profile = VELMCurve3D::CreateNotShared(kind->clone(), map);
      const Gk_SweptSurface3 swept(profile, direction);
      const Gk_SpunSurface3 spun(profile, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {});
      for (const VELMMorph3D* morph : {static_cast<const VELMMorph3D*>(nullptr), &turn, &scale}) {
        SCOPED_TRACE(std::string(kind->GetVELMCurveType() == VELMCurveType::Line ? "line" : "ellipse") +
                     (map ? ", reversed" : "") + (morph ? ", moved" : ""));
        if (morph) profile->apply(*morph);
        for (const double u : {-1.5, 0.25, 2.0}) {
          VELMCurveDerivatives3D at(2);
          const VELMPoint3D onProfile = profile->eval(u, &at);
          const double tol = 1e-14 * (onProfile.Length() + 10);
          Gk_Flat3 flat(2);
          EXPECT_TRUE(Near(swept.eval({u, 0.5}), onProfile + direction * 0.5, tol));
          EXPECT_TRUE(Near(swept.eval({u, 0.5}, &flat), onProfile + direction * 0.5, tol));
          EXPECT_TRUE(Near(flat.uDeriv(), at[1], tol));
          EXPECT_TRUE(Near(spun.eval({u, 0}), onProfile, tol));
          EXPECT_TRUE(Near(spun.eval({u, 0}, &flat), onProfile, tol));
          EXPECT_TRUE(Near(flat.uDeriv(), at[1], tol));
        }
      }
    }
}

TEST(AnalyticShortWays, InvertToTheNearestPlace) {
  for (const Frame& frame : frames())
    for (const Shape& shape : shapesIn(frame)) {
      SCOPED_TRACE(frame.name + " " + shape.name);
      const Gk_BaseSurface3& surface = *shape.surface;
      const double tol = 1e-9 * frame.size + frame.rounding();
      int k = 0;
      for (const VELMPoint2D& uv : gridOver(shape.span, false)) {
        if (k++ % 3 != 0) continue;  // a sparse grid, for the sake of the search
        Gk_Flat3 flat(2);
        const VELMPoint3D onSurface = surface.eval(uv, &flat);
        EXPECT_TRUE(LiesOn(surface, onSurface, tol));
        if (!shape.findsFeet || !frame.isSquare) continue;
        for (const double lift : {0.4, -0.4, -2.0}) {
          const VELMPoint3D point = onSurface + flat.normal() * (lift * frame.size);
          Gk_Flat3 record(2);
          const VELMPoint2D found = surface.invert(point, &record);
          EXPECT_LE(surface.eval(found).DistanceTo(point), leastDistance(surface, point, shape.searched) + tol)
              << "lift " << lift << " at " << uv[0] << ", " << uv[1];
          Gk_Flat3 there(record.size());  // some kinds hand back a larger record
          surface.eval(found, &there);
          EXPECT_TRUE(SameFlat(record, there));
        }
      }
    }
}

}  // namespace
