/*
 * Checks the knot partition, which stores distinct breaks with multiplicities, and the basis
 * functions evaluated on it. The flat knot list omits one knot at each end, so a clamped end has a
 * multiplicity equal to the degree. Plain copies of a partition share its data, and edits made
 * through one are seen through the other. The tests cover construction, editing, indexing,
 * periodic wrapping and extreme sizes before turning to spans and derivatives.
 */
#include <velm/spline/gk_basisfunction.h>

#include <limits>

#include "support/sample_curves.h"

namespace {

template <class T>
std::vector<T> elementsOf(const VELMDynamicArray<T>& array) {
  return {array.begin(), array.end()};
}

TEST(Partition, GroupsFlatKnotsAndLowersEnds) {
  const double flat[] = {0, 0, 0, 0, 500, 500 + 1e-8, 1000, 1000, 1000, 1000};
  // The flag takes one knot off each end, so 4 becomes 3, and the tolerance merges the two knots
  // near 500. knotList(true) puts the end knots back.
  const Gk_Partition cubic(3, flat, 10, true, Gk_Def::FuzzKnot);
  EXPECT_EQ(breaksOf(cubic), (Breaks{{0, 3}, {500, 2}, {1000, 3}}));
  EXPECT_EQ(elementsOf(cubic.knotList(true)), (std::vector<double>{0, 0, 0, 0, 500, 500, 1000, 1000, 1000, 1000}));
  // With the ends left alone, a multiplicity of 4 exceeds the degree.
  EXPECT_FALSE(Gk_Partition(3, flat, 10, false, 0).HasValidKnotMultiplicities());

  const double values[] = {0, 1, 2};
  const int mults[] = {1, 2, 3};
  // The first break has one knot to lose and disappears altogether, while the last drops from 3 to
  // 2.
  EXPECT_EQ(breaksOf(Gk_Partition(2, values, 3, mults, 3, true, 0)), (Breaks{{1, 2}, {2, 2}}));
  EXPECT_TRUE(Reports("gk_partition", [&] { EXPECT_EQ(Gk_Partition(2, values, 2, mults, 3, false, 0).n_brk(), 2); }));
}

TEST(Partition, IndicesFollowEveryEdit) {
  Gk_Partition knots = partitionOf(3, {{-1, 1}, {0, 2}, {1, 2}, {2, 1}});
  // Shares the data, so each edit below must also reach the indices looked up through this copy.
  const Gk_Partition shared = knots;
  knots.insert(0.5, 2);
  // Merging takes the larger multiplicity at a common break: 0.5 keeps 2, and 1 rises from 2 to 3.
  // The break at 2 is then removed by its index, 5, before the reversal negates everything.
  knots.merge(partitionOf(3, {{0.5, 1}, {0.75, 1}, {1, 3}}));
  knots.remove(5);
  knots.reverse();
  EXPECT_EQ(breaksOf(shared), (Breaks{{-1, 3}, {-0.75, 1}, {-0.5, 2}, {0, 2}, {1, 1}}));
  int offset = 0;
  // The first three breaks hold 3 + 1 + 2 = 6 knots, so the last knot of break 2 has index 5.
  // Index 4 is one before it, hence the offset of -1.
  EXPECT_EQ(shared.knotIndex(2), 5);
  EXPECT_EQ(shared.breakIndex(4, &offset), 2);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(shared.jthKnotIndexFromIthBreakPoint(2, 9), 4);
  EXPECT_EQ(shared.jthKnotIndexFromIthBreakPoint(0, -3), -1);
  EXPECT_TRUE(shared.domain().isSame(Gk_Domain(-1, 0)) && shared.isClamped(true) && !shared.isClamped(false));
  // Averages of three successive knots, (-1 - 0.75 - 0.5) / 3 and (-0.75 - 0.5 - 0.5) / 3, are
  // blended halfway.
  EXPECT_DOUBLE_EQ(shared.guessKnotCPData(2, 0.5), (-2.25 / 3 - 1.75 / 3) / 2);
}

TEST(Partition, OnlyBsearchMovesTheBreakThatItFinds) {
  Gk_Partition knots = partitionOf(2, {{0, 2}, {0.5, 1}, {1, 2}});
  const double near = 0.5 + knots.knotTol() / 2;
  int index = 0;
  // find must come first, since bsearch overwrites the break with the value searched for. On a
  // miss the index is that of the next break above.
  EXPECT_TRUE(knots.find(near, &index) && knots.brk(index) == 0.5);
  EXPECT_TRUE(knots.bsearch(near, &index) && knots.brk(index) == near);
  EXPECT_TRUE(!knots.bsearch(0.75, &index) && index == 2);
}

TEST(Partition, WrapsAndUnwrapsEvenAPeriodShorterThanTheDegree) {
  for (const auto& [degree, period] : {std::pair{3, 3}, {4, 2}, {3, 1}}) {
    Breaks uniform;
    // Wrapping adds as many knots as the degree on each side. For degree 3 and period 1, the
    // compact knots -2 to 3 grow to -5 to 6, so the added ones reach round the period several
    // times.
    for (int i = 1 - 2 * degree; i < period + 2 * degree; ++i) uniform.emplace_back(i, 1);
    const Breaks compact(uniform.begin() + degree, uniform.end() - degree);
    Gk_Partition knots = partitionOf(degree, compact);
    EXPECT_EQ(breaksOf(knots.makePeriodic(period)), uniform);
    int front = 0, back = 0;
    EXPECT_EQ(breaksOf(knots.makeOpen(0, period, &front, &back)), compact);
    EXPECT_TRUE(front == degree && back == degree);
  }
}

TEST(Partition, ListsAndSubdivides) {
  const Gk_Partition knots = partitionOf(2, {{-2, 1}, {0, 1}, {1, 1}, {3, 1}, {4, 1}});
  VELMDynamicArray<double> values;
  VELMDynamicArray<int> mults;
  knots.breakMultList(values, mults, true, false);
  // The domain is [0, 3], so the added end knots are wrapped by a period of 3: 0 - 3 = -3 and 3 +
  // 3 = 6.
  EXPECT_EQ(elementsOf(values), (std::vector<double>{-3, -2, 0, 1, 3, 4, 6}));
  knots.breakMultList(values, mults, false, true);
  EXPECT_EQ(elementsOf(mults), (std::vector{2, 1, 1, 1, 2}));
  EXPECT_EQ(elementsOf(knots.knotIntrvls(true)), (std::vector<double>{2, 1, 2, 1}));
  EXPECT_EQ(breaksOf(partitionOf(3, {{0, 3}, {3, 3}}).ensureNumBreaks(5)), (Breaks{{0, 3}, {1, 1}, {2, 1}, {3, 3}}));
}

TEST(Partition, OneHugeNumberCostsNeitherTimeNorMemory) {
  constexpr int kHuge = std::numeric_limits<int>::max();
  for (const int degree : {kHuge, 70'000, -kHuge}) {
    const Gk_Partition knots = partitionOf(degree, {{0, kHuge / 8}, {1, kHuge / 8}});
    // An unusable degree, too large or negative, leaves the partition at degree 0, and evaluation
    // on it throws.
    ASSERT_EQ(knots.degree(), 0) << degree;
    EXPECT_THROW(Gk_BasisFunction(knots).basisFunctions(0.5, nullptr), Gk_Exception);
  }
  // The inner multiplicity is already the largest int, so adding the end knots to it would
  // overflow a total held in an int.
  const Gk_Partition crowded = partitionOf(3, {{0, 3}, {1, kHuge}, {2, 3}});
  EXPECT_TRUE(Reports("gk_partition", [&] { EXPECT_TRUE(crowded.knotList(true).empty()); }));
}

TEST(BasisFunction, GivesBernsteinValuesAndOneSidedSpans) {
  int span = 0;
  const Gk_BasisFunction bezier(partitionOf(3, {{0, 3}, {1, 3}}));
  EXPECT_EQ(elementsOf(bezier.basisFunctions(0.5, &span)), (std::vector{0.125, 0.375, 0.375, 0.125}));
  EXPECT_EQ(elementsOf(bezier.basisFunctions(1, &span)), (std::vector<double>{0, 0, 0, 1}));
  // The flat knots are 0, 0, 0, 1, 1, 1. The upper end belongs to the last interval with length,
  // which starts at index 2.
  EXPECT_EQ(span, 2);
  const VELMMatrixOfdouble derivatives = bezier.derivBasisFunctions(0.5, 5, nullptr);
  // The second function is 3t - 6t² + 3t³, whose third derivative is 18. Orders above the degree
  // are zero.
  EXPECT_TRUE(derivatives.elem(3, 1) == 18 && derivatives.elem(5, 1) == 0);

  const Gk_BasisFunction unclamped(partitionOf(2, {{0, 1}, {1, 1}, {1.5, 1}, {2, 1}, {3, 1}}));
  // The domain is [1, 2]. Values outside it go to the nearest inner interval, and a value just
  // under 1.5 is not rounded up to the break.
  for (const auto& [t, interval] :
       {std::pair{1 - 1e-9, 1}, {1.5 - 1e-9, 1}, {1.5 - 1e-11, 1}, {1.5, 2}, {2.0, 2}, {9.0, 2}})
    EXPECT_EQ(unclamped.findSpan(t), interval) << t;
}

TEST(BasisFunction, OnlyDerivativesThrowOnAnIntervalOfNoLength) {
  // Two separate breaks at 1 enclose an interval of no length. Values there are still defined, but
  // a derivative would divide by that length.
  const Gk_BasisFunction basis(partitionOf(3, {{0, 3}, {1, 1}, {1, 3}}));
  EXPECT_EQ(elementsOf(basis.basisFunctions(1, nullptr)), (std::vector<double>{0, 0, 1, 0}));
  EXPECT_THROW(basis.derivBasisFunctions(1, 1, nullptr), Gk_Exception);
}

}  // namespace
