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

TEST_P(SurfaceQueries, ParameterizationAndEvaluationFollowTheWrapper) {
  using Numbers = std::array<double, 6>;
  const Gk_Plane3Def def(place, 2 * x, 3 * y);
  const VELMIdentifier reversed = surfaceId(new Gk_Plane3(def), false, {{4, 1}, {5, 7}, false});
  EXPECT_EQ(parameterization(reversed), (Numbers{8, 0, 1, 0, 15, 7}));
  EXPECT_TRUE(sense);
  EXPECT_EQ(parameterization(surfaceId(new Gk_Plane3(def), true, {{4, 1}, {5, 7}, true})), (Numbers{0, 4, 1, 5, 0, 7}));
  auto* cone = new Gk_Cone3(circle, 0.8, 0.6, 2.5, false);
  cone->SetConeRadiusZeroFlag(true);
  EXPECT_EQ(parameterization(surfaceId(cone)), (Numbers{2.5, 0, 0, 0, 1, 0.8}));

  // Evaluation is never scaled.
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

TEST_P(SurfaceQueries, OnlyAPointIsReadAsAPoint) {
  const char* tag = VELMGeometryExporter::VELMGeometryTypePoint;
  // A key of the registries is no address, whatever tag it comes with.
  const std::uint64_t key = curveId(new VELMLine3D).GetKey();
  for (const VELMIdentifier& id :
       {VELMIdentifier(nullptr, tag, exporter.get(), ""), curveId(new VELMLine3D), pcurveId(new VELMLine2D),
        surfaceId(new Gk_Plane3), VELMIdentifier(key, "", exporter.get(), ""),
        VELMIdentifier(key, "Garbage", exporter.get(), "Garbage"), VELMIdentifier(&place, "", exporter.get(), "")})
    EXPECT_EQ(exporter->GetCartesianPointData(id, origin), kFailure);
  EXPECT_TRUE(origin.isUnwritten());
  EXPECT_TRUE(exporter->GetCartesianPointData({&place, tag, exporter.get(), ""}, origin) == kOk &&
              origin.Is(place * s));
}

}  // namespace
