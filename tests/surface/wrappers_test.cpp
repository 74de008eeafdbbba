/*
 * Exercises the wrapper that gives a base surface a sense and a parameter map, along with the
 * visitors, bounded surfaces and blends that work with it. A wrapper takes parameters in its own
 * terms, carries them back through the map to the base, and hands results out in its own terms
 * again. Wrappers are also entered in a shared registry under a surface's persistent identifier,
 * so creating one may return a wrapper that already exists. Visitors travel the other way,
 * gathering maps and senses from the outer wrapper down to the innermost surface.
 */
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMLine.h>
#include <velm/surface/VELMConstRadiusRBBlend.h>
#include <velm/surface/gk_boundedsurface.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_surfacecallback.h>

#include "support/surface_laws.h"

namespace {

constexpr double kPi = Gk_Def::VELMPI;
// Sends base (u, v) to (2v + 1, -4u), so base (2, 3) is the wrapper's (7, -8).
const Gk_BiLinMap kCrossed({2, 1}, {-4, 0}, /*cross=*/true);

Gk_BaseSurface3Handle xyPlane() { return new Gk_Plane3({}, {1, 0, 0}, {0, 1, 0}); }

// A host's own kind: a left-handed unit cylinder that answers angles in (-pi, pi] and sets only the entries of a
// record.
class HostCylinder : public Gk_Plane3 {
 public:
  // With u along the axis and v around it, the tangents' cross product points inward: at (0, 0) it
  // is (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
  bool IsRightHandedUV() const override { return false; }
  Gk_Domain vPrincipalRange() const override { return {0, 2 * kPi}; }
  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat) const override {
    if (flat) {
      flat->setDerivative(1, 0, {0, 0, 1});
      flat->setDerivative(0, 1, {-std::sin(uv[1]), std::cos(uv[1]), 0});
    }
    return {std::cos(uv[1]), std::sin(uv[1]), uv[0]};
  }
  // The record is left untouched, and the angle can fall outside the range declared above: a point
  // at 1.5 pi is answered as -pi / 2.
  VELMPoint2D invert(const VELMPoint3D& p, Gk_Flat3*) const override { return {p[2], std::atan2(p[1], p[0])}; }
};

}  // namespace

TEST(SurfaceRegistry, HoldsOneWrapperForEachSurfaceWhileItLives) {
  const Gk_BaseSurface3Handle plane = xyPlane();
  const std::uint64_t key = plane->GetPersistentIdentifier();
  Gk_Surface3Handle wrapper = Gk_Surface3::Create(plane, false, kCrossed);
  // The existing wrapper wins: the sense and map passed here are ignored, which the check of the
  // face sense below confirms.
  EXPECT_EQ(Gk_Surface3::Create(plane, true, {}), wrapper.get());
  EXPECT_EQ(Gk_Surface3::Get(key), wrapper.get());
  EXPECT_FALSE(wrapper->GetFaceSense());

  const Gk_Surface3Handle copy = wrapper->Copy();
  EXPECT_EQ(Gk_Surface3::Get(copy->GetPersistentIdentifier()), copy.get());
  EXPECT_TRUE(copy->getMap() == kCrossed && !copy->GetFaceSense());
  const Gk_BaseSurface3Handle clone = wrapper->clone();
  EXPECT_EQ(Gk_Surface3::Get(clone->GetPersistentIdentifier()), nullptr);

  // The registry does not keep a wrapper alive. Dropping the last handle removes the entry, even
  // though the plane itself is still held.
  wrapper = nullptr;
  EXPECT_EQ(Gk_Surface3::Get(key), nullptr);
  EXPECT_TRUE(Reports("gk_surface", [] { EXPECT_EQ(Gk_Surface3::Create({}, true, {}), nullptr); }));
}

TEST(SurfaceRegistry, LosesOnlyTheEntryOfADyingWrapper) {
  const Gk_BaseSurface3Handle plane = xyPlane();
  Gk_Surface3Handle first = Gk_Surface3::Create(plane, true, {});
  // Emptying the registry while the first wrapper lives lets a second one take the same
  // identifier. When the first dies it must not erase by identifier alone, or the second would
  // become impossible to find.
  Gk_Surface3::ReleaseIdToSurfaceMap();
  const Gk_Surface3Handle second = Gk_Surface3::Create(plane, true, {});
  ASSERT_NE(first.get(), second.get());
  first = nullptr;
  EXPECT_EQ(Gk_Surface3::Get(plane->GetPersistentIdentifier()), second.get());
}

TEST(SurfaceWrapper, SpeaksInItsOwnParameters) {
  Gk_Surface3Handle wrapper = Gk_Surface3::Create(xyPlane(), true, kCrossed);
  EXPECT_TRUE(Near(wrapper->eval({7, -8}), VELMPoint3D(2, 3, 0)));
  // Under the map this is base u from -2 to 1 and base v from 0 to 1. The net and both spans in
  // the approximation record must come back in wrapper parameters, not in these.
  const Gk_Span span({1, 3}, {-4, 8});
  Gk_SurfApproxInfoHandle info;
  const VELMBSplineNetDef3D net = wrapper->bspline(span, nullptr, &info);
  EXPECT_TRUE(Near(net.eval({2, 1}).GetCoords(), wrapper->eval({2, 1})));
  for (const Gk_Span& same : {net.span(), info->getSpan(), info->getOriginalSpan()})
    EXPECT_TRUE(same.IsSameAs(span, 1e-12));
  EXPECT_TRUE(Reports(
      "gk_basesurf", [&] { EXPECT_EQ(wrapper->bspline(nullptr, &info).uSize(), 0); }, 328));

  // A refused snap must leave the caller's parameters as they were, not converted to the base's
  // (2, 3).
  VELMPoint2D uv(7, -8);
  EXPECT_FALSE(wrapper->snapToPoint({}, uv));
  EXPECT_TRUE(Near(uv, VELMPoint2D(7, -8)));

  std::string text;
  EXPECT_TRUE(
      Reports("src/gk_bilinmap", [&] { text = textOf([&](VELMStreamFormatter& out) { wrapper->dump(out); }); }));
  EXPECT_EQ(text, "#Forward :true\n" + textOf([&](auto& out) { wrapper->getBase()->dump(out); }));
}

TEST(SurfaceWrapper, DumpsItsSenseThenItsMapThenItsBase) {
  // A map has no text of its own: it reports and writes nothing.
  for (const bool forward : {true, false}) {
    const Gk_Surface3Handle wrapper = Gk_Surface3::Create(xyPlane(), forward, {});
    std::string text;
    EXPECT_TRUE(Reports("src/gk_bilinmap", [&] { text = textOf([&](auto& out) { wrapper->dump(out); }); }));
    EXPECT_EQ(text, std::string("#Forward :") + (forward ? "true" : "false") +
                        "\nPlane\n  RootPoint: (0, 0, 0)\n  U-Axis: (1, 0, 0)\n  V-Axis: (0, 1, 0)\n");
  }
}

TEST(SurfaceWrapper, ReversesAHostsOwnKindTheSameWayEveryTime) {
  const Gk_Surface3Handle wrapper = Gk_Surface3::Create(new HostCylinder, false, {});
  EXPECT_TRUE(wrapper->isForward());
  Gk_Flat3 flat(2);
  // The same record is reused and the host never writes its normal, so a wrapper that merely
  // negated what the record held would change sign from one call to the next.
  for (int pass = 0; pass < 2; ++pass) {
    wrapper->eval({0, 0}, &flat);
    EXPECT_TRUE(Near(flat.normal(), VELMPoint3D(1, 0, 0)));
    wrapper->invert({1, 0, 0}, &flat);
    EXPECT_TRUE(Near(flat.normal(), VELMPoint3D(1, 0, 0)));
  }
}

TEST(SurfaceVisitor, GathersTheMapsAndSensesOfNestedWrappers) {
  const Gk_BaseSurface3Handle inner = Gk_Surface3Handle(Gk_Surface3::Create(xyPlane(), false, kCrossed))->clone();
  const Gk_Surface3Handle outer = Gk_Surface3::Create(inner, false, {{3, 1}, {1, 5}, /*cross=*/false});
  Gk_SurfaceType3Callback visitor;
  outer->traverse(&visitor);
  EXPECT_TRUE(visitor.isForward());
  // Base (2, 3) goes to (7, -8) by the inner map and to (22, -3) by the outer one, where the outer
  // surface gives the plane's point again. The two false senses cancel to forward.
  EXPECT_TRUE(Near(outer->eval(visitor.getMap().apply({2, 3})), VELMPoint3D(2, 3, 0)));
}

TEST(SurfaceVisitor, VisitsTheBSplineFormByDefault) {
  struct NetVisitor : Gk_SurfaceType3Callback {
    using Gk_SurfaceType3Callback::doCallback;
    void doCallback(const Gk_BSSurface3Def& def, bool) override { net = def.getData(); }
    VELMBSplineNetDef3D net;
  } visitor;
  const Gk_Span span({0, 2}, {-1, 3});
  visitor.apply(kCrossed, true);
  visitor.setSpanAtThisLevel(span);
  // The qualified name calls the base class's version directly, without virtual dispatch. A null
  // surface has to be tolerated; the plane is then turned into a net over the span set above.
  visitor.Gk_SurfaceCallback3::doDefaultCallback(nullptr);
  visitor.Gk_SurfaceCallback3::doDefaultCallback(xyPlane());
  EXPECT_TRUE(visitor.net.span().IsSameAs(span, 1e-12));
  // The net stays in the plane's parameters, while this span is carried through the map: 2v + 1
  // gives -1 to 7 and -4u gives -8 to 0.
  EXPECT_TRUE(visitor.getSpan().IsSameAs({{-1, 7}, {-8, 0}}, 1e-12));
  EXPECT_EQ(visitor.getApproxInfo()->getForm(), Gk_ApproxInfo::NonRationalForm);
}

TEST(BoundedSurface, ClampsButClonesWithoutBounds) {
  const Gk_BoundedSurface3 square(xyPlane(), {{0, 1}, {0, 1}});
  EXPECT_TRUE(Near(square.eval({2, 0.5}), VELMPoint3D(1, 0.5, 0)));
  Gk_Flat3 flat(2);
  EXPECT_TRUE(Near(square.invert({3, 0.5, 1}, &flat), VELMPoint2D(1, 0.5)));
  // The record describes the clamped place, not the foot of the perpendicular at (3, 0.5, 0).
  EXPECT_TRUE(Near(flat.location(), VELMPoint3D(1, 0.5, 0)));
  EXPECT_TRUE(Near(square.invertNewton({3, 0.5, 1}, nullptr, {}), VELMPoint2D(1, 0.5)));
  EXPECT_FALSE(square.uPrincipalRange().isBounded());
  EXPECT_TRUE(Near(square.clone()->eval({2, 0.5}), VELMPoint3D(2, 0.5, 0)));
}

TEST(BoundedSurface, ShiftsByThePeriodBeforeItClamps) {
  // Angles are first moved by whole periods: 20.5 is inverted as about 1.65 and needs three turns
  // to reach [20, 21]. Outside the bounds the nearer end around the circle wins, so for [0, pi] an
  // angle of 3.5 goes to pi, but 6, only 0.28 short of a full turn, goes to 0.
  const struct {
    Gk_Domain bounds;
    double angle, found;
  } cases[] = {{{0, 2 * kPi}, 1.5 * kPi, 1.5 * kPi}, {{20, 21}, 20.5, 20.5}, {{0, kPi}, 3.5, kPi}, {{0, kPi}, 6, 0}};
  const VELMEllipseDef3D unitCircle({}, {1, 0, 0}, {0, 1, 0});
  for (const Gk_BaseSurface3Handle& cylinder :
       {Gk_BaseSurface3Handle(new HostCylinder), Gk_BaseSurface3Handle(new Gk_Cone3(unitCircle, 1, 0, 1, true))})
    for (const auto& [bounds, angle, found] : cases) {
      const Gk_BoundedSurface3 part(cylinder, {{-1, 1}, bounds});
      EXPECT_NEAR(part.invert({std::cos(angle), std::sin(angle), 0.5})[1], found, 1e-12);
      // Only bounds that cover a full turn leave the part with a bounded principal range.
      EXPECT_EQ(part.vPrincipalRange().isBounded(), bounds.length() == 2 * kPi);
    }
}

TEST(Blend, CarriesItsDataThroughCopiesAndHasNoGeometry) {
  const Gk_Surface3Handle first = Gk_Surface3::Create(xyPlane(), true, {}), second = first->Copy();
  const VELMCurve3DHandle spine = VELMCurve3D::Create(new VELMLine3D({}, {1, 0, 0}), nullptr);
  const double radii[] = {2, -3};
  VELMConstRadiusRBBlend blend(first, second, spine, radii, VELMConstRadiusRBBlendType::Convex);
  VELMPoint3D start, end;
  EXPECT_EQ(blend.GetSpineExtents(start, end), VELMResult::Failure);
  blend.SetSpineExtents({1, 0, 0}, {2, 0, 0});
  const Gk_BaseSurface3Handle clone = blend.clone();
  // Changing the original after cloning shows that the clone holds extents of its own.
  blend.SetSpineExtents({3, 0, 0}, {4, 0, 0});

  const auto& copy = dynamic_cast<const VELMConstRadiusRBBlend&>(*clone.get());
  EXPECT_TRUE(copy.FirstSupportSurface() == first && copy.SecondSupportSurface() == second);
  EXPECT_TRUE(copy.GetSpineCurve() == spine && copy.GetType() == VELMConstRadiusRBBlendType::Convex);
  double read[2];
  copy.GetRadii(read);
  EXPECT_TRUE(read[0] == 2 && read[1] == -3);
  EXPECT_EQ(copy.GetSpineExtents(start, end), VELMResult::Ok);
  EXPECT_TRUE(start[0] == 1 && end[0] == 2);

  Gk_SurfaceType3Callback visitor;
  copy.traverse(&visitor);
  EXPECT_EQ(visitor.kind, Gk_SurfaceType3::RollingBallBlend);
  const Gk_Span span({0, 1}, {0, 1});
  EXPECT_EQ(Gk_Surface3Handle(Gk_Surface3::Create(clone, true, kCrossed))->bspline(span).uSize(), 0);
  VELMBox3D box;
  EXPECT_EQ(copy.GetBoundingBox(span, box), VELMResult::Failure);
  EXPECT_EQ(VELMConstRadiusRBBlendDef(copy).GetBoundingBox(span, box), VELMResult::Failure);
  // Bounds around a blend cannot be cloned, so copying or cloning the wrapper must yield an
  // invalid handle and not a wrapper without a base.
  const Gk_Surface3Handle uncloneable = Gk_Surface3::Create(new Gk_BoundedSurface3(clone, span), true, {});
  EXPECT_FALSE(uncloneable->Copy().IsValid() || uncloneable->clone().IsValid());
}
