/*
 * Curves hand their definitions to visitors through traverse, and these tests check what arrives
 * there. A wrapper passes the call on to its base and its linear map is gathered on the way, so a
 * visitor ends up with the innermost definition and one map for all the wrappers. Other cases
 * cover what the base classes do when a curve or a visitor provides nothing of its own, and a
 * visitor that measures arcs of circles and leaves its length at 0 for other curves.
 */
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMGkCurveCallBack.h>
#include <velm/curve/VELMPeriodicCurve3D.h>

#include "support/sample_curves.h"

namespace {

// A host's own kind of curve, which provides no more than it must.
template <class Def>
class ForeignCurve : public VELMBaseCurve3D {
 public:
  explicit ForeignCurve(const Def& def) : m_def(def) {}
  // The kind stays Other even when the definition is that of an intersection curve, so a visitor
  // that finds the right kind must have it from the doCallback overload that traverse picks.
  VELMCurveType::Enum GetVELMCurveType() const override { return VELMCurveType::Other; }
  bool GetParamScale(double&) const override { return false; }
  VELMPoint3D eval(double, VELMCurveDerivatives3D*) const override { return {}; }
  double invert(const VELMPoint3D&, VELMCurveDerivatives3D*) const override { return 0; }
  double length(const Gk_Domain&) const override { return 0; }
  void apply(const VELMMorph3D&) override {}
  void traverse(VELMCurveCallback3D* visitor) const override { visitor->doCallback(m_def); }
  VELMSnapper3D* getSnapper() const override { return nullptr; }
  void dump(VELMStreamFormatter&) const override {}

 private:
  Def m_def;
};

TEST(CurveVisit, ReachesTheDefinitionOfEachKindThroughAWrapper) {
  const std::pair<VELMCurveType::Enum, VELMBaseCurve3DHandle> cases[] = {
      {VELMCurveType::Line, new VELMLine3D({1, 2, 3}, {0, 0, 1})},
      {VELMCurveType::Ellipse, new VELMEllipse3D({1, 2, 3}, {2, 0, 0}, {0, 1, 0})},
      {VELMCurveType::BSpline, new VELMBSCurve3D(sampleCurves()[0].def)},
      {VELMCurveType::Intersection, new ForeignCurve(VELMIntersectionCurveDef3D())},
      {VELMCurveType::SPCurve, new ForeignCurve(VELMSPCurveDef3D())},
  };
  const Gk_LinMap map(2, 3);
  for (const auto& [kind, base] : cases) {
    SCOPED_TRACE(kind);
    const VELMCurve3DHandle curve = VELMCurve3D::Create(base, &map);
    VELMCurveTypeCallback3D typeOf;
    curve->traverse(&typeOf);
    EXPECT_EQ(typeOf.getType(), kind);

    VELMGkCurveCallBack3D keeper;
    curve->traverse(&keeper);
    EXPECT_EQ(keeper.getMap().apply(1), 5);
    EXPECT_EQ(keeper.getLineDef() != nullptr, kind == VELMCurveType::Line);
    EXPECT_EQ(keeper.getEllipseDef() != nullptr, kind == VELMCurveType::Ellipse);
    EXPECT_EQ(keeper.getBSplineDef() != nullptr, kind == VELMCurveType::BSpline);
    EXPECT_EQ(keeper.getIntersectionCurveDef() != nullptr, kind == VELMCurveType::Intersection);
    EXPECT_EQ(keeper.getSPCurveDef() != nullptr, kind == VELMCurveType::SPCurve);

    // The qualified call skips any override and runs the base class's own clone, which must do
    // without knowledge of the derived class.
    const VELMBaseCurve3DHandle rebuilt = base->VELMBaseCurve3D::clone();
    // The comparison relies on the order of the enum: Line, Ellipse and BSpline can be rebuilt,
    // while the two later kinds in the table give an empty handle.
    ASSERT_EQ(rebuilt.IsValid(), kind <= VELMCurveType::BSpline);
    EXPECT_EQ(curve->Copy().IsValid(), rebuilt.IsValid());
    if (!rebuilt.IsValid()) continue;
    EXPECT_TRUE(Near(rebuilt->eval(0.5, nullptr), base->eval(0.5, nullptr)));
  }
}

// However deep the wrappers lie, the kept definition at the visitor's map of t is the outermost wrapper's point at t.
TEST(CurveVisit, ComposesTheMapsOfNestedWrappers) {
  const VELMBSplineDef3D def = sampleCurves()[0].def;
  const Gk_LinMap maps[] = {{2, 1}, {3, -4}, {-0.5, 7}, {1e3, -2e3}, {-1e-3, 0.25}};
  const VELMBSplineDef2D flat = flattened(def);
  for (int depth = 1; depth <= 5; ++depth) {
    SCOPED_TRACE(depth);
    VELMBaseCurve3DHandle curve = new VELMBSCurve3D(def);
    VELMBaseCurve2DHandle pcurve = new VELMBSCurve2D(flat);
    for (int k = 0; k < depth; ++k) {
      curve = VELMCurve3D::CreateNotShared(curve, &maps[k]);
      pcurve = VELMCurve2DHandle(VELMCurve2D::Create(pcurve, maps[k]))->clone();
    }
    VELMGkCurveCallBack3D keeper;
    curve->traverse(&keeper);
    ASSERT_NE(keeper.getBSplineDef(), nullptr);
    VELMGkCurveCallBack2D keeper2D;
    pcurve->traverse(&keeper2D);
    ASSERT_NE(keeper2D.getBSplineDef(), nullptr);
    for (const double f : {0.0, 0.3, 1.0}) {
      // The two maps run in opposite directions. In 3D the map leads from the wrapper's parameter
      // to the definition's: at depth 2, t goes to 3t - 4 and then to 2(3t - 4) + 1 = 6t - 7. In
      // 2D it leads from the definition to the wrapper: u goes to 2u + 1 and then to 3(2u + 1) - 4
      // = 6u - 1. Hence t is found with invert, and the 2D check puts the map on the side of
      // pcurve.
      const double u = def.domain().locate(f), t = keeper.getMap().invert(u);
      EXPECT_TRUE(
          Near(keeper.getBSplineDef()->eval(keeper.getMap().apply(t)).GetCoords(), curve->eval(t, nullptr), 1e-9));
      EXPECT_TRUE(
          Near(keeper2D.getBSplineDef()->eval(u).GetCoords(), pcurve->eval(keeper2D.getMap().apply(u), nullptr), 1e-9));
    }
  }
}

TEST(CurveVisit, ReportsWhatAClassDoesNotProvide) {
  const ForeignCurve curve{VELMSPCurveDef3D()};
  VELMCurveCallback3D visitor;
  EXPECT_TRUE(Reports("VELMCurveCallback3D", [&] { curve.traverse(&visitor); }));
  EXPECT_TRUE(Reports("bspline not implemented", [&] { EXPECT_EQ(curve.bspline(Gk_Domain(0, 1)).degree(), 0); }));
  VELMBox3D box;
  // The box is filled first, so that the test can tell a box emptied by the failing call from one
  // never touched.
  box.ExtendTo({1, 2, 3});
  EXPECT_TRUE(Reports("GetBoundingBox not implemented",
                      [&] { EXPECT_EQ(curve.GetBoundingBox({}, box), VELMResult::Failure); }));
  EXPECT_TRUE(box.isEmpty());
}

TEST(CurveVisit, FallsBackOnTheBSplineFormIn2D) {
  struct Visitor : VELMCurveCallback2D {
    using VELMCurveCallback2D::doCallback;
    using VELMCurveCallback2D::VELMCurveCallback2D;
    void doCallback(const VELMBSCurveDef2D& def) override { seen = def.domain(); }
    Gk_Domain seen;
  } visitor({3, 7}, 1e-6, {});
  // The visitor's range 3 to 7 is in the wrapper's parameter. Under 2u + 1 it is 1 to 3 for the
  // line, which is converted over just that range. A B-spline brings its own domain instead: 0 to
  // 5 becomes 1 to 11, and the null curve after it changes nothing.
  visitor.apply({2, 1});
  const VELMLine2D line({0, 0}, {1, 0});
  visitor.doDefaultCallback(&line);
  EXPECT_TRUE(visitor.seen.isSame({1, 3}));
  const VELMBSCurve2D spline(flattened(curveAlongX(1, {{0, 1}, {5, 1}}, {0, 1})));
  visitor.doDefaultCallback(&spline);
  visitor.doDefaultCallback(nullptr);
  EXPECT_TRUE(visitor.getDomain().isSame({1, 11}));
}

TEST(LengthApproximator, MeasuresOnlyCircles) {
  VELMLengthApproximator measure({1, 4});
  VELMEllipse3D({}, {2, 0, 0}, {0, 1, 0}).traverse(&measure);
  EXPECT_TRUE(Reports("VELMCurveCallback3D", [&] { VELMLine3D({}, {1, 0, 0}).traverse(&measure); }));
  EXPECT_EQ(measure.length(), 0);
  VELMEllipse3D({}, {2, 0, 0}, {0, 2, 0}).traverse(&measure);
  EXPECT_EQ(measure.length(), 6);
}

// A morph that turns and scales keeps a circle, one that stretches makes an ellipse even where the axes keep one
// length.
TEST(LengthApproximator, MeasuresACircleAfterAnyMorphThatKeepsIt) {
  // Stretched by 2 in x, both axes get the length sqrt(2.5), but their dot product is -1.5.
  // Comparing lengths alone would take the result for a circle.
  const VELMPoint3D diagonal = VELMPoint3D(1, 1, 0) / std::sqrt(2), across(-diagonal[0], diagonal[1], 0);
  const VELMAffine3D stretchX = VELMAffine3D::FromColumns({VELMPoint3D(2, 0, 0), {0, 1, 0}, {0, 0, 1}});
  const struct {
    const char* name;
    VELMMorph3D morph;
    double radius;  // 0 for none
  } cases[] = {
      {"turned", VELMMorph3D({1, 2, 3}, 0.7), 1},
      {"turned, scale 1e4", VELMMorph3D({1, 2, 3}, 0.7).multiply(VELMMorph3D(1e4)), 1e4},
      {"scale 1e-3", VELMMorph3D(1e-3), 1e-3},
      {"stretched in x", {stretchX, {}, 1}, 0},
      {"stretched in x, scale 1e-3", {stretchX, {}, 1e-3}, 0},
  };
  for (const auto& [name, morph, radius] : cases) {
    VELMEllipse3D circle({1, 2, 3}, diagonal, across);
    circle.apply(morph);
    VELMLengthApproximator measure({0, 2});
    circle.traverse(&measure);
    // The range 0 to 2 is an angle, so the arc is 2 * radius long. Where radius is 0 the tolerance
    // is 0 too, and the length must be exactly 0.
    EXPECT_NEAR(measure.length(), 2 * radius, 1e-12 * radius) << name;
  }
}

}  // namespace
