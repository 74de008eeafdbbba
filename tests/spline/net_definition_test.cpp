/*
 * Checks the definition of a B-spline surface, meaning its evaluation, reparametrisation, poles,
 * handling of bad data and text dump, and then the utilities that work on its bare control net.
 * Surface values are checked against the curve evaluator, which gives an independent answer. A
 * pole is a boundary row or column whose points coincide. Several tests pass a tolerance of 1e9,
 * under which any distance would count as closed or collapsed, so a negative answer can come only
 * from the refusal of a malformed net.
 */
#include <velm/spline/VELMPolynetUtil.h>

#include "support/sample_nets.h"

namespace {

using enum VELMBSplineNetDef3D::Pole;

// Derivative (k, l) by the curve evaluator alone: along every row, and then across the results.
VELMWeightPoint3D derivativeByCurves(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv, int k, int l) {
  // The derivatives of a tensor product separate. Each row is a curve in v, and its l-th
  // derivative at v becomes one control point of a curve in u, whose k-th derivative is the
  // answer. All of this stays in weighted coordinates, so no quotient rule is needed.
  VELMPolygonWeight3D across;
  for (const VELMPolygonWeight3D& row : def.controlNet())
    across.add(VELMBSplineDef3D(def.vKnots(), row, false).evalDeriv(uv[1], l)[l]);
  return VELMBSplineDef3D(def.uKnots(), across, false).evalDeriv(uv[0], k)[k];
}

VELMPoint2D placeIn(const VELMBSplineNetDef3D& def, double u, double v) {
  return {def.span().uDomain().locate(u), def.span().vDomain().locate(v)};
}

// A bilinear triangle whose second row lies within `gap` of one point.
VELMBSplineNetDef3D triangle(double gap, bool collapse) {
  // The rows are (0, 0, 0), (0, 2, 0) and (3, 1, 0), (3, 1 + gap, 0), with weights 1, 1 and 2, 4.
  // The first index runs along u, so the narrow row is the edge at u = 1.
  const double coords[] = {0, 0, 0, 0, 2, 0, 3, 1, 0, 3, 1 + gap, 0}, weights[] = {1, 1, 2, 4}, breaks[] = {0, 1};
  const int mults[] = {1, 1};
  return {1, 1, 2, 2, coords, weights, 2, breaks, mults, 2, breaks, mults, false, false, collapse};
}

TEST(NetDefinition, EvaluatesAsCurvesOfCurves) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(def.isWellFormed());
    // A corner, an inner point, and a point just outside the domain, where the end spans are
    // extrapolated.
    for (const VELMPoint2D& uv : {placeIn(def, 0, 1), placeIn(def, 0.41, 0.13), placeIn(def, 1.01, -0.01)}) {
      EXPECT_TRUE(Near(def.eval(uv), derivativeByCurves(def, uv, 0, 0)));
      const VELMMatrixOfVELMWeightPoint3D matrix = def.evalDeriv(uv, 4);
      for (int k = 0; k <= 4; ++k) {
        for (int l = 0; l <= 4; ++l) {
          // Orders are limited by their sum: with a maximum of 4, the entry (3, 2) must be zero
          // even where the true derivative is not. The tolerance below grows with the size of the
          // expected value.
          const VELMWeightPoint3D expected = k + l <= 4 ? derivativeByCurves(def, uv, k, l) : VELMWeightPoint3D();
          EXPECT_TRUE(Near(matrix.elem(k, l), expected, 1e-11 * (1 + expected.Length()))) << k << ", " << l;
        }
      }
      EXPECT_EQ(allocationsOf([&net = def, &uv] { net.eval(uv); }), 0u);
    }
  }
}

TEST(NetDefinition, FollowsMapsAndAnAdjustment) {
  // The first two maps reverse one direction each and rescale. The third is crossed: it swaps u
  // with v, and the periodic flags must swap along with them.
  const Gk_BiLinMap maps[] = {{{-2, 1}, {4, -2}, false}, {{1, 0}, {-1, 1}, false}, {{2, 1}, {-4, 3}, true}};
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const VELMPoint2D uv = placeIn(def, 0.3, 0.85);
    for (const Gk_BiLinMap& map : maps) {
      VELMBSplineNetDef3D edited = def.Copy();
      edited.apply(map);
      EXPECT_TRUE(Near(edited.eval(map.apply(uv)), def.eval(uv)));
      EXPECT_EQ(edited.isUPeriodic(), map.isCross() ? def.isVPeriodic() : def.isUPeriodic());
      // Copy() drops the stored poles and finds them again from the points, so this compares what
      // the map did to the stored value with a fresh search.
      EXPECT_EQ(edited.uPole(), edited.Copy().uPole());
      EXPECT_EQ(edited.vPole(), edited.Copy().vPole());
      // The weight part is 0, so the adjustment moves the weighted coordinates and leaves the
      // weight at that parameter alone.
      const VELMWeightPoint3D shift({1, 2, 3}, 0, false);
      edited.adjustError(map.apply(uv), shift);
      EXPECT_TRUE(Near(edited.eval(map.apply(uv)), def.eval(uv) + shift));
    }
  }
}

TEST(NetDefinition, FindsAndCollapsesPoles) {
  // The pole tolerance lies between the two gaps: 2e-6 is too wide even when collapsing is
  // requested, while 5e-7 is accepted.
  EXPECT_EQ(triangle(2e-6, true).uPole(), NoPole);
  const VELMBSplineNetDef3D loose = triangle(5e-7, false);
  EXPECT_EQ(loose.uPole(), PoleAtEnd);
  EXPECT_EQ(loose.vPole(), NoPole);
  EXPECT_EQ(sampleNets().back().def.vPole(), PolesAtBothEnds);

  // Asking for a collapse makes the constructor search for poles itself, so the wrong ones passed
  // here must not survive. The point (1, 1) moves onto the first of its row and keeps its weight
  // of 4.
  const VELMBSplineNetDef3D tight(loose.uKnots(), loose.vKnots(), loose.controlNet(), false, false, NoPole, PoleAtStart,
                                  true);
  EXPECT_TRUE(Near(tight.controlPoint(1, 1), VELMWeightPoint3D({3, 1, 0}, 4, true), 0));
  EXPECT_EQ(tight.vPole(), NoPole);
  // The net was passed in from loose, so the collapse must work on points of its own.
  EXPECT_GT(loose.controlPoint(1, 1).GetCoords()[1], 1);

  // Without a collapse the stated poles are taken as given. The v partition is empty, so the copy,
  // which has to search again, cannot work them out.
  const VELMBSplineNetDef3D flat(loose.uKnots(), Gk_Partition(), loose.controlNet(), false, false, PoleAtStart, NoPole,
                                 false);
  EXPECT_EQ(flat.uPole(), PoleAtStart);
  EXPECT_EQ(flat.Copy().uPole(), PolesNotComputed);
}

TEST(NetDefinition, KeepsOnePartitionApartInItsTwoDirections) {
  const VELMBSplineNetDef3D source = triangle(1, false);
  // The same partition is handed over for u and v. Reversing u maps [0, 1] to [-1, 0], and if both
  // directions shared the data, the upper end of v would become 0 instead of staying 1.
  VELMBSplineNetDef3D def(source, false, source.uKnots());
  def.reverseU();
  EXPECT_EQ(def.span().vDomain().high(), 1);
}

TEST(NetDefinition, BadDataThrowsAndIsNotMadeToLookSound) {
  const auto expectBad = [](VELMBSplineNetDef3D def) {
    EXPECT_FALSE(def.isWellFormed());
    EXPECT_THROW(def.eval({0.5, 0.5}), Gk_Exception);
    EXPECT_THROW(def.evalDeriv({0.5, 0.5}, 2), Gk_Exception);
    EXPECT_THROW(def.adjustError({0.5, 0.5}, {}), Gk_Exception);
    // With this tolerance every line would pass for a pole, but collapsing must not turn a bad
    // definition into one that looks well formed.
    def.setPoles(true, 1e9);
    EXPECT_FALSE(def.transpose().isWellFormed());
    EXPECT_FALSE(def.apply({{-1, 0}, {-1, 0}, true}).isWellFormed());
  };
  expectBad({});
  // In order: a row is missing, the last row is short, the last row is long, and a v knot has no
  // matching column.
  for (int fault = 0; fault < 4; ++fault) {
    VELMBSplineNetDef3D def = triangle(1, false);
    if (fault == 0) def.controlNet().endShrink(1);
    if (fault == 1) def.controlNet()[1].endShrink(1);
    if (fault == 2) def.controlNet()[1].endGrow(1);
    if (fault == 3) def.vKnots().insert(0.5, 1);
    expectBad(def);
    // Faults 0 and 3 leave the net rectangular. The remaining checks concern rows of unequal
    // length.
    if (def.controlNet().isRectangular()) continue;
    def.setPoles(false, 1e9);
    EXPECT_TRUE(def.uPole() == NoPole && def.vPole() == NoPole);
    // A ragged net cannot be transposed, so the crossed map leaves its two rows in place.
    EXPECT_EQ(def.apply({{1, 0}, {1, 0}, true}).uSize(), 2);
  }
}

TEST(NetDefinition, DumpsVBeforeU) {
  const VELMBSplineNetDef3D def(VELMBSplineDefPolygon3D(), true, Gk_Partition());
  // The v data come first, with periodicity 1 from the constructor. The curve-like base with the u
  // data follows, indented one level deeper.
  EXPECT_EQ(textOf([&](auto& out) { def.dump(out); }),
            "#VELMBSplineNetDef3D :\n  #Periodicity : 1\n  #Gk_Partition : 0\n\n  #VELMBSplineDefPolygon3D :\n"
            "    #Periodicity : 0\n    #Gk_Partition : 0\n\n#    VELMPolygonNetWeight3D : 0\n");
}

TEST(PolynetUtil, CollapseAddsUpTheSquaredSteps) {
  // Two steps of 0.6 give 0.36 + 0.36 = 0.72, which is within 1, although the ends are 1.2 apart.
  // Two steps of 0.8 give 1.28 and fail.
  for (const double step : {0.6, 0.8}) {
    VELMPolynetWeightPoint3D net(3, 2);
    for (int i = 0; i < 3; ++i) net[i][1] = {{i * step, 0, 0}, i + 1.0, true};
    EXPECT_EQ(VELMPolynetUtil::isVPlgnCollapsed(net, 1, true, 1), step < 0.7);
    // A collapse moves the last point to the first, at 0, but leaves its weight of 3. A refused
    // one moves nothing.
    EXPECT_TRUE(Near(net[2][1], VELMWeightPoint3D({step < 0.7 ? 0 : 2 * step, 0, 0}, 3, true)));
  }
}

TEST(PolynetUtil, SnappingMovesTheFirstLineOntoTheLast) {
  VELMPolynetWeightPoint3D net = triangle(1, false).controlNet();
  const VELMWeightPoint3D last = net[1][1];
  EXPECT_FALSE(VELMPolynetUtil::isUPlgnClosed(net, 1));
  // Copies the last row over the first, then snapVplgn does the same with columns. The corner (0,
  // 0) thus ends up with the point that began at (1, 1).
  VELMPolynetUtil::snapUplgn(net);
  EXPECT_TRUE(VELMPolynetUtil::isUPlgnClosed(net, 0));
  EXPECT_FALSE(VELMPolynetUtil::isVPlgnClosed(net, 1));
  VELMPolynetUtil::snapVplgn(net);
  EXPECT_TRUE(VELMPolynetUtil::isVPlgnClosed(net, 0));
  EXPECT_TRUE(Near(net[0][0], last, 0));
}

TEST(PolynetUtil, LocatesAPointAgainstAColumn) {
  const VELMBSplineNetDef3D def = triangle(1, false);
  VELMPolynetWeightPoint3D net = def.controlNet().Copy();
  double ratio = -1, distance = -1;
  EXPECT_EQ(VELMPolynetUtil::findNearestColumnLocation(net, 1, {1, 2, 5}, &ratio, &distance), 0);
  // The column runs from (0, 2, 0) with weight 1 to (3, 2, 0) with weight 4, so x = 12u / (1 +
  // 3u), which is 1 at u = 1/9. The ratio is thus a surface parameter that allows for the weights,
  // not the fraction 1/3 of the length. The distance is the 5 left in z.
  EXPECT_TRUE(Near(def.eval({ratio, 1}).GetCoords(), VELMPoint3D(1, 2, 0)));
  EXPECT_NEAR(distance, 5, 1e-12);
  // One row leaves no segment to search: the index is -1 and both outputs are reset to 0.
  net.endShrink(1);
  EXPECT_EQ(VELMPolynetUtil::findNearestColumnLocation(net, 1, {1, 2, 5}, &ratio, &distance), -1);
  EXPECT_EQ(ratio, 0);
  EXPECT_EQ(distance, 0);
}

// Every utility on nets whose rows differ in length, or at a line outside the net: a report, and no point touched.
TEST(PolynetUtil, RefusesARaggedNetAndLinesOutsideIt) {
  const auto gridOf = [](int rows, int columns) {
    VELMPolynetWeightPoint3D net(rows, columns);
    // Each point is distinct, so any snap or collapse would show up as a moved point.
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) net[i][j] = {{1.0 * i, 2.0 * j, 0}, 1, true};
    return net;
  };
  std::vector<std::pair<std::string, VELMPolynetWeightPoint3D>> nets;
  for (const auto& [name, change] :
       std::vector<std::pair<std::string, int>>{{"short last row", 2}, {"long last row", 1}}) {
    VELMPolynetWeightPoint3D net = gridOf(4, 3);
    net[3] = change == 2 ? VELMPolygonWeight3D(1) : VELMPolygonWeight3D(5);
    nets.emplace_back(name, net);
  }
  {
    VELMPolynetWeightPoint3D net = gridOf(4, 3);
    net[0] = VELMPolygonWeight3D(1);
    nets.emplace_back("short first row", net);
  }
  const auto refuses = [](VELMPolynetWeightPoint3D& net, auto operation) {
    // A deep copy, because a shared one would follow the very changes it is meant to reveal.
    const VELMPolynetWeightPoint3D before = net.Copy();
    EXPECT_TRUE(Reports("VELMPolynetUtil", [&] { operation(net); }));
    for (int i = 0; i < net.size(); ++i) EXPECT_TRUE(net[i].IsWithinTolerance(before[i], 0)) << "row " << i;
  };
  double ratio = -1, distance = -1;
  for (auto& [name, net] : nets) {
    SCOPED_TRACE(name);
    // Column 0 exists even in the rows of one point, so refusing it shows that the whole net is
    // checked, not just the points about to be used.
    for (const int line : {0, 2}) {
      refuses(net, [=](auto& n) { EXPECT_FALSE(VELMPolynetUtil::collapseUPlgn(n, line)); });
      refuses(net, [=](auto& n) { EXPECT_FALSE(VELMPolynetUtil::collapseVPlgn(n, line)); });
      refuses(net, [=](auto& n) { EXPECT_FALSE(VELMPolynetUtil::isUPlgnCollapsed(n, line, true, 1e9)); });
      refuses(net, [=](auto& n) { EXPECT_FALSE(VELMPolynetUtil::isVPlgnCollapsed(n, line, true, 1e9)); });
      refuses(net, [&](auto& n) {
        EXPECT_EQ(VELMPolynetUtil::findNearestColumnLocation(n, line, {1, 1, 1}, &ratio, &distance), -1);
      });
    }
    refuses(net, [](auto& n) { EXPECT_FALSE(VELMPolynetUtil::isUPlgnClosed(n, 1e9)); });
    refuses(net, [](auto& n) { EXPECT_FALSE(VELMPolynetUtil::isVPlgnClosed(n, 1e9)); });
    refuses(net, [](auto& n) { VELMPolynetUtil::snapUplgn(n); });
    refuses(net, [](auto& n) { VELMPolynetUtil::snapVplgn(n); });
  }
  VELMPolynetWeightPoint3D grid = gridOf(4, 3);
  // The grid has 4 rows, so -1 and 4 lie just outside. It has 3 columns, so for the column calls
  // one is subtracted, giving -2 and 3.
  for (const int outside : {-1, 4}) {
    refuses(grid, [=](auto& n) { EXPECT_FALSE(VELMPolynetUtil::collapseUPlgn(n, outside)); });
    refuses(grid, [=](auto& n) { EXPECT_FALSE(VELMPolynetUtil::isVPlgnCollapsed(n, outside - 1, true, 1e9)); });
    refuses(grid, [&](auto& n) {
      EXPECT_EQ(VELMPolynetUtil::findNearestColumnLocation(n, outside - 1, {1, 1, 1}, &ratio, &distance), -1);
    });
  }
}

}  // namespace
