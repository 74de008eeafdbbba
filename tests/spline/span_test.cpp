/*
 * Checks rectangles of two parameters and the linear maps that carry one pair of parameters to
 * another, with or without exchanging them. Some tests compare with hand-worked images, others
 * make round trips through apply, invert and inverse over slopes from tiny to huge. The last test
 * expects a report where a map has no inverse or is neither plain nor crossed.
 */
#include <velm/spline/gk_span.h>

#include <cmath>
#include <random>

#include "support/support.h"

namespace {

// The plain map is u' = 2u + 1, v' = -4v - 2. The crossed one feeds each output from the other
// input: u' = 2v + 1, v' = 4u - 2.
const Gk_BiLinMap kPlain({2, 1}, {-4, -2}, false), kCrossed({2, 1}, {4, -2}, true);

TEST(Span, FollowsPlainAndCrossedMaps) {
  const Gk_Domain unit(0, 1), twice(0, 2), unbounded;
  const struct {
    Gk_Span span;
    Gk_BiLinMap map;
    Gk_Span image;
  } cases[] = {{{unit, twice}, kPlain, {Gk_Domain(1, 3), Gk_Domain(-10, -2)}},
               {{unit, twice}, kCrossed, {Gk_Domain(1, 5), Gk_Domain(-2, 2)}},
               {{unit, unbounded}, kCrossed, {unbounded, Gk_Domain(-2, 2)}},
               {{unbounded, twice}, kPlain, {unbounded, Gk_Domain(-10, -2)}}};
  for (auto [span, map, image] : cases) {
    span.apply(map);
    EXPECT_TRUE(span.IsSameAs(image, 0));
  }
}

TEST(Span, ExtendsInBothDirections) {
  Gk_Span span;
  EXPECT_TRUE(span.extend(VELMPoint2D(1, 2)) && span.extend(VELMPoint2D(3, -1)));
  EXPECT_FALSE(span.extend(VELMPoint2D(2, 0)));
  // The span is now [1, 3] by [-1, 2]. Corner 1 has high u and low v, and (0, 9) sticks to low u
  // and high v, which is corner 3.
  EXPECT_TRUE(Near(span.corner(1), VELMPoint2D(3, -1)) && Near(span.stick({0, 9}), span.corner(3)));
}

TEST(BiLinMap, ComposesAndInverts) {
  const VELMPoint2D uv(0.3, 0.7);
  // With false the argument acts first, with true it acts last: (0.3, 0.7) goes to (2.4, -0.8) and
  // then (5.8, 1.2), or to (1.6, -4.8) and then (-8.6, 4.4).
  EXPECT_TRUE(Near(Gk_BiLinMap(kPlain).compose(kCrossed, false).apply(uv), kPlain.apply(kCrossed.apply(uv))));
  EXPECT_TRUE(Near(Gk_BiLinMap(kPlain).compose(kCrossed, true).apply(uv), kCrossed.apply(kPlain.apply(uv))));
  EXPECT_TRUE(Near(kCrossed.invert(kCrossed.apply(uv)), uv));
  EXPECT_TRUE(kCrossed.inverse().compose(kCrossed, false) == Gk_BiLinMap());
  EXPECT_TRUE(kCrossed.isCross() && !kCrossed.isForward() && kCrossed.getLinUMap().scale() == 4);
}

TEST(BiLinMap, InvertsSteepAndFlatMaps) {
  const double slopes[] = {1e-11, 3e-7, 1, 2e4, 1e11};
  const VELMPoint2D places[] = {{0.3, -0.7}, {-2, 5}, {0, 1}};
  for (const double s : slopes) {
    for (const double t : slopes) {
      for (const bool cross : {false, true}) {
        SCOPED_TRACE(testing::Message() << "slopes " << s << " and " << -t << (cross ? ", crossed" : ""));
        // Offsets in proportion to the slopes put the zeros of the outputs at -3 and 0.5 whatever
        // the slopes are, so the rounding stays comparable with the size of uv.
        const Gk_BiLinMap map({s, 3 * s}, {-t, 0.5 * t}, cross);
        const Gk_BiLinMap inverse = map.inverse();
        for (const VELMPoint2D& uv : places) {
          EXPECT_TRUE(Near(inverse.apply(map.apply(uv)), uv, 1e-14 * (1 + uv.Length())));
          EXPECT_TRUE(Near(map.invert(map.apply(uv)), uv, 1e-14 * (1 + uv.Length())));
          const VELMPoint2D image = map.apply(uv);
          EXPECT_TRUE(Near(map.apply(inverse.apply(image)), image, 1e-14 * (1 + image.Length())));
        }
        // The second slope is negative, so a plain map reverses the orientation and exchanging the
        // axes restores it.
        EXPECT_EQ(map.isForward(), cross);
      }
    }
  }
}

// Maps that scale the axes, keep, exchange or turn them by a minute or any angle, and scale the outputs, with slopes
// from 1e-11 to 1e11: the inverse undoes the map to rounding, and plain or crossed ones are told as such. Only an
// exchange or a minute turn scales the axes unequally, since any other turn would mix lengths lost to rounding.
TEST(BiLinMap, InvertsGeneralMapsOfEverySize) {
  std::mt19937 random(61);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto size = [&] { return (random() % 2 == 0 ? 1 : -1) * std::pow(10.0, 11 * unit(random) - 5.5); };
  const VELMPoint2D places[] = {{0.3, 0.7}, {-2, 5}, {1, -1e-3}};
  for (int round = 0; round < 400; ++round) {
    // By round % 4 the kinds are plain, crossed, turned by 1e-12 and turned by any angle. The turn
    // is drawn in each round, used or not.
    const double turn = 6 * unit(random), angle = round % 4 == 2 ? 1e-12 : turn;
    const double cos = round % 4 == 0 ? 1 : round % 4 == 1 ? 0 : std::cos(angle);
    const double sin = round % 4 == 0 ? 0 : round % 4 == 1 ? 1 : std::sin(angle);
    const double r1 = size(), r2 = size(), c1 = size(), c2 = round % 4 == 3 ? c1 : size();
    const Gk_BiLinMap map(Gk_LinMapExt(r1 * cos * c1, -r1 * sin * c2, 0),
                          Gk_LinMapExt(r2 * sin * c1, r2 * cos * c2, 0));
    SCOPED_TRACE(testing::Message() << "kind " << round % 4 << ", sizes " << r1 << ", " << r2 << ", " << c1 << ", "
                                    << c2);
    const Gk_BiLinMap inverse = map.inverse();
    for (const VELMPoint2D& uv : places) {
      const VELMPoint2D back = inverse.apply(map.apply(uv));
      EXPECT_NEAR(back[0], uv[0], 1e-13 * uv.Length());
      EXPECT_NEAR(back[1], uv[1], 1e-13 * uv.Length());
    }
    if (round % 4 < 2) {
      EXPECT_EQ(map.isCross(), round % 4 == 1);
      EXPECT_EQ(inverse.isCross(), round % 4 == 1);
    }
  }
}

TEST(BiLinMap, InvertSnapsRoundingButNotSmallParameters) {
  // Plain arithmetic would leave about 5.5e-16, which is rounding next to the offset 1 and must
  // come out as exactly 0. In the map below, 5e-8 / 0.001 = 5e-5 is a true value and must survive.
  EXPECT_EQ(kPlain.invert({1 + 1e-15, 0})[0], 0);
  const Gk_BiLinMap toMetres({0.001, 0}, {0.001, 0}, false);
  EXPECT_TRUE(Near(toMetres.invert({5e-8, 1}), VELMPoint2D(5e-5, 1000)));
}

TEST(BiLinMap, ReportsSingularAndTurningMaps) {
  // The first output of the singular map is 0 for every input, so u cannot be recovered, yet the
  // answer must be finite. The turning map mixes u and v equally.
  const Gk_BiLinMap singular({0, 0}, {1, 0}, false), turning(Gk_LinMapExt(1, 1, 0), Gk_LinMapExt(-1, 1, 0));
  const auto invertSingular = [&] { EXPECT_TRUE(singular.invert({1, 2}).IsFinite()); };
  const auto classifyTurning = [&] { EXPECT_FALSE(turning.isCross()); };
  EXPECT_TRUE(Reports("src/gk_bilinmap", invertSingular, 80));
  EXPECT_TRUE(Reports("src/gk_bilinmap", classifyTurning, 321));
}

}  // namespace
