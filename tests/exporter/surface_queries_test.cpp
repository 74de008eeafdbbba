#include "exporter/exporting.h"
#include "support/sample_nets.h"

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

// A translator's surface: the point at the parameters that the data queries' numbers describe, in the model's unit.
using Rebuilt = std::function<VELMPoint3D(double, double)>;

VELMPoint3D pointOf(const Triple& triple) { return {triple.values[0], triple.values[1], triple.values[2]}; }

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
    // From the data queries, in the exporter's unit.
    std::function<Rebuilt(const VELMIdentifier&)> rebuild;
    std::vector<VELMPoint2D> params;  // of the surface itself
    bool isReported = false;          // a definition that evaluation reports, and goes on with
  };
  const auto grid = [](std::initializer_list<double> us, std::initializer_list<double> vs) {
    std::vector<VELMPoint2D> params;
    for (double u : us)
      for (double v : vs) params.emplace_back(u, v);
    return params;
  };
  const auto plane = [&](const VELMIdentifier& id) -> Rebuilt {
    EXPECT_EQ(exporter->GetPlanarSurfaceData(id, origin, xAxis, zAxis), kOk);
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), y = pointOf(zAxis).VectorProduct(x);
    return [=, this](double u, double v) { return (o + u * x + v * y) / s; };
  };
  const auto sphere = [&](const VELMIdentifier& id) -> Rebuilt {
    EXPECT_EQ(exporter->GetSphericalSurfaceData(id, radius, origin, xAxis, zAxis), kOk);
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return [=, this, r = radius](double u, double v) {
      return (o + r * (std::cos(v) * (std::cos(u) * x + std::sin(u) * y) + std::sin(v) * z)) / s;
    };
  };
  const auto cone = [&](const VELMIdentifier& id) -> Rebuilt {
    EXPECT_EQ(exporter->GetConicalSurfaceData(id, radius, second, third, origin, xAxis, zAxis), kOk);
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return [=, this, r = radius, angle = second](double u, double v) {
      return (o + (r + u * std::sin(angle)) * (std::cos(v) * x + std::sin(v) * y) - u * std::cos(angle) * z) / s;
    };
  };
  const auto torus = [&](const VELMIdentifier& id) -> Rebuilt {
    EXPECT_EQ(exporter->GetToroidalSurfaceData(id, radius, second, torusType, origin, xAxis, zAxis), kOk);
    const VELMPoint3D o = pointOf(origin), x = pointOf(xAxis), z = pointOf(zAxis), y = z.VectorProduct(x);
    return [=, this, big = radius, small = second](double u, double v) {
      return (o + (big + small * std::cos(v)) * (std::cos(u) * x + std::sin(u) * y) + small * std::sin(v) * z) / s;
    };
  };
  const auto nurbs = [&](const VELMIdentifier& id) -> Rebuilt {
    const std::optional<VELMBSplineNetDef3D> net = exported(id);
    EXPECT_TRUE(net);
    return [net](double u, double v) { return net ? net->eval({u, v}).GetCoords() : VELMPoint3D(); };
  };
  const VELMEllipseDef3D ring(place, 5 * y, 5 * z);
  std::vector<Kind> kinds = {
      {"plane", [&] { return new Gk_Plane3(Gk_Plane3Def(place, 2 * y, 3 * z + y)); }, plane,
       grid({-1, 0.3, 2}, {-2, 1.5})},
      {"sphere", [&] { return new Gk_Ellipsoid3(place, 4 * y, 4 * z, 4 * x); }, sphere,
       grid({0.3, 2, 4}, {-1, 0.2, 1.2})},
      {"left-handed sphere", [&] { return new Gk_Ellipsoid3(place, 4 * y, -4 * z, 4 * x); }, sphere,
       grid({0.3, 2, 4}, {-1, 0.2, 1.2})},
      {"cylinder", [&] { return new Gk_Cone3(ring, 1, 0, 1.7, true); }, cone, grid({-1, 0.5, 3}, {0.2, 2, 5})},
      {"cone", [&] { return new Gk_Cone3(ring, 0.8, 0.6, 2.5, false); }, cone, grid({-1, 0.5, 1.5}, {0.2, 2, 5})},
      {"narrowing cone", [&] { return new Gk_Cone3(ring, 0.8, -0.6, 2.5, false); }, cone,
       grid({-1, 0.5, 1.5}, {0.2, 2, 5}), true},
      {"obtuse cone", [&] { return new Gk_Cone3(ring, -0.6, 0.8, 0.4, false); }, cone,
       grid({-1, 0.5, 1.5}, {0.2, 2, 5}), true},
      {"torus", [&] { return new Gk_Torus3(ring, 2, false); }, torus, grid({0.2, 2, 5}, {-2, 0.5, 3})},
  };
  for (const std::string name : {"rational clamped", "periodic unclamped in v", "rational pole at the start of u"}) {
    const VELMBSplineNetDef3D net = sampleNet(name);
    const Gk_Domain us = net.uKnots().domain(), vs = net.vKnots().domain();
    const std::vector<VELMPoint2D> params =
        grid({us.locate(0.1), us.locate(0.45), us.locate(0.9)}, {vs.locate(0.2), vs.locate(0.7)});
    kinds.push_back({name, [net] { return new Gk_BSSurface3(Gk_BSSurface3Def(net.Copy())); }, nurbs, params});
    kinds.push_back({"host's " + name, [net] { return new HostSurface(net.Copy()); }, nurbs, params});
  }
  const Gk_BiLinMap maps[] = {
      {}, {{4, 1}, {5, 7}, false}, {{-2, 0.5}, {3, -1}, true}, {{-1, 2}, {1, 0}, false}, {{0.5, -3}, {-4, 2}, true}};
  // Frames turned and grown, and turned, shrunk and mirrored, which makes every frame left-handed.
  const VELMMorph3D turned(VELMPoint3D(1, 2, 3), 0.7);
  const VELMMorph3D frames[] = {VELMMorph3D(), turned.multiply(VELMMorph3D(1e4)),
                                turned.multiply(VELMMorph3D(-1e-3)).multiply(VELMMorph3D(place))};
  constexpr double kStep = 1e-5;
  for (const Kind& kind : kinds) {
    const std::vector<Report> reports = reportsOf([&] {
      for (std::size_t frame = 0; frame < std::size(frames); ++frame)
        for (const Gk_BiLinMap& map : maps) {
          for (const bool forward : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind.name << (forward ? "" : ", reversed") << ", frame " << frame);
            Gk_BaseSurface3* base = kind.make();
            base->apply(frames[frame]);
            const VELMIdentifier id = surfaceId(base, forward, map);
            const std::array<double, 6> n = parameterization(id);
            const Rebuilt rebuilt = kind.rebuild(id);
            for (const VELMPoint2D& inner : kind.params) {
              const VELMPoint2D uv = map.apply(inner);
              const double at[] = {uv[0], uv[1]};
              ASSERT_EQ(exporter->GetSurfaceEvalAtParam(id, at, origin, zAxis), kOk);
              const double u = n[0] * uv[0] + n[1] * uv[1] + n[2], v = n[3] * uv[0] + n[4] * uv[1] + n[5];
              EXPECT_TRUE(Near(rebuilt(u, v), pointOf(origin), 1e-12 * (1 + pointOf(origin).Length())))
                  << uv[0] << ", " << uv[1];
              const double du = kStep * (1 + std::abs(u)), dv = kStep * (1 + std::abs(v));
              const VELMPoint3D across = (rebuilt(u + du, v) - rebuilt(u - du, v))
                                             .VectorProduct(rebuilt(u, v + dv) - rebuilt(u, v - dv))
                                             .Normalize();
              EXPECT_TRUE(Near(sense ? across : -across, pointOf(zAxis), 1e-5)) << uv[0] << ", " << uv[1];
            }
          }
        }
    });
    EXPECT_EQ(reports.empty(), !kind.isReported) << kind.name;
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
