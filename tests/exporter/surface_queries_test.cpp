#include "exporter/exporting.h"
#include "support/sample_curves.h"
#include "support/sample_nets.h"

#include <iomanip>
#include <random>

namespace {

// A host's surface that has a whole B-spline form, and counts how often it is asked for it.
template <class Kind>
struct Convertible : Kind {
  using Kind::bspline;
  VELMBSplineNetDef3D bspline(const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle*) const override {
    ++conversions;
    return sampleNets()[0].def;
  }
  mutable int conversions = 0;
};

// A translator's surface: the point at the parameters that the data queries' numbers describe, in the model's unit.
using Rebuilt = std::function<VELMPoint3D(double, double)>;

VELMPoint3D pointOf(const Triple& triple) { return {triple.values[0], triple.values[1], triple.values[2]}; }

std::vector<VELMPoint2D> grid(std::initializer_list<double> us, std::initializer_list<double> vs) {
  std::vector<VELMPoint2D> params;
  for (double u : us)
    for (double v : vs) params.emplace_back(u, v);
  return params;
}

class SurfaceQueries : public Exporting {
 protected:
  // The exported net, back in the model's unit; nothing when the query fails.
  std::optional<VELMBSplineNetDef3D> exported(const VELMIdentifier& id) {
    int p = 0, q = 0, rows = 0, columns = 0, uCount = 0, vCount = 0, *uMults = nullptr, *vMults = nullptr;
    double *points = nullptr, *weights = nullptr, *uKnots = nullptr, *vKnots = nullptr;
    VELMParamClosureType uClosure{}, vClosure{};
    std::optional<VELMBSplineNetDef3D> net;
    if (exporter->GetNurbsSurfaceData(id, p, q, rows, columns, points, weights, uCount, uKnots, uMults, vCount, vKnots,
                                      vMults, uClosure, vClosure) == kOk) {
      net.emplace(p, q, rows, columns, points, weights, uCount, uKnots, uMults, vCount, vKnots, vMults,
                  uClosure == VELMParamClosureType::Periodic, vClosure == VELMParamClosureType::Periodic, false);
      net->morph(VELMMorph3D(1 / s), false);
      EXPECT_EQ(weights != nullptr, net->isURational() || net->isVRational());
      exporter->DeleteNurbsSurfaceData(points, weights, uKnots, uMults, vKnots, vMults);
    }
    EXPECT_TRUE(!points && !weights && !uKnots && !uMults && !vKnots && !vMults);
    return net;
  }
  VELMSurfaceType typeOf(const VELMIdentifier& id) {
    VELMSurfaceType type = VELMSurfaceType::Offset;
    EXPECT_EQ(exporter->GetSurfaceType(id, type), kOk);
    return type;
  }
  std::array<double, 6> parameterization(const VELMIdentifier& id) {
    std::array<double, 6> n{};
    EXPECT_EQ(exporter->GetSurfaceParameterization(id, n[0], n[1], n[2], n[3], n[4], n[5], sense), kOk);
    return n;
  }
  // Whether the last query wrote the frame of all these tests' surfaces, and forgets it.
  bool wroteFrame() {
    return std::exchange(origin, {}).Is(place * s) && std::exchange(xAxis, {}).Is(y) && std::exchange(zAxis, {}).Is(x);
  }

  // The surfaces that the data queries describe, as a translator builds them; nothing when the query fails. Public,
  // so that tests can hold them in tables.
 public:
  std::optional<Rebuilt> plane(const VELMIdentifier& id) {
    if (exporter->GetPlanarSurfaceData(id, origin, xAxis, zAxis) != kOk) return {};
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), y = pointOf(zAxis).VectorProduct(x);
    return [=, this](double u, double v) { return (o + u * x + v * y) / s; };
  }
  std::optional<Rebuilt> sphere(const VELMIdentifier& id) {
    if (exporter->GetSphericalSurfaceData(id, radius, origin, xAxis, zAxis) != kOk) return {};
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return [=, this, r = radius](double u, double v) {
      return (o + r * (std::cos(v) * (std::cos(u) * x + std::sin(u) * y) + std::sin(v) * z)) / s;
    };
  }
  std::optional<Rebuilt> cone(const VELMIdentifier& id) {
    if (exporter->GetConicalSurfaceData(id, radius, second, third, origin, xAxis, zAxis) != kOk) return {};
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return [=, this, r = radius, angle = second](double u, double v) {
      return (o + (r + u * std::sin(angle)) * (std::cos(v) * x + std::sin(v) * y) - u * std::cos(angle) * z) / s;
    };
  }
  // Through the other query for cylinders and cones, which gives no angle.
  std::optional<Rebuilt> cylinder(const VELMIdentifier& id) {
    if (exporter->GetCylindricalSurfaceData(id, radius, origin, xAxis, zAxis) != kOk) return {};
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return
        [=, this, r = radius](double u, double v) { return (o + r * (std::cos(v) * x + std::sin(v) * y) - u * z) / s; };
  }
  std::optional<Rebuilt> torus(const VELMIdentifier& id) {
    if (exporter->GetToroidalSurfaceData(id, radius, second, torusType, origin, xAxis, zAxis) != kOk) return {};
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return [=, this, big = radius, small = second](double u, double v) {
      return (o + (big + small * std::cos(v)) * (std::cos(u) * x + std::sin(u) * y) + small * std::sin(v) * z) / s;
    };
  }
  // A profile, as the curve queries give it at its wrapper's parameter s, swept along the direction by t.
  std::optional<Rebuilt> extrusion(const VELMIdentifier& id) {
    VELMIdentifier profile;
    if (exporter->GetExtrudedSurfaceData(id, xAxis, profile) != kOk) return {};
    const VELMPoint3D direction = pointOf(xAxis);
    return [=, this](double u, double v) {
      Triple at, tangent;
      exporter->GetCurveEvalAtParam(profile, u, at, tangent);
      return (pointOf(at) + v * direction) / s;
    };
  }
  // A reference, as its own queries give it, moved by the distance along its wrapper's normal.
  std::optional<Rebuilt> offset(const VELMIdentifier& id) {
    VELMIdentifier reference;
    double distance = 0;
    if (exporter->GetOffsetSurfaceData(id, distance, reference) != kOk) return {};
    return [=, this](double u, double v) {
      Triple at, normal;
      const double uv[] = {u, v};
      exporter->GetSurfaceEvalAtParam(reference, uv, at, normal);
      return pointOf(at) + distance / s * pointOf(normal);
    };
  }
  // The results of the data queries.
  long planeData(const VELMIdentifier& id) { return exporter->GetPlanarSurfaceData(id, origin, xAxis, zAxis); }
  long sphereData(const VELMIdentifier& id) {
    return exporter->GetSphericalSurfaceData(id, radius, origin, xAxis, zAxis);
  }
  long coneData(const VELMIdentifier& id) {
    return exporter->GetConicalSurfaceData(id, radius, second, third, origin, xAxis, zAxis);
  }
  long torusData(const VELMIdentifier& id) {
    return exporter->GetToroidalSurfaceData(id, radius, second, torusType, origin, xAxis, zAxis);
  }
  long extrusionData(const VELMIdentifier& id) {
    VELMIdentifier profile;
    return exporter->GetExtrudedSurfaceData(id, xAxis, profile);
  }
  std::optional<Rebuilt> nurbs(const VELMIdentifier& id) {
    const std::optional<VELMBSplineNetDef3D> net = exported(id);
    if (!net) return {};
    return [net](double u, double v) { return net->eval({u, v}).GetCoords(); };
  }

 protected:
  // Holds the law of the parameterisation: at the wrapper's parameters map(inner), the wrapper's point is that of
  // `rebuilt` at the six numbers' (s, t), to within `tolerance` plus rounding, and its normal is that of
  // dP/ds x dP/dt, or the opposite as `sense` says.
  void expectRebuilds(const VELMIdentifier& id, const Rebuilt& rebuilt, const Gk_BiLinMap& map,
                      const std::vector<VELMPoint2D>& inners, double tolerance = 0) {
    constexpr double kStep = 1e-5;
    const std::array<double, 6> n = parameterization(id);
    for (const VELMPoint2D& inner : inners) {
      const VELMPoint2D uv = map.apply(inner);
      const double at[] = {uv[0], uv[1]};
      ASSERT_EQ(exporter->GetSurfaceEvalAtParam(id, at, origin, zAxis), kOk);
      const double u = n[0] * uv[0] + n[1] * uv[1] + n[2], v = n[3] * uv[0] + n[4] * uv[1] + n[5];
      EXPECT_TRUE(Near(rebuilt(u, v), pointOf(origin), tolerance + 1e-12 * (1 + pointOf(origin).Length())))
          << uv[0] << ", " << uv[1];
      const double du = kStep * (1 + std::abs(u)), dv = kStep * (1 + std::abs(v));
      const VELMPoint3D across =
          (rebuilt(u + du, v) - rebuilt(u - du, v)).VectorProduct(rebuilt(u, v + dv) - rebuilt(u, v - dv)).Normalize();
      EXPECT_TRUE(Near(sense ? across : -across, pointOf(zAxis), 1e-5)) << uv[0] << ", " << uv[1];
    }
  }

  const VELMEllipseDef3D circle{place, 5 * y, 5 * z};
  double radius = 0, second = 0, third = 0;
  VELMToroidalSurfaceType torusType{};
  VELMIdentifier other;
  bool sense = false;
};
IN_BOTH_UNITS(SurfaceQueries);

TEST_P(SurfaceQueries, NetsComeBackWhole) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const auto back = exported(surfaceId(new Gk_BSSurface3(Gk_BSSurface3Def(def))));
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameSurface(*back, def, 1e-12));
    EXPECT_TRUE(back->isUPeriodic() == def.isUPeriodic() && back->isVPeriodic() == def.isVPeriodic());
  }
}

TEST_P(SurfaceQueries, AnalyticKindsGiveTheirNumbers) {
  const VELMIdentifier plane = surfaceId(new Gk_Plane3(place, 2 * y, 3 * z));
  EXPECT_EQ(typeOf(plane), VELMSurfaceType::Planar);
  EXPECT_TRUE(exporter->GetPlanarSurfaceData(plane, origin, xAxis, zAxis) == kOk && wroteFrame());

  const VELMIdentifier sphere = surfaceId(new Gk_Ellipsoid3(place, 4 * y, 4 * z, 4 * x));
  EXPECT_EQ(typeOf(sphere), VELMSurfaceType::Spherical);
  EXPECT_TRUE(exporter->GetSphericalSurfaceData(sphere, radius, origin, xAxis, zAxis) == kOk && wroteFrame());
  EXPECT_DOUBLE_EQ(radius, 4 * s);

  const VELMIdentifier cone = surfaceId(new Gk_Cone3(circle, 0.8, 0.6, 1, false));
  const VELMIdentifier cylinder = surfaceId(new Gk_Cone3(circle, std::nextafter(1.0, 2.0), 0, 1, true));
  EXPECT_TRUE(typeOf(cone) == VELMSurfaceType::Conical && typeOf(cylinder) == VELMSurfaceType::Cylindrical);
  for (const auto& [id, sine] : {std::pair{cone, 0.6}, {cylinder, 0.0}}) {
    EXPECT_TRUE(exporter->GetCylindricalSurfaceData(id, radius, origin, xAxis, zAxis) == kOk && wroteFrame());
    EXPECT_TRUE(exporter->GetConicalSurfaceData(id, radius, second, third, origin, xAxis, zAxis) == kOk &&
                wroteFrame());
    EXPECT_TRUE(Near(VELMPoint3D(radius, second, third), VELMPoint3D(5 * s, std::asin(sine), sine)));
  }

  for (const auto& [tube, apple, code] : {std::tuple{2.0, true, 1}, {7.0, true, 2}, {7.0, false, 3}}) {
    const VELMIdentifier torus = surfaceId(new Gk_Torus3(circle, tube, apple));
    EXPECT_EQ(typeOf(torus), VELMSurfaceType::Toroidal);
    EXPECT_TRUE(exporter->GetToroidalSurfaceData(torus, radius, second, torusType, origin, xAxis, zAxis) == kOk &&
                wroteFrame());
    EXPECT_TRUE(Near(VELMPoint3D(radius, second, static_cast<int>(torusType)), VELMPoint3D(5 * s, tube * s, code)));
  }
}

TEST_P(SurfaceQueries, DerivedKindsNameWhatTheyComeFrom) {
  const VELMIdentifier profileId = curveId(new VELMLine3D(x, z));
  const VELMCurve3DHandle profile = exporter->GetCurve(profileId.GetKey());

  const VELMIdentifier spun = surfaceId(new Gk_SpunSurface3(profile, place, x, y, {2, 3}));
  EXPECT_EQ(typeOf(spun), VELMSurfaceType::Revolved);
  EXPECT_TRUE(exporter->GetRevolvedSurfaceData(spun, origin, zAxis, xAxis, other) == kOk && wroteFrame());
  EXPECT_EQ(std::exchange(other, {}).GetKey(), profileId.GetKey());
  double u[2], v[2];
  EXPECT_TRUE(exporter->GetSurfaceSpan(spun, u, v) == kOk && u[0] == 2 && u[1] == 3 && v[1] == Gk_Def::VELM2PI);

  const VELMIdentifier swept = surfaceId(new Gk_SweptSurface3(profile, 7 * y));
  EXPECT_EQ(typeOf(swept), VELMSurfaceType::Extruded);
  EXPECT_TRUE(exporter->GetExtrudedSurfaceData(swept, zAxis, other) == kOk && zAxis.Is(y * s));
  EXPECT_EQ(other.GetKey(), profileId.GetKey());
  EXPECT_EQ(exporter->GetSurfaceSpan(swept, u, v), kFailure);

  const Gk_Surface3Handle support = exporter->GetSurface(swept.GetKey());
  const VELMIdentifier offset = surfaceId(new Gk_OffsetSurface3(support, 20));
  EXPECT_EQ(typeOf(offset), VELMSurfaceType::Offset);
  EXPECT_TRUE(exporter->GetOffsetSurfaceData(offset, radius, other) == kOk && radius == 20 * s);
  EXPECT_EQ(other.GetKey(), swept.GetKey());

  double radii[2] = {2, -3};
  auto* blend = new VELMConstRadiusRBBlend(nullptr, support, profile, radii, VELMConstRadiusRBBlendType::Convex);
  const VELMIdentifier blendId = surfaceId(blend);
  VELMIdentifier first, spine;
  VELMBlendConvexity convexity{};
  ASSERT_EQ(exporter->GetConstantRadiusRollingBallBlendSurfaceData(blendId, first, other, spine, radii, convexity),
            kOk);
  EXPECT_TRUE(!first.IsValid() && spine.GetClassWord() == "VELMCurve3D_BLEND_SPINE" && radii[1] == -3 * s);
  EXPECT_EQ(convexity, VELMBlendConvexity::Convex);
  EXPECT_EQ(exporter->GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(blendId, origin, zAxis), kFailure);
  blend->SetSpineExtents(x, place);
  EXPECT_EQ(exporter->GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(blendId, origin, zAxis), kOk);
  EXPECT_TRUE(origin.Is(x * s) && zAxis.Is(place * s));
}

// A host's surface of no kind that the library knows, which converts to its B-spline form as a whole.
struct HostSurface : Gk_BSSurface3 {
  explicit HostSurface(const VELMBSplineNetDef3D& net) : Gk_BSSurface3(Gk_BSSurface3Def(net)) {}
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::Other; }
  void traverse(Gk_SurfaceCallback3* callback) const override { callback->doDefaultCallback(this); }
  using Gk_BSSurface3::bspline;
  VELMBSplineNetDef3D bspline(const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle*) const override {
    return getData().Copy();
  }
};

TEST_P(SurfaceQueries, TheNumbersRebuildTheWrapperUnderEveryMapAndSense) {
  struct Kind {
    std::string name;
    std::function<Gk_BaseSurface3*()> make;
    std::optional<Rebuilt> (SurfaceQueries::*rebuild)(const VELMIdentifier&);
    std::vector<VELMPoint2D> params;  // of the surface itself
    bool isReported = false;          // a definition that evaluation reports, and goes on with
  };
  const VELMEllipseDef3D ring(place, 5 * y, 5 * z);
  std::vector<Kind> kinds = {
      {"plane", [&] { return new Gk_Plane3(Gk_Plane3Def(place, 2 * y, 3 * z + y)); }, &SurfaceQueries::plane,
       grid({-1, 0.3, 2}, {-2, 1.5})},
      {"sphere", [&] { return new Gk_Ellipsoid3(place, 4 * y, 4 * z, 4 * x); }, &SurfaceQueries::sphere,
       grid({0.3, 2, 4}, {-1, 0.2, 1.2})},
      {"left-handed sphere", [&] { return new Gk_Ellipsoid3(place, 4 * y, -4 * z, 4 * x); }, &SurfaceQueries::sphere,
       grid({0.3, 2, 4}, {-1, 0.2, 1.2})},
      {"cylinder", [&] { return new Gk_Cone3(ring, 1, 0, 1.7, true); }, &SurfaceQueries::cone,
       grid({-1, 0.5, 3}, {0.2, 2, 5})},
      {"cone", [&] { return new Gk_Cone3(ring, 0.8, 0.6, 2.5, false); }, &SurfaceQueries::cone,
       grid({-1, 0.5, 1.5}, {0.2, 2, 5})},
      {"narrowing cone", [&] { return new Gk_Cone3(ring, 0.8, -0.6, 2.5, false); }, &SurfaceQueries::cone,
       grid({-1, 0.5, 1.5}, {0.2, 2, 5}), true},
      {"obtuse cone", [&] { return new Gk_Cone3(ring, -0.6, 0.8, 0.4, false); }, &SurfaceQueries::cone,
       grid({-1, 0.5, 1.5}, {0.2, 2, 5}), true},
      {"torus", [&] { return new Gk_Torus3(ring, 2, false); }, &SurfaceQueries::torus, grid({0.2, 2, 5}, {-2, 0.5, 3})},
  };
  for (const std::string name : {"rational clamped", "periodic unclamped in v", "rational pole at the start of u"}) {
    const VELMBSplineNetDef3D net = sampleNet(name);
    const Gk_Domain us = net.uKnots().domain(), vs = net.vKnots().domain();
    const std::vector<VELMPoint2D> params =
        grid({us.locate(0.1), us.locate(0.45), us.locate(0.9)}, {vs.locate(0.2), vs.locate(0.7)});
    kinds.push_back(
        {name, [net] { return new Gk_BSSurface3(Gk_BSSurface3Def(net.Copy())); }, &SurfaceQueries::nurbs, params});
    kinds.push_back({"host's " + name, [net] { return new HostSurface(net.Copy()); }, &SurfaceQueries::nurbs, params});
  }
  const Gk_BiLinMap maps[] = {
      {}, {{4, 1}, {5, 7}, false}, {{-2, 0.5}, {3, -1}, true}, {{-1, 2}, {1, 0}, false}, {{0.5, -3}, {-4, 2}, true}};
  // Frames turned and grown, and turned, shrunk and mirrored, which makes every frame left-handed; and one skewed,
  // which leaves a plane and a net of their kinds, and no other.
  const VELMMorph3D turned(VELMPoint3D(1, 2, 3), 0.7);
  const VELMMorph3D frames[] = {
      VELMMorph3D(), turned.multiply(VELMMorph3D(1e4)),
      turned.multiply(VELMMorph3D(-1e-3)).multiply(VELMMorph3D(place)),
      VELMMorph3D(VELMAffine3D::FromColumns({VELMPoint3D(1, 0.3, -0.2), VELMPoint3D(0.4, 1.1, 0.7), {0.1, 0.7, 0.3}}),
                  place, 3)
          .multiply(turned)};
  for (const Kind& kind : kinds) {
    const bool isFree = kind.rebuild == &SurfaceQueries::plane || kind.rebuild == &SurfaceQueries::nurbs;
    const std::vector<Report> reports = reportsOf([&] {
      for (std::size_t frame = 0; frame < std::size(frames) - (isFree ? 0 : 1); ++frame)
        for (const Gk_BiLinMap& map : maps) {
          for (const bool forward : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind.name << (forward ? "" : ", reversed") << ", frame " << frame);
            Gk_BaseSurface3* base = kind.make();
            base->apply(frames[frame]);
            const VELMIdentifier id = surfaceId(base, forward, map);
            const std::optional<Rebuilt> rebuilt = (this->*kind.rebuild)(id);
            ASSERT_TRUE(rebuilt);
            expectRebuilds(id, *rebuilt, map, kind.params);
          }
        }
    });
    EXPECT_EQ(reports.empty(), !kind.isReported) << kind.name;
  }
}

// How far the ellipse on two axes is from a circle: the difference of its principal radii, from the eigenvalues of
// the axes' Gram matrix.
double outOfRound(const VELMPoint3D& a, const VELMPoint3D& b) {
  const double mean = (a * a + b * b) / 2, spread = std::hypot((a * a - b * b) / 2, a * b);
  return std::sqrt(mean + spread) - std::sqrt(std::max(mean - spread, 0.0));
}

// To eight significant digits, as a file writes them.
double written(double value) { return std::stod((std::ostringstream() << std::setprecision(8) << value).str()); }
VELMPoint3D written(const VELMPoint3D& p) { return {written(p[0]), written(p[1]), written(p[2])}; }

// The frame of a kind whose numbers are those of a circle comes from the principal axes of its definition, which
// rounding alone turns by as much as a quarter turn where the two axes are nearly of one length; the numbers of the
// parameterisation must take that turn in. Round bases, bases whose axes a file wrote to eight digits, bases skewed
// a little by an affine map, all in frames turned at random, and bases skewed into ellipses, which must be refused.
TEST_P(SurfaceQueries, NearlyRoundBasesRebuildTheWrapperFromTheirPrincipalAxes) {
  struct Kind {
    const char* name;
    // From the centre, the two axes of the base, and a third axis that a sphere takes.
    std::function<Gk_BaseSurface3*(const VELMPoint3D&, const VELMPoint3D&, const VELMPoint3D&, const VELMPoint3D&)>
        make;
    std::optional<Rebuilt> (SurfaceQueries::*rebuild)(const VELMIdentifier&);
    std::vector<VELMPoint2D> params;
  };
  const std::vector<VELMPoint2D> alongAndAround = grid({-1, 0.5, 2}, {0.2, 2, 5}),
                                 around = grid({0.3, 2, 4.5}, {-1, 0.2, 1.2});
  const Kind kinds[] = {
      {"cylinder",
       [](auto c, auto a, auto b, auto) {
         return new Gk_Cone3({c, a, b}, 1, 0, 1.7, true);
       },
       &SurfaceQueries::cylinder, alongAndAround},
      {"cylinder as a cone",
       [](auto c, auto a, auto b, auto) {
         return new Gk_Cone3({c, a, b}, 1, 0, 1.7, true);
       },
       &SurfaceQueries::cone, alongAndAround},
      {"cone",
       [](auto c, auto a, auto b, auto) {
         return new Gk_Cone3({c, a, b}, 0.8, 0.6, 0.3 * a.Length(), false);
       },
       &SurfaceQueries::cone, alongAndAround},
      {"torus",
       [](auto c, auto a, auto b, auto) { return new Gk_Torus3(VELMEllipseDef3D(c, a, b), 0.3 * a.Length(), false); },
       &SurfaceQueries::torus, around},
      {"sphere", [](auto c, auto a, auto b, auto n) { return new Gk_Ellipsoid3(c, a, b, n); }, &SurfaceQueries::sphere,
       around},
  };
  struct Base {
    VELMPoint3D center, major, minor, third;
    bool isRound;
  };
  // The smallest case that real files bring: a circle of radius 5 on axes written to eight digits.
  const VELMPoint3D a(-3.5355339, 3.5355339, 0), b(2.88675135, 2.88675135, 2.88675135);
  std::vector<Base> bases = {{place, a, b, written(a.VectorProduct(b) / b.Length()), true}};
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(-1, 1);
  const auto anyDirection = [&] { return VELMPoint3D(unit(random), unit(random), unit(random)); };
  // Skews of 1e-12 leave axes that rounding alone does not make, but that a scaled copy rounds otherwise; they are
  // not written to eight digits.
  for (int trial = 0; trial < 30; ++trial) {
    const double skew = std::array{0.0, 1e-9, 1e-8, 1e-12, 3e-3}[trial % 5],
                 radius = std::array{5.0, 0.02, 3e3}[trial % 3];
    const VELMMorph3D turned(anyDirection(), 4 * unit(random));
    const VELMAffine3D skewed = VELMAffine3D::FromColumns(
        {VELMPoint3D(1, 0, 0) + skew * anyDirection(), VELMPoint3D(0, 1, 0) + skew * anyDirection(), z});
    const VELMMorph3D frame = VELMMorph3D(skewed, place * unit(random), radius).multiply(turned);
    const auto file = [&](const VELMPoint3D& p) { return skew == 1e-12 ? p : written(p); };
    bases.push_back({file(frame.mapPosition({})), file(frame.mapDirection(x)), file(frame.mapDirection(y)),
                     file(frame.mapDirection(z)), skew < 1e-6});
  }
  const Gk_BiLinMap maps[] = {{}, {{-2, 0.5}, {3, -1}, true}, {{0.5, -3}, {-4, 2}, false}};
  for (std::size_t i = 0; i < bases.size(); ++i) {
    const auto& [center, major, minor, third, isRound] = bases[i];
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(testing::Message() << kind.name << ", base " << i);
      const bool forward = i % 2 == 0;
      const Gk_BiLinMap& map = maps[i % std::size(maps)];
      const VELMIdentifier id = surfaceId(kind.make(center, major, minor, third), forward, map);
      const std::optional<Rebuilt> rebuilt = (this->*kind.rebuild)(id);
      ASSERT_EQ(rebuilt.has_value(), isRound);
      // The numbers describe a circle, or a sphere, and can come no nearer to the surface than its axes to one.
      const double outOfShape = outOfRound(major, minor) + outOfRound(major, third) + outOfRound(minor, third);
      if (rebuilt) expectRebuilds(id, *rebuilt, map, kind.params, 4 * outOfShape);
    }
  }
}

// An extrusion C(u) + v D runs along D, whatever its length: from the profile's point, the direction of the data
// goes |D| for a step of v, in every unit, also after a morph that scales D. Profiles of three kinds under maps of
// their own, directions short, long and slanted, the surface under maps and senses.
TEST_P(SurfaceQueries, AnExtrusionRebuildsFromItsProfileAndItsDirection) {
  const VELMBSplineDef3D spline = sampleCurves()[1].def;
  const Gk_LinMap profileMaps[] = {{}, {-2, 3}};
  const std::pair<VELMBaseCurve3DHandle, Gk_Domain> profiles[] = {
      {VELMBaseCurve3DHandle(new VELMLine3D(place, {1, 2, -1})), {-2, 3}},
      {VELMBaseCurve3DHandle(new VELMEllipse3D(place, 3 * y + x, 2 * z)), {0, 6}},
      {VELMBaseCurve3DHandle(new VELMBSCurve3D(spline)), spline.domain()},
  };
  const VELMMorph3D grown = VELMMorph3D(VELMPoint3D(1, 2, 3), 0.7).multiply(VELMMorph3D(2));
  const struct {
    VELMPoint3D direction;
    const VELMMorph3D* morph;
  } sweeps[] = {{2 * z, nullptr}, {1e-3 * (x - 3 * z), nullptr}, {1e4 * (y + z), nullptr}, {z, &grown}};
  const Gk_BiLinMap maps[] = {{}, {{-2, 0.5}, {3, -1}, true}, {{0.5, -3}, {-4, 2}, false}};
  int round = 0;
  for (std::size_t p = 0; p < std::size(profiles); ++p) {
    const auto& [curve, range] = profiles[p];
    for (const Gk_LinMap& profileMap : profileMaps) {
      const VELMCurve3DHandle profile = exporter->GetCurve(curveId(curve->clone(), &profileMap).GetKey());
      const Gk_Domain params = Gk_Domain(range).apply(profileMap);
      const std::vector<VELMPoint2D> inner = grid({params.locate(0.1), params.locate(0.6)}, {-1.5, 0.5, 2});
      for (std::size_t d = 0; d < std::size(sweeps); ++d) {
        const auto& [direction, morph] = sweeps[d];
        SCOPED_TRACE(testing::Message() << "profile " << p << ", direction " << d << ", map " << profileMap.scale());
        auto* swept = new Gk_SweptSurface3(profile, direction);
        if (morph) swept->apply(*morph);
        const Gk_BiLinMap& map = maps[round % std::size(maps)];
        const VELMIdentifier id = surfaceId(swept, ++round % 2 == 0, map);
        const std::optional<Rebuilt> rebuilt = extrusion(id);
        ASSERT_TRUE(rebuilt);
        expectRebuilds(id, *rebuilt, map, inner);
      }
    }
  }
}

// An offset's normal is that of its reference's wrapper, so the sense of every wrapper under it counts: the offset's
// numbers rebuild it, from the reference's own, and `sense` says how its normal lies to dP/ds x dP/dt. References of
// four kinds, each under maps and senses, offsets of them and offsets of offsets, under maps and senses of their own.
TEST_P(SurfaceQueries, AnOffsetsSenseTakesInTheWrappersUnderIt) {
  const VELMBSplineNetDef3D net = sampleNet("rational clamped");
  const Gk_Domain us = net.uKnots().domain(), vs = net.vKnots().domain();
  const std::pair<std::function<Gk_BaseSurface3*()>, std::vector<VELMPoint2D>> references[] = {
      {[&] { return new Gk_Plane3(Gk_Plane3Def(place, 2 * y, 3 * z + y)); }, grid({-1, 0.3}, {-2, 1.5})},
      {[&] { return new Gk_Cone3(VELMEllipseDef3D(place, 5 * y, 5 * z), 1, 0, 1.7, true); }, grid({-1, 2}, {0.2, 5})},
      {[&] { return new Gk_Ellipsoid3(place, 4 * y, 4 * z, 4 * x); }, grid({0.3, 4}, {-1, 1.2})},
      {[&] { return new Gk_BSSurface3(Gk_BSSurface3Def(net.Copy())); },
       grid({us.locate(0.2), us.locate(0.7)}, {vs.locate(0.3), vs.locate(0.8)})},
  };
  const Gk_BiLinMap maps[] = {{}, {{-2, 0.5}, {3, -1}, true}, {{0.5, -3}, {-4, 2}, false}};
  int round = 0;
  for (std::size_t r = 0; r < std::size(references); ++r) {
    const auto& [make, params] = references[r];
    for (const bool referenceForward : {true, false})
      for (const Gk_BiLinMap& referenceMap : maps)
        for (const bool nested : {false, true}) {
          SCOPED_TRACE(testing::Message() << "reference " << r << (referenceForward ? "" : ", reversed") << ", map "
                                          << referenceMap.getUMap().uSlope() << (nested ? ", nested" : ""));
          // The offset's parameters are those of the wrapper of its reference.
          std::vector<VELMPoint2D> inner;
          for (const VELMPoint2D& param : params) inner.push_back(referenceMap.apply(param));
          Gk_Surface3Handle reference(Gk_Surface3::Create(make(), referenceForward, referenceMap));
          if (nested) {
            // An offset of the offset, through a wrapper that turns the other way and keeps the parameters.
            reference = Gk_Surface3::Create(new Gk_OffsetSurface3(reference, 0.02), !referenceForward, {});
          }
          const Gk_BiLinMap& map = maps[round % std::size(maps)];
          const VELMIdentifier id = surfaceId(new Gk_OffsetSurface3(reference, -0.03), ++round % 2 == 0, map);
          const std::optional<Rebuilt> rebuilt = offset(id);
          ASSERT_TRUE(rebuilt);
          expectRebuilds(id, *rebuilt, map, inner);
        }
  }
}

// Whether numbers describe a surface does not depend on its size: the rounding of parallel axes in a skewed frame
// passes a test against a fixed bound at a size of 1e-3 in metres, and fails it at a size of 1. Each shape at sizes
// from 1e-3 to 1e4, in frames turned and, where its kind allows, skewed.
TEST_P(SurfaceQueries, RefusalsDoNotDependOnSize) {
  const VELMCurve3DHandle profile = exporter->GetCurve(curveId(new VELMLine3D(x, z)).GetKey());
  const VELMPoint3D slanted(0.1, 0.7, 0.3);
  // Frames that keep lengths and angles, and one that does not.
  const VELMMorph3D turned(VELMPoint3D(1, -2, 3), 0.9);
  const VELMMorph3D skewed =
      VELMMorph3D(VELMAffine3D::FromColumns({VELMPoint3D(1, 0.3, -0.2), VELMPoint3D(0.4, 1.1, 0.7), slanted}), place, 1)
          .multiply(turned);
  struct Shape {
    const char* name;
    std::function<Gk_BaseSurface3*(double)> make;  // at a size
    long (SurfaceQueries::*query)(const VELMIdentifier&);
    bool isSound;
    bool keepsUnderSkew;
  };
  const Shape shapes[] = {
      {"parallel axes",
       [&](double l) { return new Gk_Plane3(Gk_Plane3Def(place * l, l * slanted, -0.7 * l * slanted)); },
       &SurfaceQueries::planeData, false, true},
      {"axes 1e-6 apart",
       [&](double l) { return new Gk_Plane3(Gk_Plane3Def(place * l, l * slanted, l * (slanted + 1e-6 * x))); },
       &SurfaceQueries::planeData, true, true},
      {"a flat spine",
       [&](double l) { return new Gk_Torus3(VELMEllipseDef3D(place * l, l * slanted, -0.3 * l * slanted), l, false); },
       &SurfaceQueries::torusData, false, true},
      {"a flat base",
       [&](double l) {
         return new Gk_Cone3(VELMEllipseDef3D(place * l, l * slanted, -0.3 * l * slanted), 0.8, 0.6, l, false);
       },
       &SurfaceQueries::coneData, false, true},
      {"a round base",
       [&](double l) { return new Gk_Cone3(VELMEllipseDef3D(place * l, 5 * l * y, 5 * l * z), 0.8, 0.6, l, false); },
       &SurfaceQueries::coneData, true, false},
      {"a sphere", [&](double l) { return new Gk_Ellipsoid3(place * l, 4 * l * y, 4 * l * z, 4 * l * x); },
       &SurfaceQueries::sphereData, true, false},
      {"no direction", [&](double) { return new Gk_SweptSurface3(profile, {}); }, &SurfaceQueries::extrusionData, false,
       true},
      {"a short direction", [&](double l) { return new Gk_SweptSurface3(profile, 1e-9 * l * slanted); },
       &SurfaceQueries::extrusionData, true, true},
  };
  for (const Shape& shape : shapes)
    for (const double size : {1e-3, 1.0, 1e4})
      for (const VELMMorph3D* frame : {&turned, &skewed}) {
        SCOPED_TRACE(testing::Message() << shape.name << " of size " << size << (frame == &skewed ? ", skewed" : ""));
        Gk_BaseSurface3* surface = shape.make(size);
        surface->apply(*frame);
        const bool sound = shape.isSound && (frame != &skewed || shape.keepsUnderSkew);
        EXPECT_EQ((this->*shape.query)(surfaceId(surface)), sound ? kOk : kFailure);
      }
}

// A host's surface that names itself, as a host may, by a number of its own.
struct NamedHostSurface : HostSurface {
  using HostSurface::HostSurface;
  std::uint64_t GetPersistentIdentifier() const override { return 77; }
};

TEST_P(SurfaceQueries, ACachedNetServesOnlyTheSurfaceItWasMadeFrom) {
  const VELMBSplineNetDef3D nets[] = {sampleNet("clamped"), sampleNet("rational unclamped")};
  // Each surface dies before the next is made, which may then take its address or its name.
  for (const bool named : {false, true}) {
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(testing::Message() << (named ? "named, " : "") << "round " << round);
      const VELMBSplineNetDef3D& net = nets[round % 2];
      Gk_BaseSurface3* base = named ? new NamedHostSurface(net.Copy()) : new HostSurface(net.Copy());
      Gk_Surface3Handle wrapper(Gk_Surface3::Create(base, true, {}));
      VELMIdentifier id;
      wrapper->GetIdentifier(exporter.get(), id);
      const std::optional<VELMBSplineNetDef3D> back = exported(id);
      ASSERT_TRUE(back);
      EXPECT_TRUE(SameSurface(*back, net, 1e-12));
    }
  }
}

TEST_P(SurfaceQueries, EvaluationIsNeverScaledAndTheMapNeedsADocument) {
  const VELMIdentifier reversed =
      surfaceId(new Gk_Plane3(Gk_Plane3Def(place, 2 * x, 3 * y)), false, {{4, 1}, {5, 7}, false});
  const double uv[] = {5, 12};
  ASSERT_EQ(exporter->GetSurfaceEvalAtParam(reversed, uv, origin, zAxis), kOk);
  EXPECT_TRUE(origin.Is(place + 2 * x + 3 * y) && zAxis.Is(-z));
  EXPECT_EQ(VELMGkScaledGeometryExporter(nullptr).GetSurfaceParameterization(reversed, radius, radius, radius, radius,
                                                                             radius, radius, sense),
            kFailure);
}

TEST_P(SurfaceQueries, ApproximateOnceUntilToldToForget) {
  auto* blend = new Convertible<VELMConstRadiusRBBlend>;
  const VELMIdentifier id = surfaceId(blend);
  parameterization(id);
  EXPECT_TRUE(SameSurface(exported(id).value(), sampleNets()[0].def, 1e-12));
  EXPECT_EQ(blend->conversions, 1);
  EXPECT_EQ(exporter->RemoveSurfaceFromApproxCache(id), kOk);
  EXPECT_EQ(exporter->RemoveSurfaceFromApproxCache({}), kFailure);

  VELMDirectConfig::AddDirectDocType(u"direct");
  document = VELMDocument(GetParam(), u"direct");
  parameterization(id);
  EXPECT_EQ(blend->conversions, 1);
  EXPECT_TRUE(exported(id) && blend->conversions == 2);

  const VELMIdentifier torus = surfaceId(new Gk_Torus3(circle, 1, false));
  EXPECT_TRUE(Reports("gk_basesurf", [&] { EXPECT_FALSE(exported(torus)); }));
  EXPECT_FALSE(exported(torus));
}

TEST_P(SurfaceQueries, FailWithoutWritingForAnotherKind) {
  struct Silent : Gk_Plane3 {
    void traverse(Gk_SurfaceCallback3*) const override {}
  };
  const VELMIdentifier emptyNet = surfaceId(new Gk_BSSurface3);
  EXPECT_FALSE(exported(unknown) || exported(emptyNet));
  EXPECT_EQ(typeOf(unknown), VELMSurfaceType::Unknown);
  VELMBlendConvexity convexity{};
  for (const VELMIdentifier& id : {unknown, emptyNet, surfaceId(new Silent)}) {
    for (const long result : {
             exporter->GetPlanarSurfaceData(id, origin, xAxis, zAxis),
             exporter->GetSphericalSurfaceData(id, radius, origin, xAxis, zAxis),
             exporter->GetCylindricalSurfaceData(id, radius, origin, xAxis, zAxis),
             exporter->GetConicalSurfaceData(id, radius, second, third, origin, xAxis, zAxis),
             exporter->GetToroidalSurfaceData(id, radius, second, torusType, origin, xAxis, zAxis),
             exporter->GetRevolvedSurfaceData(id, origin, zAxis, xAxis, other),
             exporter->GetExtrudedSurfaceData(id, zAxis, other),
             exporter->GetOffsetSurfaceData(id, radius, other),
             exporter->GetConstantRadiusRollingBallBlendSurfaceData(id, other, other, other, origin, convexity),
         })
      EXPECT_EQ(result, kFailure);
  }
  EXPECT_TRUE(origin.isUnwritten() && xAxis.isUnwritten() && zAxis.isUnwritten() && !other.IsValid());
}

TEST_P(SurfaceQueries, RefuseFramesThatDescribeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const VELMEllipseDef3D flat(place, 5 * y, {}), oval(place, 5 * y, 3 * z), skewed(place, 5 * y, 5 * (y + z) / 1.5);
  const VELMCurve3DHandle profile = exporter->GetCurve(curveId(new VELMLine3D(x, z)).GetKey());
  const std::pair<const char*, Gk_BaseSurface3*> planes[] = {
      {"parallel axes", new Gk_Plane3(Gk_Plane3Def(place, 2 * y, -3 * y))},
      {"no u axis", new Gk_Plane3(Gk_Plane3Def(place, {}, 3 * z))},
      {"NaN root", new Gk_Plane3(Gk_Plane3Def({nan, 0, 0}, 2 * y, 3 * z))},
  };
  const std::pair<const char*, Gk_BaseSurface3*> spheres[] = {
      {"no axes", new Gk_Ellipsoid3(place, {}, {}, {})},
      {"an ellipsoid", new Gk_Ellipsoid3(place, 4 * y, 3 * z, 4 * x)},
      {"axes askew", new Gk_Ellipsoid3(place, 4 * y, 4 * (y + z) / std::sqrt(2), 4 * x)},
  };
  const std::pair<const char*, Gk_BaseSurface3*> cones[] = {
      {"flat base", new Gk_Cone3(flat, 0.8, 0.6, 1, false)},
      {"oval base", new Gk_Cone3(oval, 0.8, 0.6, 1, false)},
      {"skewed base", new Gk_Cone3(skewed, 1, 0, 1, true)},
      {"no angle", new Gk_Cone3(circle, 0, 0, 1, false)},
      {"a cylinder without an angle", new Gk_Cone3(circle, 0, 0, 1, true)},
      {"sine and cosine of no one angle", new Gk_Cone3(circle, 0.5, 0.5, 1, false)},
  };
  const std::pair<const char*, Gk_BaseSurface3*> tori[] = {
      {"flat spine", new Gk_Torus3(flat, 1, false)},
      {"oval spine", new Gk_Torus3(oval, 1, false)},
  };
  for (const auto& [name, plane] : planes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(exporter->GetPlanarSurfaceData(surfaceId(plane), origin, xAxis, zAxis), kFailure);
  }
  for (const auto& [name, sphere] : spheres) {
    SCOPED_TRACE(name);
    EXPECT_EQ(exporter->GetSphericalSurfaceData(surfaceId(sphere), radius, origin, xAxis, zAxis), kFailure);
  }
  for (const auto& [name, cone] : cones) {
    SCOPED_TRACE(name);
    const VELMIdentifier id = surfaceId(cone);
    EXPECT_EQ(exporter->GetCylindricalSurfaceData(id, radius, origin, xAxis, zAxis), kFailure);
    EXPECT_EQ(exporter->GetConicalSurfaceData(id, radius, second, third, origin, xAxis, zAxis), kFailure);
  }
  for (const auto& [name, torus] : tori) {
    SCOPED_TRACE(name);
    EXPECT_EQ(exporter->GetToroidalSurfaceData(surfaceId(torus), radius, second, torusType, origin, xAxis, zAxis),
              kFailure);
  }
  EXPECT_EQ(exporter->GetExtrudedSurfaceData(surfaceId(new Gk_SweptSurface3(profile, {})), zAxis, other), kFailure);
  const std::tuple<const char*, VELMPoint3D, VELMPoint3D, VELMPoint3D> spins[] = {
      {"no axis", place, {}, y}, {"NaN axis", place, {nan, 0, 1}, y}, {"NaN root", {0, nan, 0}, x, y}};
  for (const auto& [name, root, axis, start] : spins) {
    SCOPED_TRACE(name);
    EXPECT_EQ(exporter->GetRevolvedSurfaceData(surfaceId(new Gk_SpunSurface3(profile, root, axis, start, {2, 3})),
                                               origin, zAxis, xAxis, other),
              kFailure);
  }
  EXPECT_TRUE(origin.isUnwritten() && xAxis.isUnwritten() && zAxis.isUnwritten() && !other.IsValid());
  EXPECT_TRUE(radius == 0 && second == 0 && third == 0);

  // Axes that a file gave to seven digits are round all the same.
  const VELMPoint3D diagonal(0.7071068, 0.7071068, 0), across(-0.7071068, 0.7071068, 0);
  EXPECT_EQ(exporter->GetSphericalSurfaceData(surfaceId(new Gk_Ellipsoid3(place, 4 * diagonal, 4 * across, 4 * z)),
                                              radius, origin, xAxis, zAxis),
            kOk);
  const VELMEllipseDef3D rounded(place, 5 * diagonal, 5 * across);
  EXPECT_EQ(exporter->GetCylindricalSurfaceData(surfaceId(new Gk_Cone3(rounded, 1, 0, 1, true)), radius, origin, xAxis,
                                                zAxis),
            kOk);
  EXPECT_EQ(exporter->GetToroidalSurfaceData(surfaceId(new Gk_Torus3(rounded, 1, false)), radius, second, torusType,
                                             origin, xAxis, zAxis),
            kOk);
}

TEST_P(SurfaceQueries, RefuseNetsWithNumbersThatAreNot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const int last = def.vSize() - 1;
    for (int coordinate = 0; coordinate < 4; ++coordinate) {
      VELMBSplineNetDef3D spoilt = def.Copy();
      VELMWeightPoint3D point = spoilt.controlNet()[spoilt.uSize() / 2][last];
      point[coordinate] = nan;
      spoilt.controlNet()[spoilt.uSize() / 2][last] = point;
      EXPECT_FALSE(exported(surfaceId(new Gk_BSSurface3(Gk_BSSurface3Def(spoilt))))) << coordinate;
    }
  }
}

TEST_P(SurfaceQueries, RefuseNetsThatAreNotWellFormed) {
  const std::vector<double> fine = {0, 0.4, 1};
  const std::vector<int> fineMults = {2, 1, 2};
  for (const IllFormedKnots& knots : illFormedKnots()) {
    for (const bool inU : {true, false}) {
      SCOPED_TRACE(testing::Message() << knots.name << (inU ? " in u" : " in v"));
      const int rows = inU ? knots.count() : 4, columns = inU ? 4 : knots.count();
      std::vector<double> coords;
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) coords.insert(coords.end(), {1.0 * i, 1.0 * j, 0.1 * i * j});
      const auto& [uBreaks, uMults] = inU ? std::tie(knots.breaks, knots.mults) : std::tie(fine, fineMults);
      const auto& [vBreaks, vMults] = inU ? std::tie(fine, fineMults) : std::tie(knots.breaks, knots.mults);
      const VELMBSplineNetDef3D net(IllFormedKnots::kDegree, IllFormedKnots::kDegree, rows, columns, coords.data(),
                                    nullptr, static_cast<int>(uBreaks.size()), uBreaks.data(), uMults.data(),
                                    static_cast<int>(vBreaks.size()), vBreaks.data(), vMults.data(), false, false,
                                    false);
      EXPECT_FALSE(exported(surfaceId(new Gk_BSSurface3(Gk_BSSurface3Def(net)))));
    }
  }
}

TEST_P(SurfaceQueries, OnlyAPointIsReadAsAPoint) {
  const char* tag = VELMGeometryExporter::VELMGeometryTypePoint;
  const VELMIdentifier surface = surfaceId(new Gk_Plane3);
  std::vector<VELMIdentifier> foreign = {VELMIdentifier(nullptr, tag, exporter.get(), ""), curveId(new VELMLine3D),
                                         pcurveId(new VELMLine2D), surface};
  // The key of a live surface under tags that name no point: read as a point's address, it would not be one.
  for (const char* other : {"", "Garbage", "VELMGeometryTypePoints", "velmgeometrytypepoint", "Point"})
    foreign.emplace_back(surface.GetKey(), other, exporter.get(), "");
  // Nor is a real point's address without the point's tag.
  foreign.emplace_back(&place, "", exporter.get(), "");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const VELMPoint3D notNumbers[] = {{nan, 1, 2}, {0, inf, 0}, {0, 0, -inf}};
  for (const VELMPoint3D& notNumber : notNumbers) foreign.emplace_back(&notNumber, tag, exporter.get(), "");
  for (const VELMIdentifier& id : foreign) EXPECT_EQ(exporter->GetCartesianPointData(id, origin), kFailure);
  EXPECT_TRUE(origin.isUnwritten());
  EXPECT_TRUE(exporter->GetCartesianPointData({&place, tag, exporter.get(), ""}, origin) == kOk &&
              origin.Is(place * s));
}

}  // namespace
