/*
 * Checks how curves given in any order and direction are joined end to end into chains, and how
 * the gaps within and between chains are measured. Segment stands in for a real curve and shows
 * its direction in the case of its name, so a whole result reads as a string such as "aBc". The
 * sequencer turns the curves it was given, not copies of them, until init turns them back. Larger
 * tests compare its answers with a known path or with distances worked out directly.
 */
#include <velm/curve/VELMCurveSequencer.h>

#include <algorithm>
#include <random>

#include "support/support.h"

namespace {

using Curves = VELMDynamicArray<VELMSequenceBaseCurveHandle>;
using Chain = VELMCurveSequencer::crvChain;

struct Segment : VELMSequenceBaseCurve {
  Segment(char name, const VELMPoint2D& from, const VELMPoint2D& to) : m_name(name), m_from(from), m_to(to) {}
  // Compares with exactly 2, the low end given by getRange; any other parameter gives the far end.
  // Each call makes a new point, which the segment neither keeps nor frees.
  VELMPoint* eval(double t) const override { return new VELMPoint2D(t == 2 ? m_from : m_to); }
  // Swaps the ends and leaves the range alone, so the low end is still where the curve starts.
  // Reversing twice restores both the ends and the name.
  void reverse() override {
    std::swap(m_from, m_to);
    m_name = static_cast<char>(std::islower(m_name) ? std::toupper(m_name) : std::tolower(m_name));
  }
  Link* createLink() const override { return new Link2D; }
  void getRange(double& low, double& high) const override { low = 2, high = 3; }

  char m_name;  ///< a capital while reversed
  VELMPoint2D m_from, m_to;
};

// The cast is unchecked: it needs a valid handle to a Segment.
const Segment& segmentOf(const VELMSequenceBaseCurveHandle& curve) { return static_cast<const Segment&>(*curve); }

/// Named a, b, c and so on.
Curves segments(const std::vector<std::pair<VELMPoint2D, VELMPoint2D>>& ends) {
  Curves curves;
  // The size before adding picks the letter, which works for up to 26 curves; the longest path
  // here has 25.
  for (const auto& [from, to] : ends) curves.add(new Segment(static_cast<char>('a' + curves.size()), from, to));
  return curves;
}

/// The curves, followed by those at `again` once more.
Curves withRepeats(Curves curves, const std::vector<int>& again) {
  // The same handle is added again, so a repeat is the very same curve and not merely an equal
  // one.
  for (const int i : again) curves.add(curves[i]);
  return curves;
}

std::string namesOf(const Curves& curves) {
  std::string names;
  for (const auto& curve : curves) names += curve.IsValid() ? segmentOf(curve).m_name : '-';
  return names;
}

TEST(Sequencer, ChainsCurvesAndMeasuresTheGaps) {
  const struct {
    const char* name;
    Curves curves;
    int chains;
    const char* sequence;
    // The widest gap inside a chain, then the two gaps between the ends. For a single chain both
    // end gaps are the distance from its end to its start, as in "before" with ends (4, 0) and (0,
    // 3) and distance 5. For two curves left apart they are the gap between the nearest ends and
    // that between the other two. A value of -1 means that nothing was measured.
    double largest, smallerEnd, largerEnd;
  } cases[] = {
      {"nothing", Curves(2), 0, "", -1, -1, -1},
      {"one reversed", segments({{{0, 0}, {0, 3}}, {{4, 3}, {0, 3.05}}, {{4, 3}, {4, 0}}}), 1, "aBc", 0.05, 4, 4},
      {"reversed in line", segments({{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}}), 1, "aB", 0, 2, 2},
      {"before", segments({{{0, 0}, {0, 3}}, {{4, 0}, {0, 0}}}), 1, "ba", 0, 5, 5},
      {"both ends alike", segments({{{0, 0}, {1, 0}}, {{1, 1e-5}, {0, 0}}}), 1, "ab", 1e-5, 0, 0},
      {"bridged", segments({{{0, 0}, {0, 3}}, {{4, 0}, {4, 3}}, {{0, 3.05}, {4, 3}}}), 1, "acB", 0.05, 4, 4},
      {"two facing", segments({{{0, 0}, {0, 3}}, {{2, 0}, {0.5, 3}}}), 2, "aB", -1, 0.5, 2},
      {"two in line", segments({{{0, 0}, {1, 0}}, {{4, 0}, {2, 0}}}), 2, "aB", -1, 1, 4},
      {"two in line, facing", segments({{{0, 0}, {1, 0}}, {{1.5, 0}, {3, 0}}}), 2, "ab", -1, 0.5, 3},
      {"one given twice", withRepeats(segments({{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}}), {0}), 1, "aB", 0, 2, 2},
      {"a loop takes no more", segments({{{0, 0}, {0, 0}}, {{0, 0}, {1, 0}}}), 2, "ab", -1, 0, 1},
  };
  for (const auto& [name, curves, chains, sequence, largest, smallerEnd, largerEnd] : cases) {
    SCOPED_TRACE(name);
    const std::string given = namesOf(curves);
    VELMCurveSequencer sequencer(curves, 0.1);
    // The first run leaves some curves turned, so a second one shows that the outcome does not
    // depend on that.
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(sequencer.order(), chains);
      EXPECT_EQ(namesOf(sequencer.getFlatSeq(0, 0)), sequence);
      EXPECT_NEAR(sequencer.m_largestGap, largest, 1e-12);
      EXPECT_NEAR(sequencer.m_smallerEndGap, smallerEnd, 1e-12);
      EXPECT_NEAR(sequencer.m_largerEndGap, largerEnd, 1e-12);
    }
    sequencer.init();
    EXPECT_EQ(namesOf(curves), given);
    EXPECT_EQ(sequencer.m_largestGap, -1);
  }
}

// Shuffled, turned at random, with gaps below the tolerance, and some curves given more than once.
TEST(Sequencer, RestoresAShuffledPathAndMeasuresItsWidestGap) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> share(0, 0.9);
  for (const double bend : {0.0, 0.1}) {
    for (const double gap : {0.0, 1e-3}) {
      for (const bool repeats : {false, true}) {
        const auto corner = [&](int i) { return VELMPoint2D(0.1 * i, 0.7 * i + bend * i * i); };
        std::vector<std::pair<VELMPoint2D, VELMPoint2D>> ends;
        for (int i = 0; i < 25; ++i) {
          // The shift stays under 0.9 of the gap, so even the larger gap keeps every joint within
          // the tolerance of 1e-3. Without a bend all corners lie on one straight line.
          const VELMPoint2D from = corner(i) + VELMPoint2D(0, gap * share(random)), to = corner(i + 1);
          ends.push_back(random() % 2 ? std::pair{from, to} : std::pair{to, from});
        }
        std::shuffle(ends.begin(), ends.end(), random);
        Curves curves = segments(ends);
        if (repeats) curves = withRepeats(curves, {3, 0, 3, 24, 11});
        VELMCurveSequencer sequencer(curves, 1e-3);
        ASSERT_EQ(sequencer.order(), 1);
        const Curves path = sequencer.getFlatSeq(0, 1);
        // Five of the thirty handles are repeats, and each curve may appear in the path only once.
        ASSERT_EQ(path.size(), 25);
        double widest = -1;
        for (int i = 1; i < 25; ++i) {
          const double step = segmentOf(path[i - 1]).m_to.DistanceTo(segmentOf(path[i]).m_from);
          EXPECT_LE(step, 1e-3);
          widest = std::max(widest, step);
        }
        // Exact equality holds because the widest step is the same distance between the same two
        // points.
        EXPECT_EQ(sequencer.m_largestGap, widest);
      }
    }
  }
}

// Two curves too far apart to join, in line, side by side or anyhow, at every scale: the gaps are those between the
// nearest two ends and between the other two, and the second is turned only if its end is one of the nearest two.
TEST(Sequencer, MeasuresTwoChainsBetweenTheirNearestEnds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-1, 1);
  for (const char* layout : {"in line", "side by side", "anyhow"}) {
    for (const double scale : {1e-3, 1.0, 1e4}) {
      for (int run = 0; run < 40; ++run) {
        const auto point = [&](double along) {
          const bool free = layout[0] == 'a';
          return VELMPoint2D(scale * (free ? place(random) : along), scale * (free ? place(random) : 0));
        };
        const VELMPoint2D s0 = point(place(random)), e0 = point(place(random));
        VELMPoint2D s1 = point(place(random)), e1 = point(place(random));
        if (layout[0] == 's') s1 = s1 + VELMPoint2D(0, scale * 0.3), e1 = e1 + VELMPoint2D(0, scale * 0.3);
        const double tol = scale * 1e-3;
        // The order matters: the first two gaps join the curves as they are given, the last two
        // only with the second one turned. Each pair also covers all four ends, so flipping the
        // lowest bit of the index gives the gap between the other two, for instance 3 for 2.
        const double gaps[] = {e0.DistanceTo(s1), s0.DistanceTo(e1), e0.DistanceTo(e1), s0.DistanceTo(s1)};
        // Curves that close on themselves or come within the tolerance of each other would not
        // remain two open chains, so such draws are left out.
        if (s0.DistanceTo(e0) <= tol || s1.DistanceTo(e1) <= tol || *std::ranges::min_element(gaps) <= tol) continue;
        SCOPED_TRACE(testing::Message() << layout << " at scale " << scale << ", run " << run);
        const int nearest = static_cast<int>(std::ranges::min_element(gaps) - gaps);
        const double other = gaps[nearest ^ 1];

        const Curves curves = segments({{s0, e0}, {s1, e1}});
        VELMCurveSequencer sequencer(curves, tol);
        ASSERT_EQ(sequencer.order(), 2);
        EXPECT_EQ(namesOf(sequencer.getFlatSeq(0, 0)), nearest < 2 ? "ab" : "aB");
        EXPECT_DOUBLE_EQ(sequencer.m_smallerEndGap, std::min(gaps[nearest], other));
        EXPECT_DOUBLE_EQ(sequencer.m_largerEndGap, std::max(gaps[nearest], other));
        EXPECT_EQ(sequencer.m_largestGap, -1);
      }
    }
  }
}

TEST(Sequencer, SelectsChainsAndACopyKeepsThem) {
  // Only a and d meet, at (1, 0), so the chains are a with d, b, and c.
  VELMCurveSequencer original(segments({{{0, 0}, {1, 0}}, {{0, 5}, {1, 5}}, {{0, 9}, {1, 9}}, {{1, 0}, {1, 1}}}), 0.1);
  ASSERT_EQ(original.order(), 3);
  const VELMCurveSequencer sequencer = original;
  // Clearing the original must leave the copy with its chains.
  original.init();
  EXPECT_EQ(namesOf(sequencer.getFlatSeq(1, 1)), "");
  EXPECT_EQ(namesOf(sequencer.getFlatSeq(2, 1)), "ad");
  EXPECT_EQ(namesOf(sequencer.getFlatSeq(1, 7)), "bc");
  EXPECT_EQ(namesOf(sequencer.getPosCurve(-5, 0, 1)), "d--");
}

TEST(Sequencer, ChainsIndexCopyAndReportMissingEnds) {
  const Curves curves = segments({{{0, 0}, {3, 0}}, {{3, 4}, {3, 0}}});
  const VELMCurveSequencer::crvLinkHandle first = new VELMCurveSequencer::crvLink(curves[0], true);
  Chain chain(0.1);
  compareInfo fit;
  EXPECT_TRUE(Reports("VELMCurveSequencer", [&] { EXPECT_FALSE(chain.closed() || chain.compareLink(first, fit)); }));
  // A link without a curve is refused, so the chain is still empty when its first link goes in.
  EXPECT_FALSE(chain.add({}, fit));
  chain.add(first, fit);

  Chain longer(chain);
  const VELMCurveSequencer::crvLink backward(curves[1], false);
  // A copied link has to keep its direction, which is checked below once it is in the chain.
  const VELMCurveSequencer::crvLinkHandle second = new VELMCurveSequencer::crvLink(backward);
  // The comparison fills fit, which add then uses to place the link, so the two calls belong
  // together in this order.
  ASSERT_TRUE(longer.compareLink(second, fit));
  longer.add(second, fit);
  EXPECT_FALSE(second->isForward());
  EXPECT_EQ(std::as_const(longer)[-1].get(), second.get());
  // The length of a chain is the straight distance between its ends, here from (0, 0) to (3, 4),
  // and not the sum 3 + 4 of its links.
  EXPECT_EQ(longer.length(), 5);
  EXPECT_EQ(longer.getLinklength(1), 4);
  EXPECT_EQ(chain.length(), 3);
  // The first chain still has one link, as the second went into the copy, so there is no link 1 to
  // measure.
  EXPECT_EQ(chain.getLinklength(1), -1);

  const Chain empty(0.1);
  for (const int i : {0, -1, 5})
    EXPECT_TRUE(Reports("VELMCurveSequencer", [&] { EXPECT_FALSE(empty[i].IsValid()); })) << i;
}

}  // namespace
