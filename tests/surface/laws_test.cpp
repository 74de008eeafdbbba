// What must hold for every kind of surface, bare and inside wrappers.
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_surfacecallback.h>

#include "support/surface_laws.h"

namespace {

// Distance within which a point counts as lying on a surface in the inversion test. The transform
// test allows three times as much.
constexpr double kOnSurface = 1e-8;

Gk_Flat3 flatAt(const Gk_BaseSurface3& surface, const VELMPoint2D& uv, int size) {
  Gk_Flat3 flat(size);
  surface.eval(uv, &flat);
  return flat;
}

// The points come in the order of gridOver, border included, so two calls over the same span can
// be compared index by index.
std::vector<VELMPoint3D> pointsOf(const Gk_BaseSurface3& surface, const Gk_Span& span) {
  std::vector<VELMPoint3D> points;
  for (const VELMPoint2D& uv : gridOver(span, /*withBorder=*/true)) points.push_back(surface.eval(uv));
  return points;
}

// `expected` must come from pointsOf over the same span, because points are paired by index. Stops
// at the first pair more than 1e-10 apart and returns that failure.
testing::AssertionResult HasPoints(const Gk_BaseSurface3& surface, const Gk_Span& span,
                                   const std::vector<VELMPoint3D>& expected) {
  const std::vector<VELMPoint3D> actual = pointsOf(surface, span);
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (auto near = Near(actual[i], expected[i], 1e-10); !near) return near;
  return testing::AssertionSuccess();
}

// A surface of kind Other is skipped by the tests that clone it or visit its definition.
bool hasDefinition(const Gk_BaseSurface3& surface) { return surface.GetGkSurfaceType3() != Gk_SurfaceType3::Other; }

// Runs `law` on each sample in turn, with the sample's name in the trace. A failed ASSERT inside a
// law returns from that lambda alone, so the loop still goes on to the next sample.
template <class Law>
void forEverySurface(Law law) {
  for (SampleSurface& sample : sampleSurfacesAndWrappers()) {
    SCOPED_TRACE(sample.name);
    law(sample, *sample.surface.get());
  }
}

}  // namespace

TEST(SurfaceLaws, DerivativesEqualFiniteDifferences) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    // The loops below difference derivatives of total order up to 2, so the record must reach
    // order 3.
    constexpr int kSize = 4;
    // Border places are left out because each one is also evaluated a small step to both sides.
    for (const VELMPoint2D& uv : gridOver(sample.span, /*withBorder=*/false)) {
      const Gk_Flat3 flat = flatAt(surface, uv, kSize);
      ASSERT_TRUE(Near(flat.location(), surface.eval(uv)));
      // The normal follows the cross product of the u and v derivatives, turned round where the
      // sample is not forward.
      ASSERT_TRUE(
          Near(flat.normal(), flat.uDeriv().VectorProduct(flat.vDeriv()).Normalize() * (sample.forward ? 1 : -1)));
      for (const int d : {0, 1}) {
        VELMPoint2D step;
        // The step is a millionth of the span in that direction, so samples with short and long
        // spans are differenced alike.
        step[d] = 1e-6 * sample.span.getExtents()[d];
        const Gk_Flat3 before = flatAt(surface, uv - step, kSize), after = flatAt(surface, uv + step, kSize);
        for (int i = 0; i + 1 < kSize; ++i)
          for (int j = 0; i + j + 1 < kSize; ++j) {
            const VELMPoint3D slope = (after.derivative(i, j) - before.derivative(i, j)) / (2 * step[d]);
            // Makes the tolerance relative, yet keeps it useful where the slope vanishes. With a
            // slope of 0, a derivative of length 10 and an extent of 2, the scale is 1 + 0 + 5 = 6
            // and the tolerance 6e-6.
            const double scale = 1 + slope.Length() + flat.derivative(i, j).Length() / sample.span.getExtents()[d];
            // Differencing in u raises i and differencing in v raises j. For d = 1, entry (1, 0)
            // differenced across v is held against entry (1, 1).
            ASSERT_TRUE(Near(flat.derivative(i + 1 - d, j + d), slope, 1e-6 * scale)) << i + 1 - d << ", " << j + d;
          }
      }
    }
  });
}

TEST(SurfaceLaws, AUsedRecordOfAnySizeGivesWhatAFreshOneGives) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    const VELMPoint2D uv = gridOver(sample.span, false)[7];
    for (const int size : {0, 1, 2, 3, 5}) {
      // The record starts out full of wrong values and a wrong normal, so an entry that eval
      // leaves unwritten shows up in the comparison.
      Gk_Flat3 used(VELMMatrixOfVELMPoint3D(size, size, {7, 8, 9}), {1, 0, 0});
      // The second pass reuses the record with the first pass's results in it.
      for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(Near(surface.eval(uv, &used), surface.eval(uv))) << size;
        ASSERT_TRUE(SameFlat(used, flatAt(surface, uv, size))) << size;
      }
    }
  });
}

TEST(SurfaceLaws, EvaluationAllocatesNothing) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    const VELMPoint2D uv = gridOver(sample.span, false)[7];
    // Up to the largest record that stays in place; an offset reads its reference one order higher.
    Gk_Flat3 three(3), four(4), five(5);
    // The cast gives the list one element type. The null record stands for evaluating the position
    // alone.
    for (Gk_Flat3* flat : {static_cast<Gk_Flat3*>(nullptr), &three, &four, &five})
      EXPECT_EQ(allocationsOf([&] { surface.eval(uv, flat); }), 0u) << (flat ? flat->size() : 0);
  });
}

TEST(SurfaceLaws, APointOfTheSurfaceInvertsToItself) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    for (const VELMPoint3D& point : pointsOf(surface, sample.span)) ASSERT_TRUE(LiesOn(surface, point, kOnSurface));
  });
}

TEST(SurfaceLaws, APointJustOffTheSurfaceFindsItsFootAndTheDerivativesThere) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    constexpr double kLift = 1e-3;
    for (const VELMPoint2D& uv : gridOver(sample.span, /*withBorder=*/false)) {
      Gk_Flat3 flat = flatAt(surface, uv, 2);
      // Must be computed before the inversion, which overwrites `flat` with the derivatives at the
      // foot.
      const VELMPoint3D point = flat.location() + flat.normal() * kLift;
      const VELMPoint2D foot = surface.invert(point, &flat);
      // The starting place is itself kLift away, so a true nearest foot can be no farther. Samples
      // not marked as finding feet may be up to 5e-3 off.
      ASSERT_TRUE(Near(surface.eval(foot), point, sample.findsFeet ? kLift + 1e-10 : 5 * kLift));
      ASSERT_TRUE(SameFlat(flat, flatAt(surface, foot, flat.size()), 1e-9));
    }
  });
}

TEST(SurfaceLaws, TheBSplineFormLiesOnTheSurfaceAndCoversTheSpan) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    const std::vector<VELMPoint3D> points = pointsOf(surface, sample.span);
    Gk_SurfApproxInfoHandle info;
    VELMBSplineNetDef3D net = surface.bspline(sample.span, nullptr, &info);
    ASSERT_TRUE(net.isWellFormed());
    if (info.IsValid()) {
      EXPECT_TRUE(info->getOriginalSpan().Contains(sample.span));
    }
    const Gk_BSSurface3 form{Gk_BSSurface3Def(net)};
    // Checked both ways: this loop catches a form that strays from the surface, the next one a
    // form that covers just part of it.
    for (const VELMPoint3D& point : pointsOf(form, net.span())) ASSERT_TRUE(LiesOn(surface, point, sample.formTol));
    for (const VELMPoint3D& point : points) ASSERT_TRUE(LiesOn(form, point, sample.formTol));

    // Changes the net's control points and then its parameters. The surface must still give the
    // points recorded before the net was made.
    net.morph(VELMMorph3D(2), false);
    net.apply({{3, 1}, {3, 1}, false});
    EXPECT_TRUE(HasPoints(surface, sample.span, points)) << "the form shares the surface's storage";
  });
}

TEST(SurfaceLaws, ATransformedSurfaceIsTheImageOfTheOldOne) {
  const VELMMorph3D turn = VELMMorph3D({1, 2, 3}, 0.7).multiply(VELMMorph3D(VELMPoint3D(10, -4, 2)));
  const VELMMorph3D mirror(VELMAffine3D::FromColumns({{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}), {1, 2, 3}, 1);
  // Covers a rigid motion, a scaling, a mirroring and a negative scale; the last two reverse
  // orientation.
  for (const VELMMorph3D& morph : {turn, turn.multiply(VELMMorph3D(2.5)), turn.multiply(mirror), VELMMorph3D(-2)})
    forEverySurface([&](const SampleSurface& sample, Gk_BaseSurface3& surface) {
      const std::vector<VELMPoint3D> points = pointsOf(surface, sample.span);
      surface.apply(morph);
      // Scaling by 2.5 also stretches an error of 1e-8 to 2.5e-8, which the tripled tolerance
      // still admits.
      for (const VELMPoint3D& point : points) ASSERT_TRUE(LiesOn(surface, morph.mapPosition(point), 3 * kOnSurface));
    });
}

TEST(SurfaceLaws, ACloneIsEqualAndIndependent) {
  forEverySurface([](const SampleSurface& sample, Gk_BaseSurface3& surface) {
    if (!hasDefinition(surface)) return;
    const std::vector<VELMPoint3D> points = pointsOf(surface, sample.span);
    const VELMPoint2D uv = gridOver(sample.span, false)[7];
    const Gk_Flat3 flat = flatAt(surface, uv, 3);
    const Gk_BaseSurface3Handle clone = surface.clone();
    ASSERT_TRUE(clone.IsValid());
    EXPECT_EQ(clone->GetGkSurfaceType3(), surface.GetGkSurfaceType3());
    EXPECT_NE(clone->GetPersistentIdentifier(), surface.GetPersistentIdentifier());

    // Moves the original after cloning, so the checks against values recorded earlier fail if the
    // two share state.
    surface.apply(VELMMorph3D(VELMPoint3D(1, 2, 3)));
    EXPECT_TRUE(HasPoints(*clone.get(), sample.span, points));
    EXPECT_TRUE(SameFlat(flatAt(*clone.get(), uv, 3), flat, 1e-12));
  });
}

TEST(SurfaceLaws, TheVisitedDefinitionRebuildsTheBareSurface) {
  forEverySurface([](const SampleSurface& sample, Gk_BaseSurface3& surface) {
    if (!hasDefinition(surface)) return;
    // A null visitor must be accepted.
    surface.traverse(nullptr);
    Gk_SurfaceType3Callback visitor;
    surface.traverse(&visitor);
    const Gk_SurfaceType3::Enum kind = surface.GetGkSurfaceType3();
    // A cylinder is handed to the visitor as a cone.
    EXPECT_EQ(visitor.kind, kind == Gk_SurfaceType3::Cylinder ? Gk_SurfaceType3::Cone : kind);
    // The qualified call bypasses virtual dispatch and runs the base class's own clone. The
    // visitor supplies the orientation and parameter map that are put back below.
    const Gk_BaseSurface3Handle bare = surface.Gk_BaseSurface3::clone();
    ASSERT_TRUE(bare.IsValid());

    const Gk_Surface3Handle rebuilt = Gk_Surface3::Create(bare, visitor.isForward(), visitor.getMap());
    const std::vector<VELMPoint3D> points = pointsOf(surface, sample.span);
    const VELMPoint2D uv = gridOver(sample.span, false)[7];
    EXPECT_TRUE(SameFlat(flatAt(*rebuilt.get(), uv, 2), flatAt(surface, uv, 2), 1e-12));
    surface.apply(VELMMorph3D(VELMPoint3D(1, 2, 3)));
    EXPECT_TRUE(HasPoints(*rebuilt.get(), sample.span, points));
  });
}

TEST(SurfaceLaws, APoleIsOnePointAndHoldsItsOwnSegment) {
  forEverySurface([](const SampleSurface&, const Gk_BaseSurface3& surface) {
    for (const Gk_SurfacePole& pole : surface.getPoles())
      for (const double f : {0.0, 0.5, 1.0}) {
        // Walks the pole's parameter segment: start, middle and end must all evaluate to the same
        // point.
        const VELMPoint2D uv = pole.getStartParam() * (1 - f) + pole.getEndParam() * f;
        EXPECT_TRUE(pole.isElement(uv, {1e-9, 1e-9}));
        EXPECT_TRUE(Near(surface.eval(uv), pole.getPoint(), Gk_Def::FuzzPos));
      }
  });
}

TEST(SurfaceLaws, APrincipalRangeIsOnePeriod) {
  forEverySurface([](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    if (!sample.rangesArePeriods) return;
    const VELMPoint2D uv = gridOver(sample.span, false)[7];
    // Shifts by whole periods, two forward in u and three back in v. With both ranges 2 pi long,
    // the shift is (4 pi, -6 pi).
    const VELMPoint2D periods(2 * surface.uPrincipalRange().length(), -3 * surface.vPrincipalRange().length());
    EXPECT_TRUE(SameFlat(flatAt(surface, uv + periods, 2), flatAt(surface, uv, 2), 1e-10));
  });
}

TEST(SurfaceLaws, ABoxHoldsTheSurfaceOrIsReportedAsNotImplemented) {
  // The generic parameter keeps the static type, so the second call below looks up GetBoundingBox
  // in BoxedSurface rather than in the base class.
  const auto expectOf = [](const SampleSurface& sample, const auto& surface) {
    VELMBox3D box;
    // The box starts out holding a far point. An implementation that merely extended it would
    // leave its high corner at 1e6, and a refusal must empty it.
    box.ExtendTo({1e6, 1e6, 1e6});
    VELMResult result;
    const std::vector<Report> reports = reportsOf([&] { result = surface.GetBoundingBox(sample.span, box); });
    if (!reports.empty()) {
      EXPECT_EQ(reports[0].message, "GetBoundingBox not implemented");
      EXPECT_EQ(result, VELMResult::Failure);
      EXPECT_TRUE(box.isEmpty());
      return;
    }
    ASSERT_EQ(result, VELMResult::Ok);
    EXPECT_LT(box.high()[0], 1e6);
    for (const VELMPoint3D& point : pointsOf(surface, sample.span))
      for (int c = 0; c < 3; ++c) ASSERT_TRUE(Gk_Domain(box.low()[c], box.high()[c]).isContained(point[c]));
  };
  forEverySurface([&](const SampleSurface& sample, const Gk_BaseSurface3& surface) {
    expectOf(sample, surface);
    if (const auto* boxed = dynamic_cast<const velm::detail::BoxedSurface*>(&surface)) expectOf(sample, *boxed);
  });
}
