/*
 * Converts spline nets into grids of polynomial patches and back, and holds the results to the net
 * they came from. Surfaces come either from a net or, through surfaceOf(), from patches listed row
 * after row, which lets a test plant gaps, cracks and mixed dimensions. The library's tolerance is
 * shared state that conversions depend on, so the PolySurface fixture sets it before each of its
 * tests and resets it afterwards. Bad boxes, indices and input are expected to be reported and to
 * give a null pointer or an empty result.
 */
#include <velm/poly/glib_bsnetutil.h>
#include <velm/poly/glib_pp_surf.h>
#include <velm/poly/glib_shared.h>

#include <cstdlib>
#include <limits>

#include "support/poly_patches.h"
#include "support/sample_nets.h"
#include "support/scratch_folder.h"

namespace {

constexpr const char* kSource = "glib_pp_surf";

// The name must be one that sampleNets() lists, because the iterator found is dereferenced at
// once.
VELMBSplineNetDef3D sampleNet(const std::string& name) {
  const std::vector<SampleNet> nets = sampleNets();
  return std::ranges::find(nets, name, &SampleNet::name)->def;
}

// `patches` must hold numU * numV entries, with patch (i, j) at i * numV + j. The surface is given
// heap copies that are not deleted here, while the array of pointers ends with this call.
GLIB_PP_Surf surfaceOf(int numU, int numV, const std::vector<GLIB_PP_Patch>& patches) {
  std::vector<GLIB_PP_Patch*> handedOver;
  for (const GLIB_PP_Patch& patch : patches) handedOver.push_back(new GLIB_PP_Patch(patch));
  return {numU, numV, handedOver.data()};
}

/// The patch (s * width, t, 0) + (x, v0, 0).
GLIB_PP_Patch flatPatch(const Gk_Span& span, double x, double width) {
  // The coefficients stand in the order constant, s, t, st; the last is zero, so the patch is a
  // flat parallelogram.
  return patchOf(1, 1, span, {{x, span.low()[1], 0}, {width, 0, 0}, {0, 1, 0}, {0, 0, 0}});
}

VELMBSplineNetDef3D partOf(const GLIB_PP_Surf& surface, const Gk_Span& box) {
  return surface.GetGkBsSurf(box.low()[0], box.low()[1], box.high()[0], box.high()[1]);
}

// The destructor also runs when an ASSERT leaves a test early, so a tolerance set inside a test
// does not reach the next one.
class PolySurface : public testing::Test {
 protected:
  PolySurface() { GLIB_Shared::SetTol(1e-8); }
  ~PolySurface() override { GLIB_Shared::ResetTol(); }
};

/// A Bezier net of those degrees whose control points wander at random over a cube of size 41.
VELMBSplineNetDef3D wildBezierNet(int uDegree, int vDegree, unsigned seed) {
  // Seeding on each call makes the net depend on the arguments alone, not on which tests ran
  // before.
  std::srand(seed);
  std::vector<double> coords;
  for (int i = 0; i < 3 * (uDegree + 1) * (vDegree + 1); ++i) coords.push_back(41.0 * std::rand() / RAND_MAX);
  const double breaks[] = {0, 1};
  // Each end is listed `degree` times, one below the full multiplicity, which gives 2 * degree -
  // degree + 1 = degree + 1 control points in that direction.
  const int uMults[] = {uDegree, uDegree}, vMults[] = {vDegree, vDegree};
  return {uDegree, vDegree, uDegree + 1, vDegree + 1, coords.data(), nullptr, 2,    breaks,
          uMults,  2,       breaks,      vMults,      false,         false,   false};
}

// Power basis loses digits with the degrees: what the conversion takes it gives back to 1e-9 of the size, and higher
// degrees are refused.
TEST_F(PolySurface, KeepsTheShapeAtTheDegreesItTakesAndRefusesTheRest) {
  GLIB_Shared::SetTol(1e-12);
  for (const auto& [uDegree, vDegree] : {std::pair{1, 15}, {3, 3}, {8, 8}, {12, 4}, {6, 10}, {15, 1}}) {
    SCOPED_TRACE(testing::Message() << "degrees " << uDegree << " and " << vDegree);
    const VELMBSplineNetDef3D def = wildBezierNet(uDegree, vDegree, uDegree + vDegree);
    const GLIB_PP_Surf surface(def);
    ASSERT_EQ(surface.NumU() * surface.NumV(), 1);
    // The bound 41e-9 is 1e-9 of the cube's size, 41.
    EXPECT_TRUE(SameSurface(surface.GetGkBsSurf(Gk_Def::FuzzKnot, false), def, 41e-9, def.span()));
  }
  // It is the sum of the degrees that tells these pairs from those above: the pairs taken add up
  // to 16 at most, the refused ones to 17 or more. So {10, 8} is refused although {12, 4} is
  // taken. A refused net leaves a surface without patches.
  for (const auto& [uDegree, vDegree] : {std::pair{16, 1}, {1, 16}, {10, 8}, {12, 12}}) {
    SCOPED_TRACE(testing::Message() << "degrees " << uDegree << " and " << vDegree);
    EXPECT_TRUE(Reports("glib_util_module",
                        [&, u = uDegree, v = vDegree] { EXPECT_EQ(GLIB_PP_Surf(wildBezierNet(u, v, 1)).NumU(), 0); }));
  }
}

TEST_F(PolySurface, FollowsEveryFormOfDefinitionAndGivesItBack) {
  for (const auto& [name, source] : sampleNets()) {
    SCOPED_TRACE(name);
    // The plain stand-in of a rational net follows it within the library's tolerance, and everything after is held
    // to the stand-in: a coarser tolerance for it keeps it small.
    GLIB_Shared::SetTol(1e-6);
    const VELMBSplineNetDef3D def = GLIB_BSNetUtil3(source).makeNonRat();
    const GLIB_PP_Surf surface(source);
    GLIB_Shared::SetTol(1e-8);
    EXPECT_EQ(surface.NumU(), def.uKnots().end() - def.uKnots().begin());
    EXPECT_EQ(surface.NumV(), def.vKnots().end() - def.vKnots().begin());
    for (const VELMPoint2D& uv : gridOver(def.span())) {
      const VELMPoint3D expected = surfacePoint(def, uv);
      EXPECT_TRUE(Near(pointInSpace(surface, uv), expected, 1e-9));
      // A U isoparametric curve keeps u fixed and runs in v, so it is evaluated at the other
      // coordinate; the V curve below is the reverse.
      EXPECT_TRUE(SamePoint(taken(taken(surface.MakeCrvUIsoparam(uv[0])).Eval(uv[1])), expected, 1e-9));
      EXPECT_TRUE(SamePoint(taken(taken(surface.MakeCrvVIsoparam(uv[1])).Eval(uv[0])), expected, 1e-9));
    }

    const VELMBSplineNetDef3D back = surface.GetGkBsSurf(Gk_Def::FuzzKnot, false);
    EXPECT_TRUE(SameSurface(back, def, 1e-7));
    // Tolerance 0: the domain has to come back without any rounding, although the shape may move
    // by 1e-7.
    EXPECT_TRUE(back.span().IsSameAs(def.span(), 0));
    EXPECT_EQ(std::pair(back.isUPeriodic(), back.isVPeriodic()), std::pair(source.isUPeriodic(), source.isVPeriodic()));
    // A knot that joins its pieces more smoothly than its multiplicity says may come back with fewer copies.
    if (def.isUClampedEnds()) {
      EXPECT_LE(back.uSize(), def.uSize());
    }
  }
}

TEST_F(PolySurface, DerivativesAndNormalsAreThoseOfTheHoldingPatch) {
  const VELMBSplineNetDef3D def = sampleNet("clamped");
  const GLIB_PP_Surf surface(def);
  const auto exact = def.evalDeriv({3.5, 0.25}, 2);
  GLIB_Point du[] = {GLIB_Point(3), GLIB_Point(3)}, dv(3);
  EXPECT_TRUE(surface.EvalUDeriv(3.5, 0.25, 2, du) && surface.EvalVDeriv(3.5, 0.25, 1, &dv));
  // Derivatives are taken by the patch's own parameter, which runs over a step of 1.25 in u and 2
  // in v. By the chain rule the second u derivative is the exact one times 1.25 * 1.25 = 1.5625,
  // and the first v derivative is the exact one times 2. du[k - 1] holds order k.
  EXPECT_TRUE(SamePoint(du[1], exact.elem(2, 0).GetWeightedCoords() * (1.25 * 1.25)));
  EXPECT_TRUE(SamePoint(dv, exact.elem(0, 1).GetWeightedCoords() * 2));
  double point[3], normal[3];
  EXPECT_EQ(surface.Eval(3.5, 0.25, point), 0);
  surface.EvalNormal(3.5, 0.25, normal);
  EXPECT_TRUE(SamePoint({3, point}, exact.elem(0, 0).GetCoords()));
  // The normal is the product of the two unit tangents and is not normalized again, so its length
  // is the sine of the angle between them.
  EXPECT_TRUE(SamePoint({3, normal}, du[0].getGkPt3().Normalize().VectorProduct(dv.getGkPt3().Normalize())));
}

TEST_F(PolySurface, CutsOutABox) {
  // The breaks are 1, 2, 2.5, 4, 5 in u and 0, 1, 2.5, 3 in v.
  const VELMBSplineNetDef3D def = sampleNet("periodic clamped in u");
  const GLIB_PP_Surf surface(def);
  const struct {
    const char* name;
    Gk_Span box;
    int uBreaks, vBreaks;
    bool periodic = false;
  } cases[] = {
      {"inside one patch", {{2.75, 3.5}, Gk_Domain(1.5, 2)}, 2, 2},
      {"across patches", {{1.5, 4.25}, Gk_Domain(0.5, 2)}, 5, 3},
      {"on breaks", {{2, 2.5}, Gk_Domain(1, 2.5)}, 2, 2},
      {"a rounding past breaks", {{2 - 1e-15, 2.5 + 1e-15}, Gk_Domain(0, 1 + 1e-15)}, 2, 2},
      {"from the seam", {{1, 4}, Gk_Domain(0, 1)}, 4, 2},
      {"up to the seam", {{2, 5}, Gk_Domain(0, 1)}, 4, 2},
      {"beyond the surface", {{-9, 9}, Gk_Domain(2, std::numeric_limits<double>::infinity())}, 5, 3, true},
  };
  // The break counts include the box's own ends: "across patches" has 1.5, 2, 2.5, 4, 4.25 in u
  // and 0.5, 1, 2 in v. A box that passes a break by 1e-15 must not gain a sliver of a span. Only
  // the box that covers the whole period stays periodic.
  for (const auto& [name, box, uBreaks, vBreaks, periodic] : cases) {
    SCOPED_TRACE(name);
    const VELMBSplineNetDef3D part = partOf(surface, box);
    const Gk_Span inside = def.span().intersection(box);
    EXPECT_TRUE(part.span().IsSameAs(inside, 0));
    EXPECT_TRUE(SameSurface(part, def, 1e-10, inside));
    EXPECT_EQ(std::pair(part.uKnots().n_brk(), part.vKnots().n_brk()), std::pair(uBreaks, vBreaks));
    EXPECT_EQ(part.isUPeriodic(), periodic);
    // Transposing the net and exchanging the box's domains puts the same cut through the code for
    // v.
    EXPECT_EQ(partOf(GLIB_PP_Surf(def.transpose()), {box.vDomain(), box.uDomain()}).isVPeriodic(), periodic);
  }
  // The first box runs backwards in u, from 4 to 2; the second lies wholly above the surface,
  // whose v ends at 3.
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_EQ(surface.GetBsSurf(4, 0, 2, 1), nullptr); }, 1544));
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_EQ(surface.GetGkBsSurf(2, 7, 4, 8).uSize(), 0); }, 1547));
}

TEST_F(PolySurface, RaisesItsPatchesToCommonDegrees) {
  for (const int dim : {3, 4}) {
    const GLIB_PP_Surf surface = surfaceOf(
        2, 1, {wavyPatch(2, 3, {{0, 1}, Gk_Domain(0, 1)}, dim), wavyPatch(4, 3, {{1, 3}, Gk_Domain(0, 1)}, dim)});
    const VELMBSplineNetDef3D def = taken(surface.GetBsSurf(0, 0, 3, 1)).GetGkBsSurf(Gk_Def::FuzzKnot);
    // The quadratic patch is raised to the other's degree 4. The inner break then has multiplicity
    // 4, equal to the degree, which asks only that the patches meet there, not that their tangents
    // agree.
    EXPECT_EQ(breaksOf(def.uKnots()), (Breaks{{0, 4}, {1, 4}, {3, 4}}));
    for (const VELMPoint2D& uv : gridOver(def.span()))
      EXPECT_TRUE(Near(surfacePoint(def, uv), pointInSpace(surface, uv)));
  }
}

TEST_F(PolySurface, SmoothsDegeneratePointsOnRequest) {
  VELMBSplineNetDef3D def = sampleNet("clamped");
  // Two neighbouring control points now coincide. With `true` the result must match what
  // removeDegen() makes of the net; with `false` the coincidence has to come back untouched.
  def.controlPoint(2, 1) = def.controlPoint(2, 0);
  GLIB_BSNetUtil3 smoothed(def);
  smoothed.removeDegen();
  EXPECT_TRUE(SameSurface(GLIB_PP_Surf(def).GetGkBsSurf(Gk_Def::FuzzKnot, true), smoothed, 1e-10));
  EXPECT_TRUE(SameSurface(GLIB_PP_Surf(def).GetGkBsSurf(Gk_Def::FuzzKnot, false), def, 1e-10));
}

TEST(PatchGrid, HoldsCartesianPatchesRowAfterRow) {
  // Weights that are all alike but not 1, and a tear along the break at 1 in u.
  VELMPolygonNetWeight3D points(4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) points[i][j] = {VELMPoint3D(i, j, i * j), 2, true};
  const VELMBSplineNetDef3D def({partitionOf(1, {{0, 1}, {1, 2}, {2, 1}}), points, false}, false,
                                partitionOf(1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  GLIB_PP_Patch** array = nullptr;
  int numU = 0, numV = 0;
  // The array and its patches pass to the caller. The array is taken once, and the loops below
  // take each of the six patches exactly once.
  GetPPFromGkBs3(def, &array, &numU, &numV);
  ASSERT_EQ(std::pair(numU, numV), std::pair(2, 3));
  const std::vector<GLIB_PP_Patch*> patches = taken(array, 6);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Parameters well inside each patch keep clear of the tear, where the value would depend on
      // the side.
      const VELMPoint2D uv(i + 0.25, j + 0.5);
      EXPECT_TRUE(Near(pointInSpace(taken(patches[i * 3 + j]), uv), surfacePoint(def, uv)));
    }
  }
}

TEST(PatchGrid, JoinsItsPatchesAndFindsClosedDirections) {
  for (const bool exchange : {false, true}) {
    const VELMBSplineNetDef3D tube = sampleNet("periodic clamped in u");
    const GLIB_PP_Surf exact(exchange ? tube.transpose() : tube);
    std::vector<GLIB_PP_Patch> patches;
    for (int i = 0; i < exact.NumU(); ++i) {
      for (int j = 0; j < exact.NumV(); ++j) {
        patches.push_back(*exact.GetPatch(i, j));
        // Each patch moves by a different amount, which opens gaps between neighbours that the new
        // surface has to close. Patch (0, 0) moves by zero, so the corner compared below is still
        // the exact one.
        patches.back().apply(VELMMorph3D(VELMPoint3D(i, j, i * j) * 1e-4));
      }
    }
    const GLIB_PP_Surf joined = surfaceOf(exact.NumU(), exact.NumV(), patches);
    EXPECT_EQ(std::pair(joined.IsUClosed(), joined.IsVClosed()), std::pair(!exchange, exchange));
    // Ends that meet make a direction closed, but a surface built from patches is not periodic for
    // that.
    EXPECT_FALSE(joined.IsUPeriodic() || joined.IsVPeriodic());
    const GLIB_UVBox box = joined.GetUVBox();
    const VELMPoint2D corner(box.m_UMin, box.m_VMin);
    EXPECT_TRUE(Near(pointInSpace(joined, corner), pointInSpace(exact, corner)));

    for (int i = 0; i < joined.NumU(); ++i) {
      for (int j = 0; j < joined.NumV(); ++j) {
        const GLIB_PP_Patch& patch = *joined.GetPatch(i, j);
        // The remainder wraps the last patch round to the first. Inner neighbours must always
        // touch, but that last pair only where the surface is closed.
        const double uGap = patch.FindDistAdjPatchAtPrmInU(joined.GetPatch((i + 1) % joined.NumU(), j));
        const double vGap = patch.FindDistAdjPatchAtPrmInV(joined.GetPatch(i, (j + 1) % joined.NumV()));
        EXPECT_EQ(uGap < 1e-12, i + 1 < joined.NumU() || joined.IsUClosed());
        EXPECT_EQ(vGap < 1e-12, j + 1 < joined.NumV() || joined.IsVClosed());
      }
    }
  }
  // With width 0 the edges at both ends of u coincide, yet a direction without extent does not
  // count as closed.
  EXPECT_FALSE(surfaceOf(1, 1, {flatPatch({{0, 1}, Gk_Domain(0, 1)}, 0, 0)}).IsUClosed());
}

TEST(PatchGrid, LocatesParameters) {
  // The first row is shorter than the zero, and a crack lies before the third.
  const Gk_Domain v(0, 1);
  const GLIB_PP_Surf surface = surfaceOf(4, 1,
                                         {flatPatch({{0, 4e-8}, v}, 0, 1), flatPatch({{4e-8, 1}, v}, 1, 1),
                                          flatPatch({{1 + 1e-12, 2}, v}, 2, 3), flatPatch({{2, 3}, v}, 5, 7)});
  // A break belongs to the patch that starts there, and parameters off either end go to the
  // nearest patch. At 1.0 the third patch is chosen although it starts at 1 + 1e-12, so the crack
  // holds no parameter of its own.
  for (const auto& [u, row] : {std::pair{-5.0, 0}, {4e-8, 1}, {1.0, 2}, {2.0, 3}, {3.0, 3}, {9.0, 3}})
    EXPECT_EQ(surface.GetUPatchIndex(u), row) << u;
  const double halfZero = GLIB_Shared::GetZero() / 2;
  // Past the end the last patch is extended rather than cut off: at 3.01 its x is 5 + 7 * 1.01 =
  // 12.07.
  for (const auto& [u, x] : {std::pair{halfZero, 1 + halfZero}, {2 + halfZero, 5 + 3 * halfZero}, {3.01, 12.07}})
    EXPECT_NEAR(taken(taken(surface.MakeCrvUIsoparam(u)).Eval(0.5))[0], x, 1e-7) << u;
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_EQ(surface.GetPatch(4, 0), nullptr); }, 1449));
  EXPECT_TRUE(Reports(
      kSource, [&] { EXPECT_EQ(surface.GetPatch(0, -1), nullptr); }, 1450));
}

TEST(PatchGrid, CopiesAreIndependent) {
  const VELMBSplineNetDef3D def = sampleNet("periodic unclamped in v");
  const GLIB_PP_Surf surface(def);
  GLIB_PP_Surf moved = surface;
  moved.apply(VELMMorph3D(2.0));
  EXPECT_TRUE(moved.IsVPeriodic());
  // If the copy shared its patches, both surfaces would have grown and the factor of 2 between
  // them would be lost.
  EXPECT_TRUE(Near(pointInSpace(moved, {5, 3}), pointInSpace(surface, {5, 3}) * 2));
}

TEST(PatchGrid, IsEmptyAfterUnusableInput) {
  std::vector<GLIB_PP_Surf> surfaces{GLIB_PP_Surf(VELMBSplineNetDef3D())};
  for (const char* name : {"clamped", "rational clamped"}) {
    VELMBSplineNetDef3D ragged = sampleNet(name), unsorted = sampleNet(name);
    // One net has a third row that is a point short, the other has v breaks that descend from 1 to
    // -1.
    ragged.controlNet()[2].endShrink(1);
    unsorted.vKnots() = partitionOf(2, {{1, 2}, {-1, 2}});
    surfaces.insert(surfaces.end(), {GLIB_PP_Surf(ragged), GLIB_PP_Surf(unsorted)});
  }
  GLIB_PP_Patch* const holed[] = {new GLIB_PP_Patch(wavyPatch(1, 1, {{0, 1}, Gk_Domain(0, 1)})), nullptr};
  EXPECT_TRUE(Reports(
      kSource, [&] { surfaces.emplace_back(2, 1, holed); }, 1362));
  EXPECT_TRUE(Reports(
      kSource, [&] { surfaces.emplace_back(2, 2, nullptr); }, 1362));

  for (GLIB_PP_Surf& surface : surfaces) {
    // Setting the end conditions has to cope with a surface that has no patches.
    surface.SetEndCond();
    const auto query = [&] {
      double out[3];
      // Eval() returns 1 for failure, where a point that was found gives 0.
      EXPECT_EQ(surface.Eval(0, 0, out), 1);
      EXPECT_EQ(surface.EvalNormal(0, 0).Length(), 0);
      EXPECT_EQ(surface.MakeCrvVIsoparam(0), nullptr);
      EXPECT_EQ(surface.GetGkBsSurf(Gk_Def::FuzzKnot, true).uSize(), 0);
    };
    EXPECT_TRUE(Reports(kSource, query, 1448));
  }
}

TEST(PatchGrid, ReportsPatchesOfOtherDimensions) {
  const GLIB_PP_Surf rational =
      surfaceOf(1, 2, {wavyPatch(1, 2, {{0, 1}, Gk_Domain(0, 1)}, 4), wavyPatch(1, 2, {{0, 1}, Gk_Domain(1, 2)}, 4)});
  double out[4];
  EXPECT_TRUE(Reports(
      kSource, [&] { rational.Eval(0.5, 0.5, out); }, 2024));
  // The second patch is replaced by one of wavyPatch()'s default dimension, so no single net can
  // hold the row, and the answer is null.
  GLIB_PP_Surf mixed = rational;
  *mixed.GetPatch(0, 1) = wavyPatch(1, 2, {{0, 1}, Gk_Domain(1, 2)});
  EXPECT_TRUE(Reports(kSource, [&] { EXPECT_EQ(mixed.GetBsSurf(0, 0, 1, 2), nullptr); }));
}

TEST(PatchGrid, WritesTheDerivativesAtItsJoints) {
  // checkContinuity() takes no path, so the folder must be in place before the call and last until
  // the file has been read.
  const ScratchFolder folder;
  surfaceOf(1, 2,
            {flatPatch({{0, 1}, Gk_Domain(0, 1)}, 0, 2),
             patchOf(1, 1, {{0, 1}, Gk_Domain(1, 2)}, {{0, 1, 0}, {2, 0, 0}, {0, 3, 4}, {0, 0, 0}})})
      .checkContinuity();
  // Lengths and unit directions are written apart: the second patch's v derivative (0, 3, 4)
  // appears as length 5 and direction (0, 0.6, 0.8).
  EXPECT_EQ(folder.read("continuity.txt"),
            "u-index = 0, v-index = 0 \t, u-len = 2.000000 \t, u-deriv = 1.000000 0.000000 0.000000 at u = 0, v = 1\n"
            "u-index = 0, v-index = 1 \t, u-len = 2.000000 \t, u-deriv = 1.000000 0.000000 0.000000 at u = 0, v = 1\n"
            "u-index = 0, v-index = 0 \t, v-len = 1.000000 \t, v-deriv = 0.000000 1.000000 0.000000 at u = 0, v = 1\n"
            "u-index = 0, v-index = 1 \t, v-len = 5.000000 \t, v-deriv = 0.000000 0.600000 0.800000 at u = 0, v = 1\n" +
                std::string(87, '-') + "\n");
}

}  // namespace
