// What every curve owes its users, whatever its kind and dimension, bare and inside wrappers.
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMEllipse.h>
#include <velm/curve/VELMPeriodicCurve3D.h>

#include "support/sample_curves.h"

namespace {

using namespace velm::detail;

// Marks kinds for which a law holds in altered form. The tests read it to rescale parameters, to
// invert a point instead of reusing its parameter, or to leave out the comparison of lengths.
enum Quirk {
  kNone,
  kParameterIsDistance,  ///< so scaling the curve changes it
  kFormHasOwnParameter,  ///< the B-spline form runs through the same points at another pace
};

template <int Dim>
struct Case {
  std::string name;
  VELMHandle<BaseCurveOf<Dim>> curve;
  Gk_Domain range;
  Quirk quirk = kNone;
};

// Makes new curves on each call, so a law may change what it is given without affecting the next
// one. The order is fixed, which lets the bare and wrapped lists be compared index by index.
template <int Dim>
std::vector<Case<Dim>> bareCases() {
  std::vector<Case<Dim>> cases;
  if constexpr (Dim == 2) {
    cases.push_back({"line", new VELMLine2D({1, 2}, {3, -4}), {-1, 2}});
    for (const auto& [name, def] : sampleCurves())
      cases.push_back({name, new VELMBSCurve2D(flattened(def)), def.domain()});
  } else {
    cases.push_back({"line", new VELMLine3D({1, 2, 3}, {2, -1, 2}), {-1, 2}, kParameterIsDistance});
    cases.push_back({"circle", new VELMEllipse3D({1, 2, 3}, {2, -1, 2}, {2, 2, -1}), {0.5, 5}, kFormHasOwnParameter});
    cases.push_back({"ellipse", new VELMEllipse3D({1, 2, 3}, {0, 3, 4}, {2, 0, 0}), {-1, 5}, kFormHasOwnParameter});
    for (const auto& [name, def] : sampleCurves()) {
      cases.push_back({name, new VELMBSCurve3D(def), def.domain()});
      // A periodic spline is entered a second time behind a periodic view, which must obey the
      // same laws as the spline itself.
      if (def.isPeriodic())
        cases.push_back(
            {"view of " + name, new VELMPeriodicCurve3D(new VELMBSCurve3D(def), def.domain()), def.domain()});
    }
  }
  return cases;
}

// Fresh curves behind u = 2.5 t - 1, where u is the base curve's parameter.
template <int Dim>
std::vector<Case<Dim>> wrappedCases(bool negated) {
  // The range has to follow the inverse map: the line's [-1, 2] becomes [0, 1.2], and negation
  // then makes it [-1.2, 0]. The two Create functions take opposite directions of the map, the
  // plane one from base to wrapper and the spatial one from wrapper to base.
  const Gk_LinMap toBase(2.5, -1);
  std::vector<Case<Dim>> cases = bareCases<Dim>();
  for (auto& [name, curve, range, quirk] : cases) {
    MappedCurve<Dim>* wrapper;
    if constexpr (Dim == 2)
      wrapper = VELMCurve2D::Create(curve, toBase.inverse());
    else
      wrapper = VELMCurve3D::Create(curve, &toBase);
    curve = wrapper;
    range.apply(toBase.inverse());
    if (negated) {
      wrapper->negate();
      range.apply({-1, 0});
    }
    // Scaling a wrapped line leaves its outer parameter as it was, so the stretch applied to a
    // bare line would be wrong here.
    if (quirk == kParameterIsDistance) quirk = kNone;
    name = (negated ? "negated " : "mapped ") + name;
  }
  return cases;
}

// Fractions of the range at which derivatives are compared. A knot within the small step on either
// side could make the two sides of a difference belong to different pieces.
constexpr double kBetweenKnots[] = {0.137, 0.52, 0.91};

// 17 evenly spaced parameters, both ends included, so that seams and end knots are tried too.
std::vector<double> paramsOver(const Gk_Domain& range) {
  std::vector<double> params;
  for (int i = 0; i <= 16; ++i) params.push_back(range.locate(i / 16.0));
  return params;
}

template <class Dimension>
struct CurveLaws : testing::Test {
  static constexpr int kDim = Dimension::value;
  using Derivatives = CurveDerivativesOf<kDim>;

  // Runs the law on the bare, the mapped and the negated curves in turn. It receives a modifiable
  // case from a newly built list, so it may transform the curve in place.
  static void forAll(const std::function<void(Case<kDim>&)>& law) {
    for (auto cases : {bareCases<kDim>(), wrappedCases<kDim>(false), wrappedCases<kDim>(true)}) {
      for (Case<kDim>& each : cases) {
        SCOPED_TRACE(each.name);
        law(each);
      }
    }
  }

  // Mirrors, turns, moves and scales.
  static VELMMorph<kDim> morph() {
    // The plane matrix has determinant -0.36 - 0.64 = -1, a mirror, and scales by 3. In space the
    // negative factor -3 does the mirroring.
    if constexpr (kDim == 2)
      return {VELMAffine2D::FromColumns({{{0.6, 0.8}, {0.8, -0.6}}}), {4, -7}, 3};
    else
      return VELMMorph3D({1, 2, -1}, 0.7).multiply({VELMAffine3D(), {4, -7, 2}, -3});
  }
};

using Dimensions = testing::Types<std::integral_constant<int, 2>, std::integral_constant<int, 3>>;
TYPED_TEST_SUITE(CurveLaws, Dimensions);

// Each derivative is compared with the central difference of the one below it, so an error in one
// order shows up at that order. The tolerance grows with the derivative's length, because high
// orders can be large.
TYPED_TEST(CurveLaws, DerivativesEqualFiniteDifferences) {
  this->forAll([](auto& c) {
    typename TestFixture::Derivatives at(5), before(4), after(4);
    const double h = 1e-5 * c.range.length();
    for (const double fraction : kBetweenKnots) {
      const double t = c.range.locate(fraction);
      EXPECT_TRUE(Near(c.curve->eval(t, &at), c.curve->eval(t, nullptr)));
      EXPECT_TRUE(Near(at.location(), c.curve->eval(t, nullptr)));
      c.curve->eval(t - h, &before);
      c.curve->eval(t + h, &after);
      for (int k = 1; k < at.size(); ++k)
        EXPECT_TRUE(Near(at[k], (after[k - 1] - before[k - 1]) / (2 * h), 1e-6 * (1 + at[k].Length()))) << k;
    }
  });
}

TYPED_TEST(CurveLaws, EvaluationAllocatesNothing) {
  this->forAll([](auto& c) {
    // This record is built outside the counted work, so its own storage is not charged to
    // evaluation. The record of three entries is built inside, which requires that it needs no
    // heap either.
    typename TestFixture::Derivatives many(6);
    const auto evaluate = [&] {
      typename TestFixture::Derivatives few(3);
      c.curve->eval(c.range.low(), nullptr);
      c.curve->eval(c.range.low(), &few);
      c.curve->eval(c.range.low(), &many);
    };
    EXPECT_EQ(allocationsOf(evaluate), 0U);
  });
}

TYPED_TEST(CurveLaws, APointOfTheCurveInvertsToItself) {
  this->forAll([](auto& c) {
    typename TestFixture::Derivatives found(3), expected(3);
    // Compares points, because on a closed curve both ends are one point and inversion may return
    // either parameter.
    for (const double t : paramsOver(c.range)) {
      const auto point = c.curve->eval(t, nullptr);
      EXPECT_TRUE(Near(c.curve->eval(c.curve->invert(point, nullptr), nullptr), point, 1e-8)) << t;
    }
    for (const double fraction : kBetweenKnots) {
      const double t = c.range.locate(fraction);
      const auto point = c.curve->eval(t, &expected);
      c.curve->invert(point, &found);
      EXPECT_TRUE(Near(found[1], expected[1], 1e-6));
      // Newton starts one percent of the range away from the answer, close enough to converge to
      // this parameter and not to another, so here the parameter itself can be checked.
      EXPECT_NEAR(c.curve->invertNewton(point, &found, t + 0.01 * c.range.length()), t, 1e-9);
      EXPECT_TRUE(Near(found[1], expected[1], 1e-6));
    }
  });
}

TYPED_TEST(CurveLaws, TheBSplineFormLiesOnTheCurveAndIsIndependent) {
  this->forAll([](auto& c) {
    auto form = c.curve->bspline(c.range);
    const auto start = c.curve->eval(c.range.low(), nullptr);
    EXPECT_TRUE(Near(form.eval(form.domain().low()).GetCoords(), start, 1e-10));
    EXPECT_TRUE(Near(form.eval(form.domain().high()).GetCoords(), c.curve->eval(c.range.high(), nullptr), 1e-10));
    for (const double s : paramsOver(form.domain())) {
      const auto point = form.eval(s).GetCoords();
      // A circle's form passes the same points at another pace, so the point is inverted to find
      // where the curve has it. For the other kinds the form's parameter must serve directly.
      const double t = c.quirk == kFormHasOwnParameter ? c.curve->invert(point, nullptr) : s;
      EXPECT_TRUE(Near(point, c.curve->eval(t, nullptr), 1e-8)) << s;
    }
    // Changes the form in both space and parameter, then requires the curve's start to be exactly
    // what it was. Shared control points or knots would show here.
    form.Transform(TestFixture::morph(), false);
    form.apply({2, 1});
    EXPECT_TRUE(Near(c.curve->eval(c.range.low(), nullptr), start, 0));
  });
}

TYPED_TEST(CurveLaws, TheBoxHoldsTheCurve) {
  this->forAll([](auto& c) {
    VELMBox<TestFixture::kDim> box;
    EXPECT_EQ(c.curve->GetBoundingBox(c.range, box), VELMResult::Ok);
    auto grown = box;
    // Adding points that are already inside leaves a box as it is, so corners that move reveal a
    // part of the curve outside.
    for (const double t : paramsOver(c.range)) grown.ExtendTo(c.curve->eval(t, nullptr));
    EXPECT_TRUE(Near(grown.low(), box.low()));
    EXPECT_TRUE(Near(grown.high(), box.high()));
  });
}

TYPED_TEST(CurveLaws, ApplyGivesTheImageAndLeavesACloneAlone) {
  this->forAll([](auto& c) {
    const auto morph = TestFixture::morph();
    const std::vector<double> params = paramsOver(c.range);
    std::vector<PointOf<TestFixture::kDim>> points;
    for (const double t : params) points.push_back(c.curve->eval(t, nullptr));
    const auto clone = c.curve->clone();
    c.curve->apply(morph);
    // A bare spatial line measures its parameter as distance, so scaling by -3 multiplies it by 3:
    // the image of the point at 2 is found at 6. The sign drops out, as the mirror turns the
    // direction instead.
    const double stretch = c.quirk == kParameterIsDistance ? std::abs(morph.scaleFactor()) : 1;
    for (std::size_t i = 0; i < params.size(); ++i) {
      EXPECT_TRUE(Near(c.curve->eval(params[i] * stretch, nullptr), morph.mapPosition(points[i]), 1e-10));
      EXPECT_TRUE(Near(clone->eval(params[i], nullptr), points[i]));
    }
  });
}

TYPED_TEST(CurveLaws, AWrapperOnlyChangesTheParameter) {
  constexpr int kDim = TestFixture::kDim;
  const auto bare = bareCases<kDim>();
  for (const bool negated : {false, true}) {
    const auto wrapped = wrappedCases<kDim>(negated);
    // Negation replaces t by -t, so 2.5t - 1 becomes -2.5t - 1: the slope changes sign and the
    // offset does not.
    const Gk_LinMap toBase(negated ? -2.5 : 2.5, -1);
    for (std::size_t i = 0; i < bare.size(); ++i) {
      const auto& [name, curve, range, quirk] = wrapped[i];
      SCOPED_TRACE(name);
      for (const double t : paramsOver(range))
        EXPECT_TRUE(Near(curve->eval(t, nullptr), bare[i].curve->eval(toBase.apply(t), nullptr), 1e-10));
      EXPECT_TRUE(curve->principalRange().apply(toBase).isSame(bare[i].curve->principalRange()));
      if (quirk == kFormHasOwnParameter) continue;
      EXPECT_NEAR(curve->length(range), bare[i].curve->length(bare[i].range), 1e-10);
    }
  }
}

}  // namespace
