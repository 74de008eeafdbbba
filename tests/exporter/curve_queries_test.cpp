/*
 * Curves are put into an exporter under identifiers, and its queries are checked against the
 * curves they came from. Results in space carry the unit factor s, so tests multiply the model by
 * s or divide the answer by it. A curve's numbers are in the parameter of the curve beneath its
 * wrappers, and GetCurveParameterization gives the one map that leads there, so the two belong
 * together when a point is rebuilt. Arrays that a query allocates go back through the matching
 * Delete call, which also clears the pointers. A failing query is expected to leave its outputs as
 * they were.
 */
#include "exporter/exporting.h"
#include "support/sample_curves.h"
#include "support/sample_ellipses.h"

namespace {

// A host's curve of a kind that the library only carries.
template <class Def, VELMCurveType::Enum Kind>
struct CarriedCurve : VELMLine3D {
  explicit CarriedCurve(const Def& carried) : def(carried) {}
  VELMCurveType::Enum GetVELMCurveType() const override { return Kind; }
  // The kind reported above and the definition handed over here come from the same pair of
  // template arguments, so they have to be chosen to agree. The line underneath only supplies the
  // remaining members.
  void traverse(VELMCurveCallback3D* visitor) const override { visitor->doCallback(def); }
  VELMResult GetLimits(VELMPoint& start, VELMPoint3D& end) const override {
    // Just one coordinate of each point is written, a different one in each, so that swapped
    // limits would show.
    start[0] = end[1] = 5;
    return kOk;
  }
  Def def;
};
using IntersectionCurve = CarriedCurve<VELMIntersectionCurveDef3D, VELMCurveType::Intersection>;

struct NurbsArrays {
  VELMResult ask(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
    return exporter.GetNurbsCurveData(id, degree, count, points, knotCount, knots, mults, weights, closure);
  }
  template <class Def>
  Def rebuilt() const {
    // The fields are passed in the order of the definition's constructor, with the closure turned
    // into its periodic flag. Callers free the arrays straight afterwards and go on using the
    // definition, so it must not point into them.
    return {degree, count, points, knotCount, knots, mults, weights, closure == VELMParamClosureType::Periodic};
  }
  bool isEmpty() const { return !points && !knots && !mults && !weights; }

  // Counts start at -1 and pointers at null, values that a successful query does not leave behind,
  // so a test can see whether a failed one wrote anything.
  int degree = -1, count = -1, knotCount = -1, *mults = nullptr;
  double *points = nullptr, *knots = nullptr, *weights = nullptr;
  VELMParamClosureType closure{};
};

struct IntersectionArrays {
  VELMResult ask(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
    // The members go in by reference and are filled by the exporter. On success the caller has to
    // give the arrays back, on failure there is nothing to free.
    return exporter.GetIntersectionCurveData(id, left, right, count, points, parameters, tangents, startIsT, endIsT,
                                             startTolerance, endTolerance);
  }

  VELMIdentifier left, right;
  int count = -1;
  // parameters holds one pointer for each point and tangents three, one for each coordinate. A
  // null pointer marks a value that the point does not have, so an entry must be tested before it
  // is read.
  double *points = nullptr, **parameters = nullptr, **tangents = nullptr, startTolerance = 0, endTolerance = 0;
  bool startIsT = false, endIsT = false;
};

class CurveQueries : public Exporting {
 protected:
  // The exported B-spline, back in the model's unit.
  VELMBSplineDef3D exported(const VELMIdentifier& id) {
    NurbsArrays arrays;
    EXPECT_EQ(arrays.ask(*exporter, id), kOk);
    auto def = arrays.rebuilt<VELMBSplineDef3D>();
    EXPECT_EQ(arrays.weights != nullptr, def.isRational());
    exporter->DeleteNurbsCurveData(arrays.points, arrays.knots, arrays.mults, arrays.weights);
    EXPECT_TRUE(arrays.isEmpty());
    // Dividing by s brings the control points back to the model's unit, so that callers can
    // compare with the definition they began with.
    def.Transform(VELMMorph3D(1 / s), false);
    return def;
  }
  VELM3DCurveType typeOf(const VELMIdentifier& id) {
    // No test here expects Circular, not even for a circle, so a query that returned kOk without
    // writing the type would be noticed.
    VELM3DCurveType type = VELM3DCurveType::Circular;
    EXPECT_EQ(exporter->GetCurveType(id, type), kOk);
    return type;
  }
};
IN_BOTH_UNITS(CurveQueries);

TEST_P(CurveQueries, SplinesComeBackWhole) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMIdentifier id = curveId(new VELMBSCurve3D(def));
    const VELMBSplineDef3D back = exported(id);
    EXPECT_TRUE(SameCurve(back, def, 1e-12));
    // The knots are compared without a tolerance, unlike the points, which went through the factor
    // s and back.
    EXPECT_TRUE(back.isPeriodic() == def.isPeriodic() && breaksOf(back.knots()) == breaksOf(def.knots()));
    double range[2];
    EXPECT_TRUE(exporter->GetCurveDomain(id, range) == kOk && def.domain().isSame({range[0], range[1]}));

    // Parameter curves are never scaled.
    NurbsArrays a;
    const VELMIdentifier pcurve = pcurveId(new VELMBSCurve2D(flattened(def)));
    ASSERT_EQ(exporter->GetNurbsPCurveData(pcurve, a.degree, a.count, a.points, a.knotCount, a.knots, a.mults,
                                           a.weights, a.closure),
              kOk);
    EXPECT_TRUE(SameCurve(a.rebuilt<VELMBSplineDef2D>(), flattened(def), 1e-12));
    EXPECT_TRUE(exporter->DeleteNurbsPCurveData(a.points, a.knots, a.mults, a.weights) == kOk && a.isEmpty());
  }
}

TEST_P(CurveQueries, ALineGivesItsNumbersItsMapAndASegment) {
  // The line has a direction of length 4, but an explicit map takes the place of that length, so 4
  // shows up in none of the expected values.
  const Gk_LinMap map(-2, 5);
  const VELMIdentifier id = curveId(new VELMLine3D(place, 4 * z), &map);
  EXPECT_TRUE(id.GetOwner() == exporter.get() && id.GetTypeTag() == "VELMGeometryTypeCurve" &&
              id.GetClassWord() == "VELMCurve3D");
  EXPECT_EQ(typeOf(id), VELM3DCurveType::Linear);
  ASSERT_EQ(exporter->GetLinearCurveData(id, origin, zAxis), kOk);
  // The direction comes as a unit vector times s. One step of the line's parameter is then one
  // model unit long in the exported unit, and the parameter itself needs no scaling.
  EXPECT_TRUE(origin.Is(place * s) && zAxis.Is(z * s));
  ASSERT_EQ(exporter->GetCurveEvalAtParam(id, 1, origin, zAxis), kOk);
  // At t = 1 the map gives -2 + 5 = 3, hence the point 3z away. The tangent has unit length
  // without s, and it is turned round because the map's scale is negative.
  EXPECT_TRUE(origin.Is((place + 3 * z) * s) && zAxis.Is(-z));
  double scale = 0, shift = 0;
  bool forward = false;
  exporter->GetCurveParameterization(id, scale, shift, forward);
  // The reversal is carried by the sign of scale alone. forward stays true, so a caller must not
  // derive the direction from it.
  EXPECT_TRUE(scale == -2 && shift == 5 && forward);
  exporter->GetPCurveParameterization(pcurveId(new VELMLine2D({}, {1, 0}), {3, 7}), scale, shift, forward);
  EXPECT_TRUE(scale == 3 && shift == 7);

  // The segment where the wrapper's parameter runs from 0 to 1, in the line's own parameter, as its numbers are.
  const VELMBSplineDef3D segment = exported(id);
  // t = 0 lands on 5 and t = 1 on 3, so the segment runs over 3 to 5. It is not reversed, since
  // the map is reported separately and would otherwise count twice.
  EXPECT_TRUE(segment.domain().isSame({3, 5}) && Near(segment.eval(3).GetCoords(), place + 3 * z));
  EXPECT_EQ(exporter->GetCurveLimits(id, origin, zAxis), VELMResult::NotSupported);
}

TEST_P(CurveQueries, TheMapLeadsThroughEveryWrapperToTheNumbers) {
  const Gk_LinMap inner(2, 1), outer(-3, 4);
  const VELMCurve3DHandle wrapped = VELMCurve3D::CreateNotShared(new VELMLine3D(place, z), &inner);
  const VELMIdentifier id = curveId(wrapped.get(), &outer);
  double scale = 0, shift = 0;
  bool forward = false;
  // The outer map acts first and the inner one on its result: 2(-3t + 4) + 1 = -6t + 9. At t = 1
  // that is 3, so the wrapper's point there is place + 3z.
  exporter->GetCurveParameterization(id, scale, shift, forward);
  ASSERT_EQ(exporter->GetLinearCurveData(id, origin, zAxis), kOk);
  const VELMPoint3D root(origin.values[0], origin.values[1], origin.values[2]);
  const VELMPoint3D direction(zAxis.values[0], zAxis.values[1], zAxis.values[2]);
  // Origin and direction are both in the exported unit, so the evaluated point is multiplied by s
  // to match.
  for (const double t : {0.0, 1.0, 2.5})
    EXPECT_TRUE(Near(root + (scale * t + shift) * direction, exporter->GetCurve(id.GetKey())->eval(t, nullptr) * s))
        << t;
}

// A host's curve of no kind that the library knows, which converts to its B-spline form.
struct HostCurve : VELMBSCurve3D {
  using VELMBSCurve3D::VELMBSCurve3D;
  VELMCurveType::Enum GetVELMCurveType() const override { return VELMCurveType::Other; }
  // A visitor learns nothing from this curve, so an exporter that relied on traverse alone would
  // find no data. What remains is its conversion to a B-spline.
  void traverse(VELMCurveCallback3D*) const override {}
};

TEST_P(CurveQueries, TheNumbersAndTheMapRebuildTheWrapperThroughEveryWrapper) {
  // The point at the described parameter, from the data queries, in the model's unit.
  using Rebuilt = std::function<VELMPoint3D(double)>;
  struct Kind {
    std::string name;
    std::function<VELMBaseCurve3D*()> make;
    // These are chosen within the bare curve's range. The test takes them back through both maps
    // to find the t at which the wrapper must be asked.
    std::vector<double> params;  // of the curve under the wrappers
    bool isLine = false, isEllipse = false;
  };
  // The three lines differ in the length of their directions: 1, about 0.35 and 50. That length
  // must not leak into the numbers or the map.
  std::vector<Kind> kinds = {
      {"unit line", [&] { return new VELMLine3D(place, z); }, {-2, 0, 0.7, 3}, true},
      {"slow line", [&] { return new VELMLine3D(place, 0.25 * (x + y)); }, {-2, 0, 0.7, 3}, true},
      {"fast line", [&] { return new VELMLine3D(place, 40 * x - 30 * z); }, {-2, 0, 0.7, 3}, true},
      {"circle", [&] { return new VELMEllipse3D(place, 5 * y, 5 * z); }, {0.1, 2, 4, 6}, false, true},
      {"ellipse", [&] { return new VELMEllipse3D(place, 3 * x, 7 * z); }, {0.1, 2, 4, 6}, false, true},
  };
  for (const auto& [name, def] : sampleCurves()) {
    const Gk_Domain domain = def.domain();
    const std::vector<double> params = {domain.locate(0.05), domain.locate(0.5), domain.locate(0.95)};
    // The lambdas are called after this loop has ended, so each takes the definition by value and
    // not by reference to the loop's variable.
    kinds.push_back({name, [curve = def] { return new VELMBSCurve3D(curve); }, params});
    kinds.push_back({"host's " + name, [curve = def] { return new HostCurve(curve); }, params});
  }
  // All nine pairs are run, among them the identity on either side and a reversal on one side or
  // on both, where the signs cancel.
  const Gk_LinMap outers[] = {{}, {-2, 5}, {0.5, -3}}, inners[] = {{}, {2, 1}, {-0.25, 4}};
  for (const Kind& kind : kinds) {
    for (const Gk_LinMap& outer : outers) {
      for (const Gk_LinMap& inner : inners) {
        SCOPED_TRACE(testing::Message() << kind.name << ", " << outer.scale() << " t + " << outer.shift() << " then "
                                        << inner.scale() << " t + " << inner.shift());
        const VELMCurve3DHandle wrapped = VELMCurve3D::CreateNotShared(kind.make(), &inner);
        const VELMIdentifier id = curveId(wrapped.get(), &outer);
        double scale = 0, shift = 0;
        bool forward = false;
        ASSERT_EQ(exporter->GetCurveParameterization(id, scale, shift, forward), kOk);

        std::vector<Rebuilt> rebuilt;
        if (kind.isLine) {
          ASSERT_EQ(exporter->GetLinearCurveData(id, origin, zAxis), kOk);
          const VELMPoint3D o(origin.values[0], origin.values[1], origin.values[2]);
          const VELMPoint3D d(zAxis.values[0], zAxis.values[1], zAxis.values[2]);
          EXPECT_NEAR(d.Length(), s, 1e-15);
          // Capture by value is needed here, because the lambda runs after o and d have gone out
          // of scope. this is captured for s.
          rebuilt.push_back([=, this](double t) { return (o + t * d) / s; });
        }
        if (kind.isEllipse) {
          double major = 0, minor = 0;
          ASSERT_EQ(exporter->GetEllipticalCurveData(id, major, minor, origin, xAxis, zAxis), kOk);
          const VELMPoint3D o(origin.values[0], origin.values[1], origin.values[2]);
          const VELMPoint3D ex(xAxis.values[0], xAxis.values[1], xAxis.values[2]);
          // The query gives no y axis. It follows as z cross x, and with the factors the other way
          // round the curve would be run through backwards.
          const VELMPoint3D ey = VELMPoint3D(zAxis.values[0], zAxis.values[1], zAxis.values[2]).VectorProduct(ex);
          rebuilt.push_back(
              [=, this](double t) { return (o + major * std::cos(t) * ex + minor * std::sin(t) * ey) / s; });
        } else {
          // An ellipse's B-spline form is rational in the angle, which no change of parameter can follow.
          const VELMBSplineDef3D form = exported(id);
          rebuilt.push_back([form](double t) { return form.eval(t).GetCoords(); });
        }
        for (const double under : kind.params) {
          // The inner map is undone first, as it was applied last. With outer -2t + 5, inner 2t +
          // 1 and a bare parameter of 3, the steps give 1 and then t = 2. The reported map, -4t +
          // 11, takes 2 back to 3.
          const double t = outer.invert(inner.invert(under));
          ASSERT_EQ(exporter->GetCurveEvalAtParam(id, t, origin, zAxis), kOk);
          const VELMPoint3D expected = VELMPoint3D(origin.values[0], origin.values[1], origin.values[2]) / s;
          for (const Rebuilt& point : rebuilt) EXPECT_TRUE(Near(point(scale * t + shift), expected, 1e-9)) << t;
        }
      }
    }
  }
}

// An ellipse whose axes a morph has skewed has its principal axes for its numbers, and its angle on them is shifted
// from its own: the map that the exporter reports takes the shift in, after those of the wrappers.
TEST_P(CurveQueries, AnEllipseOnAnyAxesRebuildsTheWrapperFromItsPrincipalAxes) {
  const auto pointOf = [](const Triple& triple) {
    return VELMPoint3D(triple.values[0], triple.values[1], triple.values[2]);
  };
  std::vector<NamedEllipse> ellipses = morphedEllipses();
  ellipses.push_back({"axes at right angles, the first the shorter", {place, 3 * x, 7 * z}});
  // The two radii are equal or differ by one part in 1e12, so lengths hardly tell which axis is
  // the major one. The map has to match whatever axes the query settles on.
  for (const auto& [label, excess] : {std::pair{"circle, turned", 0.0}, {"circle but for 1e-12, turned", 1e-12}})
    ellipses.push_back({label, morphed({place, 5 * y, 5 * (1 + excess) * z}, VELMMorph3D(VELMPoint3D(1, 2, 3), 0.7))});
  // Inner and outer maps, reversing ones among them.
  const std::pair<Gk_LinMap, Gk_LinMap> maps[] = {{{}, {}}, {{-1, 0}, {}}, {{2, 1}, {-3, 4}}, {{-0.25, 4}, {0.5, -3}}};
  for (const auto& [name, def] : ellipses) {
    const double size = std::max(def.majorRadius(), def.minorRadius());
    // The ellipse itself, a periodic view of it, and a view of the ellipse's wrapper, in the wrapper's parameter.
    for (const std::string view : {"", ", periodic view", ", periodic view of the wrapper"}) {
      for (const auto& [inner, outer] : maps) {
        SCOPED_TRACE(testing::Message() << name << view << ", " << inner.scale() << " t + " << inner.shift() << " in "
                                        << outer.scale() << " t + " << outer.shift());
        const VELMBaseCurve3DHandle ellipse = new VELMEllipse3D(def);
        VELMCurve3DHandle wrapped;
        if (view.empty()) {
          wrapped = VELMCurve3D::CreateNotShared(ellipse, &inner);
        } else if (view == ", periodic view") {
          wrapped = VELMCurve3D::CreateNotShared(new VELMPeriodicCurve3D(ellipse, {0, Gk_Def::VELM2PI}), &inner);
        } else {
          // The period must be given in the parameter of the wrapper that is repeated, so the ends
          // of the turn are taken back through inner. A reversing map swaps them: with -t they
          // become 0 and -2 pi, hence the minimum and the maximum below.
          const double ends[] = {inner.invert(0), inner.invert(Gk_Def::VELM2PI)};
          wrapped =
              VELMCurve3D::CreateNotShared(new VELMPeriodicCurve3D(VELMCurve3D::CreateNotShared(ellipse, &inner),
                                                                   {std::ranges::min(ends), std::ranges::max(ends)}),
                                           nullptr);
        }
        const VELMIdentifier id = curveId(wrapped.get(), &outer);
        EXPECT_EQ(typeOf(id), VELM3DCurveType::Elliptical);

        double major = 0, minor = 0, radius = 0, scale = 0, shift = 0;
        bool forward = false;
        ASSERT_EQ(exporter->GetEllipticalCurveData(id, major, minor, origin, xAxis, zAxis), kOk);
        ASSERT_EQ(exporter->GetCurveParameterization(id, scale, shift, forward), kOk);
        const VELMPoint3D o = pointOf(origin), ex = pointOf(xAxis), ez = pointOf(zAxis), ey = ez.VectorProduct(ex);
        // The definition's own axes may come in either order of length and at any angle, but the
        // answer must put the longer one first.
        EXPECT_GE(major, minor);
        // The frame has to be orthonormal and free of s. The factor belongs to the radii and the
        // origin, and the formula below would count it twice otherwise.
        EXPECT_TRUE(std::abs(ex.Length() - 1) < 1e-14 && std::abs(ez.Length() - 1) < 1e-14 &&
                    std::abs(ex * ez) < 1e-14);
        for (int k = 0; k < 9; ++k) {
          // The bare parameter runs from -1 to 6.2 in steps of 0.9. The first two values lie
          // before the period from 0 to 2 pi, so a view must fold them while the map goes on in a
          // straight line. Cosine and sine make both agree.
          const double t = outer.invert(inner.invert(-1 + 0.9 * k)), angle = scale * t + shift;
          Triple point, tangent;
          ASSERT_EQ(exporter->GetCurveEvalAtParam(id, t, point, tangent), kOk);
          const VELMPoint3D rebuilt = o + major * std::cos(angle) * ex + minor * std::sin(angle) * ey;
          EXPECT_TRUE(Near(rebuilt / s, pointOf(point) / s, 1e-9 * size)) << t;
        }

        // The circle query gives the same frame; the form's arcs end at the ellipse's own quarter turns.
        Triple circleOrigin, circleX, circleZ;
        // Separate variables are used so that the frame of the elliptical query is still there to
        // compare with. The circular query answers for true ellipses too, with the major radius.
        ASSERT_EQ(exporter->GetCircularCurveData(id, radius, circleOrigin, circleX, circleZ), kOk);
        EXPECT_TRUE(radius == major && circleOrigin.Is(o) && circleX.Is(ex) && circleZ.Is(ez));
        const VELMBSplineDef3D form = exported(id);
        int quarter = 0;
        for (const auto& [knot, multiplicity] : breaksOf(form.knots())) {
          // Arcs meet at the knots whose multiplicity reaches the degree. Others would lie inside
          // an arc and are passed over.
          if (multiplicity < form.degree()) continue;
          // The angle here is the ellipse's own, not the one on the principal axes, so the form
          // starts at the end of the first axis that the definition was given.
          const VELMPoint3D own = ellipse->eval(quarter++ * Gk_Def::VELMPI / 2, nullptr);
          EXPECT_TRUE(Near(form.eval(knot).GetCoords(), own, 1e-9 * size)) << quarter;
        }
        // Four quarter arcs have five ends, the last of them at a whole turn and equal to the
        // first.
        EXPECT_EQ(quarter, 5);
      }
    }
  }
}

TEST_P(CurveQueries, APeriodicViewComesAsAPeriodicForm) {
  struct Case {
    std::string name;
    VELMBaseCurve3DHandle base;
    Gk_Domain period;
  };
  std::vector<Case> closed;
  for (const auto& [name, def] : sampleCurves()) {
    if (!def.controlPoints().isClosed()) continue;
    VELMBSplineDef3D open = def.Copy();
    // The flag is cleared on a copy, to keep the change away from the sample. The curve still
    // closes, so the periodic form has to come from the view and not from the flag.
    open.setPeriodicFlag(false);
    closed.push_back({name + ", flagged open", new VELMBSCurve3D(open), def.domain()});
    closed.push_back({"host's " + name, new HostCurve(def), def.domain()});
  }
  // Each closed sample adds two cases, so more than two means that at least two samples were
  // closed and the loops below are not run on next to nothing.
  ASSERT_GT(closed.size(), 2U);
  // The view, inside a wrapper, may in turn repeat a wrapper, whose parameter its period is given in.
  const std::pair<Gk_LinMap, Gk_LinMap> maps[] = {{{}, {}}, {{2, 1}, {-3, 4}}, {{-0.5, 3}, {0.5, -3}}};
  for (const Case& c : closed) {
    for (const auto& [inner, outer] : maps) {
      SCOPED_TRACE(testing::Message() << c.name << ", repeating " << inner.scale() << " t + " << inner.shift() << " in "
                                      << outer.scale() << " t + " << outer.shift());
      const VELMBaseCurve3DHandle repeated =
          inner.scale() == 1 ? c.base : VELMBaseCurve3DHandle(VELMCurve3D::CreateNotShared(c.base, &inner));
      Gk_Domain period(inner.invert(c.period.low()), inner.invert(c.period.high()));
      // A reversing map turns the ends round. For a base domain of 0 to 1 and -0.5 t + 3, they
      // come out as 6 and 4, and the period has to be 4 to 6.
      if (inner.isReversing()) period = Gk_Domain(period.high(), period.low());
      const VELMIdentifier id = curveId(new VELMPeriodicCurve3D(repeated, period), &outer);
      NurbsArrays arrays;
      ASSERT_EQ(arrays.ask(*exporter, id), kOk);
      EXPECT_EQ(arrays.closure, VELMParamClosureType::Periodic);
      const VELMBSplineDef3D form = arrays.rebuilt<VELMBSplineDef3D>();
      exporter->DeleteNurbsCurveData(arrays.points, arrays.knots, arrays.mults, arrays.weights);
      // The form keeps the domain of the curve beneath, whatever maps lie above. Only the reported
      // map knows about those.
      EXPECT_TRUE(form.domain().isSame(c.period));
      double scale = 0, shift = 0;
      bool forward = false;
      ASSERT_EQ(exporter->GetCurveParameterization(id, scale, shift, forward), kOk);
      // A translator takes a parameter into the one period of a periodic form.
      const VELMCurve3D* curve = exporter->GetCurve(id.GetKey());
      // The turns lie in the period, before it and after it, so the wrapper has to repeat its
      // curve for some of them.
      for (const double turns : {-1.3, 0.2, 0.75, 2.4}) {
        const double t = outer.invert(period.low() + turns * period.length());
        // This is the place counted in periods from the start of the form, and the next line drops
        // the whole ones. With no maps, -1.3 has the floor -2 and lands at 0.7 of the period.
        // floor is needed, as cutting towards zero would leave -0.3, outside the domain.
        const double at = (scale * t + shift - c.period.low()) / c.period.length();
        const double principal = c.period.low() + (at - std::floor(at)) * c.period.length();
        EXPECT_TRUE(Near(form.eval(principal).GetCoords() / s, curve->eval(t, nullptr), 1e-9)) << turns;
      }
    }
  }

  // A circle's form has a parameter of its own, but it closes and repeats all the same.
  NurbsArrays arrays;
  ASSERT_EQ(arrays.ask(*exporter,
                       curveId(new VELMPeriodicCurve3D(new VELMEllipse3D(place, 5 * y, 5 * z), {0, Gk_Def::VELM2PI}))),
            kOk);
  EXPECT_EQ(arrays.closure, VELMParamClosureType::Periodic);
  const VELMBSplineDef3D circle = arrays.rebuilt<VELMBSplineDef3D>();
  exporter->DeleteNurbsCurveData(arrays.points, arrays.knots, arrays.mults, arrays.weights);
  EXPECT_TRUE(circle.controlPoints().isClosed());
  // Points are tested by their distance from the centre, which holds at any parameter, so the test
  // does not depend on how the form spreads its parameter over the circle.
  for (const double f : {0.0, 0.3, 0.8})
    EXPECT_NEAR((circle.eval(circle.domain().locate(f)).GetCoords() / s).DistanceTo(place), 5, 1e-12);

  // Views that jump at the end of their period have no form that a translator could repeat.
  EXPECT_EQ(NurbsArrays().ask(*exporter, curveId(new VELMPeriodicCurve3D(new VELMLine3D(place, z), {0, 2}))), kFailure);
  // These are half a turn, three quarters and one and a half. None is a whole number of turns, so
  // the ellipse does not meet itself at the end of the period, not even when the period is longer
  // than a turn.
  for (const double turn : {Gk_Def::VELMPI, 1.5 * Gk_Def::VELMPI, 3 * Gk_Def::VELMPI})
    EXPECT_EQ(NurbsArrays().ask(*exporter, curveId(new VELMPeriodicCurve3D(new VELMEllipse3D(place, 5 * y, 3 * z),
                                                                           {0.5, 0.5 + turn}))),
              kFailure)
        << turn;
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    // Short of its whole domain, a closed curve jumps too, whether it is the library's or a host's.
    const Gk_Domain part(def.domain().low(), def.domain().locate(0.7));
    for (const VELMBaseCurve3DHandle& curve :
         {VELMBaseCurve3DHandle(new VELMBSCurve3D(def)), VELMBaseCurve3DHandle(new HostCurve(def))}) {
      EXPECT_EQ(NurbsArrays().ask(*exporter, curveId(new VELMPeriodicCurve3D(curve, part))), kFailure);
      // An open curve jumps even over its whole domain. Closed and periodic samples are left out,
      // because there the same view has a form.
      if (!def.controlPoints().isClosed() && !def.isPeriodic()) {
        EXPECT_EQ(NurbsArrays().ask(*exporter, curveId(new VELMPeriodicCurve3D(curve, def.domain()))), kFailure);
      }
    }
  }
}

TEST_P(CurveQueries, AnEllipseGivesItsNumbersAndAWholeTurn) {
  const VELMIdentifier id = curveId(new VELMEllipse3D(place, 5 * y, 3 * z));
  EXPECT_EQ(typeOf(id), VELM3DCurveType::Elliptical);
  double major = 0, minor = 0, radius = 0;
  ASSERT_EQ(exporter->GetEllipticalCurveData(id, major, minor, origin, xAxis, zAxis), kOk);
  ASSERT_EQ(exporter->GetCircularCurveData(id, radius, origin, xAxis, zAxis), kOk);
  EXPECT_TRUE(Near(VELMPoint3D(major, minor, radius), VELMPoint3D(5, 3, 5) * s));
  // The normal is y cross z, which is x. The frame comes from the circular query, which was the
  // last to write these variables.
  EXPECT_TRUE(origin.Is(place * s) && xAxis.Is(y) && zAxis.Is(x));

  const VELMBSplineDef3D turn = exported(id);
  EXPECT_TRUE(turn.controlPoints().isClosed());
  const VELMPoint3D offset = turn.eval(turn.domain().locate(0.37)).GetCoords() - place;
  // With the offsets divided by the radii 5 and 3, a point on the ellipse has the length 1. This
  // holds wherever 0.37 of the domain falls in terms of the angle.
  EXPECT_NEAR(std::hypot(offset[1] / 5, offset[2] / 3), 1, 1e-12);

  // A circle keeps its own axes and angle, where rounding alone would have chosen others.
  for (const double angle : {0.3, 1.1, 2.9, -2.2}) {
    const VELMEllipseDef3D circle = morphed({place, 5 * y, 5 * z}, VELMMorph3D(VELMPoint3D(1, -2, 0.5), angle));
    const VELMIdentifier turned = curveId(new VELMEllipse3D(circle));
    // scale and shift start away from the expected 1 and 0, so the check fails if the query
    // returns without writing them.
    double scale = 0, shift = 1;
    bool forward = false;
    ASSERT_EQ(exporter->GetCircularCurveData(turned, radius, origin, xAxis, zAxis), kOk);
    // The morph only turns and moves, so the major axis still has the length 5 and dividing by it
    // gives the unit vector.
    EXPECT_TRUE(xAxis.Is(circle.majorAxis() / 5) && std::abs(radius - 5 * s) < 1e-12) << angle;
    EXPECT_TRUE(exporter->GetCurveParameterization(turned, scale, shift, forward) == kOk && scale == 1 && shift == 0);
  }
}

TEST_P(CurveQueries, AnIntersectionCurveGivesItsLimitsAsPoints) {
  const double parameter = 0.25;
  const VELMVector tangent{1, 2, 3};
  const VELMIntersectionCurvePoint full(place, &parameter, &tangent), bare(x, nullptr, nullptr);
  const VELMIdentifier support = surfaceId(new Gk_Plane3(place, z));
  VELMIntersectionCurveDef3D def;
  def.AddPoint(bare);
  def.AddPoint(full);
  // The second point of this limit is put in front of the added points. The list then has three
  // entries: full from the limit, bare, and full once more.
  def.SetStartLimit({'T', full, &full});
  def.SetRightSurface(exporter->GetSurface(support.GetKey()));
  def.SetStartEndPointsTolerance(2, 3);
  def.SetParamInfo(4, 5);
  const VELMIdentifier id = curveId(new IntersectionCurve(def));
  EXPECT_EQ(typeOf(id), VELM3DCurveType::Intersection);

  IntersectionArrays a;
  ASSERT_EQ(a.ask(*exporter, id), kOk);
  ASSERT_EQ(a.count, 3);
  // The tolerances are lengths and are multiplied by s, unlike the curve parameters, the tangents
  // and the values from SetParamInfo.
  EXPECT_TRUE(a.startIsT && !a.endIsT && a.startTolerance == 2 * s && a.endTolerance == 3 * s);
  // The right surface was obtained from the exporter, so it is recognised and gets its earlier key
  // back. The left one was never set, and its identifier is invalid.
  EXPECT_TRUE(!a.left.IsValid() && a.right.GetKey() == support.GetKey());
  // Three numbers belong to each point, so index 0 is the x of the limit's point, 3 the x of bare
  // and 8 the z of the last point.
  EXPECT_TRUE(a.points[0] == 10 * s && a.points[3] == s && a.points[8] == 30 * s);
  // The point at the tangent limit keeps its parameter but has no tangent, although full carries
  // one. Index 3 belongs to bare, which has neither, and 8 is the z of the last point's tangent,
  // 3.
  EXPECT_TRUE(*a.parameters[0] == 0.25 && !a.parameters[1] && !a.tangents[0] && !a.tangents[3] && *a.tangents[8] == 3);
  // The count goes back along with the arrays, since raw pointers do not tell how many entries
  // they hold.
  exporter->DeleteIntersectionCurveData(a.count, a.points, a.parameters, a.tangents);
  EXPECT_TRUE(!a.points && !a.parameters && !a.tangents);

  double scale = 0, shift = 0;
  EXPECT_TRUE(exporter->GetIntersectionCurveChartData(id, scale, shift) == kOk && scale == 4 && shift == 5);
  EXPECT_TRUE(exporter->GetCurveLimits(id, origin, zAxis) == kOk && origin.Is(5 * x) && zAxis.Is(5 * y));
  EXPECT_EQ(NurbsArrays().ask(*exporter, id), kFailure);

  for (const bool atStart : {true, false}) {
    // In each round one end has a limit of type T without its second point, first the start and
    // then the end. Either is enough to refuse the whole curve, even though the other end is
    // complete.
    def.SetStartLimit({'T', full, atStart ? nullptr : &full});
    def.SetEndLimit({'T', full, atStart ? &full : nullptr});
    IntersectionArrays pointless;
    EXPECT_EQ(pointless.ask(*exporter, curveId(new IntersectionCurve(def))), kFailure);
    EXPECT_TRUE(pointless.count == -1 && !pointless.points && !pointless.right.IsValid());
  }
}

TEST_P(CurveQueries, RefuseDataThatDescribeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The directions have no length, a coordinate that is not a number, and coordinates of 1e310,
  // which overflow to infinity. None of them can be brought to unit length.
  for (const VELMPoint3D& direction : {VELMPoint3D(), VELMPoint3D(0, nan, 1), VELMPoint3D(1e300, 1e300, 0) * 1e10})
    EXPECT_EQ(exporter->GetLinearCurveData(curveId(new VELMLine3D(place, direction)), origin, zAxis), kFailure);
  EXPECT_EQ(exporter->GetLinearCurveData(curveId(new VELMLine3D({nan, 0, 0}, z)), origin, zAxis), kFailure);

  double major = 0, minor = 0;
  // Flat, the last only to within the rounding of its axes.
  const VELMPoint3D slanted(0.1, 0.7, 0.3);
  // The pairs have a zero axis on either side, parallel axes, a coordinate that is not a number,
  // and a multiple of a slanted axis. In that last pair rounding may keep the cross product from
  // being exactly zero, so a test for zero would not do.
  for (const auto& [majorAxis, minorAxis] : {std::pair{5 * y, VELMPoint3D()},
                                             {VELMPoint3D(), 3 * z},
                                             {5 * y, -2 * y},
                                             {5 * y, VELMPoint3D(0, 0, nan)},
                                             {slanted, slanted * -0.3}}) {
    const VELMIdentifier id = curveId(new VELMEllipse3D(place, majorAxis, minorAxis));
    EXPECT_EQ(exporter->GetEllipticalCurveData(id, major, minor, origin, xAxis, zAxis), kFailure);
    EXPECT_EQ(exporter->GetCircularCurveData(id, major, origin, xAxis, zAxis), kFailure);
  }
  // The checks come after all the refusals, so they show that none of the calls wrote even part of
  // its output.
  EXPECT_TRUE(major == 0 && minor == 0 && origin.isUnwritten() && xAxis.isUnwritten() && zAxis.isUnwritten());

  // Not-a-number in a coordinate or in a weight.
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    // Index 3 is the weight, the others are coordinates.
    for (const int coordinate : {0, 2, 3}) {
      // Each round spoils its own copy, so the sample stays usable and one round's value does not
      // carry over to the next.
      VELMBSplineDef3D spoilt = def.Copy();
      VELMWeightPoint3D point = spoilt.controlPoints()[spoilt.controlPoints().size() / 2];
      point[coordinate] = nan;
      spoilt.controlPoints()[spoilt.controlPoints().size() / 2] = point;
      NurbsArrays arrays;
      EXPECT_EQ(arrays.ask(*exporter, curveId(new VELMBSCurve3D(spoilt))), kFailure) << coordinate;
      EXPECT_TRUE(arrays.isEmpty());
    }
  }
}

// Whether an ellipse's numbers describe it does not depend on its size: axes parallel to within rounding in a skewed
// frame are refused, and a thin ellipse is not, at sizes from 1e-3 to 1e4.
TEST_P(CurveQueries, RefusalsDoNotDependOnSize) {
  const VELMPoint3D slanted(0.1, 0.7, 0.3);
  // The ellipse is first skewed and then turned, so axes that began as multiples of each other
  // reach the query with the rounding of both steps in them.
  const VELMMorph3D skewed =
      VELMMorph3D(VELMAffine3D::FromColumns({VELMPoint3D(1, 0.3, -0.2), VELMPoint3D(0.4, 1.1, 0.7), slanted}), place, 1)
          .multiply(VELMMorph3D(VELMPoint3D(1, -2, 3), 0.9));
  double major = 0, minor = 0;
  // The thin case has a minor axis of only 1e-9 at size 1e-3, which a fixed limit on length could
  // refuse. The flat case at 1e4 leaves larger rounding errors, which the same limit could accept.
  // The decision therefore has to be relative to the axes.
  for (const auto& [minorAxis, isSound] : {std::pair{-0.3 * slanted, false}, {1e-6 * z, true}})
    for (const double size : {1e-3, 1.0, 1e4}) {
      SCOPED_TRACE(testing::Message() << (isSound ? "thin" : "flat") << " of size " << size);
      auto* ellipse = new VELMEllipse3D(place * size, size * slanted, size * minorAxis);
      // The morph goes to the ellipse itself before it is handed over, so no wrapper takes part in
      // the change.
      ellipse->apply(skewed);
      EXPECT_EQ(exporter->GetEllipticalCurveData(curveId(ellipse), major, minor, origin, xAxis, zAxis),
                isSound ? kOk : kFailure);
    }
}

// A definition that is not well formed is refused, as edits refuse it, and not handed on as if it were a curve.
TEST_P(CurveQueries, RefuseDefinitionsThatAreNotWellFormed) {
  for (const IllFormedKnots& knots : illFormedKnots()) {
    SCOPED_TRACE(knots.name);
    std::vector<double> coords;
    // The control points are finite, distinct and as many as the knots call for, so the knots are
    // left as the one reason for refusal.
    for (int i = 0; i < knots.count(); ++i) coords.insert(coords.end(), {1.0 * i, 0.5 * i * i, 2.0});
    const VELMBSplineDef3D space(IllFormedKnots::kDegree, knots.count(), coords.data(), knots.breakCount(),
                                 knots.breaks.data(), knots.mults.data(), nullptr, false);
    NurbsArrays arrays;
    EXPECT_EQ(arrays.ask(*exporter, curveId(new VELMBSCurve3D(space))), kFailure);
    const VELMIdentifier plane = pcurveId(new VELMBSCurve2D(flattened(space)));
    EXPECT_EQ(exporter->GetNurbsPCurveData(plane, arrays.degree, arrays.count, arrays.points, arrays.knotCount,
                                           arrays.knots, arrays.mults, arrays.weights, arrays.closure),
              kFailure);
    // Both queries share one set of arrays, and one check after both shows that neither left
    // memory to free nor a degree behind.
    EXPECT_TRUE(arrays.isEmpty() && arrays.degree == -1);
  }
}

TEST_P(CurveQueries, ATangentPointWithoutToleranceKeepsHavingNone) {
  const VELMIntersectionCurvePoint bare(x, nullptr, nullptr);
  // Between them the pairs cover an end without a tolerance on either side and on both. -0.5 is
  // there because any negative value counts, not only -1.
  for (const auto& [start, end] : {std::pair{-1.0, 2.0}, {4.0, -1.0}, {-0.5, -1.0}}) {
    VELMIntersectionCurveDef3D def;
    def.AddPoint(bare);
    def.SetStartEndPointsTolerance(start, end);
    IntersectionArrays a;
    ASSERT_EQ(a.ask(*exporter, curveId(new IntersectionCurve(def))), kOk);
    // A negative tolerance stands for none and must pass through unscaled. 2 becomes 2s, but -0.5
    // stays -0.5.
    EXPECT_EQ(a.startTolerance, start < 0 ? start : start * s);
    EXPECT_EQ(a.endTolerance, end < 0 ? end : end * s);
    exporter->DeleteIntersectionCurveData(a.count, a.points, a.parameters, a.tangents);
  }
}

TEST_P(CurveQueries, ACurveOnASurfaceNamesBoth) {
  const VELMIdentifier support = surfaceId(new Gk_Plane3(place, z)), trace = pcurveId(new VELMLine2D({}, {1, 0}));
  VELMSPCurveDef3D def;
  // The definition gets the very surface and parameter curve that the exporter holds, so the query
  // can find them again and answer with the same keys.
  def.SetSurface(exporter->GetSurface(support.GetKey()));
  def.SetPCurve(exporter->GetPCurve(trace.GetKey()));
  VELMIdentifier surface, pcurve;
  ASSERT_EQ(exporter->GetSPCurveData(curveId(new CarriedCurve<VELMSPCurveDef3D, VELMCurveType::SPCurve>(def)), surface,
                                     pcurve),
            kOk);
  EXPECT_TRUE(surface.GetKey() == support.GetKey() && surface.GetTypeTag() == "VELMGeometryTypeSurface" &&
              surface.GetClassWord() == "Gk_Surface3" && surface.GetOwner() == exporter.get());
  EXPECT_TRUE(pcurve.GetKey() == trace.GetKey() && pcurve.GetTypeTag() == "VELMGeometryTypePCurve" &&
              pcurve.GetClassWord() == "VELMCurve2D" && pcurve.GetOwner() == exporter.get());
  VELM2DCurveType type{};
  // The parameter curve is a line, and its type is still reported as Nurbs.
  EXPECT_TRUE(exporter->GetPCurveType(pcurve, type) == kOk && type == VELM2DCurveType::Nurbs);
}

TEST_P(CurveQueries, FailWithoutWritingForWhatIsNotThere) {
  // With degree 2 and two breaks of multiplicity 2 the curve needs three control points, and it is
  // given two. A curve of degree 1 with two breaks of multiplicity 1 needs two.
  const VELMIdentifier broken = curveId(new VELMBSCurve3D(curveAlongX(2, {{0, 2}, {1, 2}}, {0, 1})));
  NurbsArrays arrays;
  double number = 0;
  // These are an identifier that names no curve, a curve whose counts do not fit together, and one
  // that was never given a definition. All three have to fail in the same way, whichever query is
  // asked.
  for (const VELMIdentifier& id : {unknown, broken, curveId(new VELMBSCurve3D)}) {
    EXPECT_EQ(arrays.ask(*exporter, id), kFailure);
    EXPECT_EQ(IntersectionArrays().ask(*exporter, id), kFailure);
    EXPECT_EQ(exporter->GetLinearCurveData(id, origin, zAxis), kFailure);
    EXPECT_EQ(exporter->GetEllipticalCurveData(id, number, number, origin, xAxis, zAxis), kFailure);
    // Curves in space and parameter curves are looked up separately, so a curve's identifier finds
    // nothing here, even where the curve exists.
    EXPECT_EQ(exporter->GetPCurveDomain(id, origin), kFailure);
  }
  // A line without a direction has no range to convert over.
  EXPECT_TRUE(Reports("VELMLine", [&] {
    EXPECT_EQ(arrays.ask(*exporter, curveId(new VELMLine3D({1, 2, 3}, {0, 0, 0}))), kFailure);
  }));
  EXPECT_EQ(exporter->GetCurveEvalAtParam(unknown, 0, origin, zAxis), kFailure);
  EXPECT_EQ(exporter->GetCurveLimits(unknown, origin, zAxis), kFailure);
  // The check stands after the whole series, so one look covers the outputs of all the calls that
  // share these variables.
  EXPECT_TRUE(arrays.isEmpty() && arrays.degree == -1 && origin.isUnwritten() && zAxis.isUnwritten());

  double scale = 0, shift = 1;
  bool forward = false;
  // Two queries do not fail for an unknown identifier. The type query answers Unknown and the
  // parameterization the identity, both with kOk, so their result code does not tell whether a
  // curve exists.
  EXPECT_EQ(typeOf(unknown), VELM3DCurveType::Unknown);
  EXPECT_TRUE(exporter->GetCurveParameterization(unknown, scale, shift, forward) == kOk && scale == 1 && shift == 0);
}

}  // namespace
