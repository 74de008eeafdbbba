// A rational net's plain stand-in, held to the tolerance wherever it answers, by a measure of its own.
#include <velm/geometry.h>
#include <velm/poly/glib_bsnetutil.h>
#include <velm/poly/glib_shared.h>

#include <cmath>
#include <random>

#include "support/support.h"

namespace {

/// Clamped breaks in the convention of the interleaved constructor: the ends one below degree + 1.
struct Knots {
  std::vector<double> breaks;
  std::vector<int> mults;
  int count(int degree) const {
    int sum = 0;
    for (const int m : mults) sum += m;
    return sum - degree + 1;
  }
};

Knots randomKnots(std::mt19937& random, int degree, double start, double length) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int spans = 1 + static_cast<int>(unit(random) * 4);
  Knots knots{{start}, {degree}};
  for (int k = 1; k < spans; ++k) {
    knots.breaks.push_back(start + length * (k + 0.5 * (unit(random) - 0.5)) / spans);
    knots.mults.push_back(1);
  }
  knots.breaks.push_back(start + length);
  knots.mults.push_back(degree);
  return knots;
}

/// A wavy rational net of size about 10 times `scale`, with weights between e^-2.5 and e^2.5, over domains that
/// start at `start`.
VELMBSplineNetDef3D randomNet(std::mt19937& random, double scale, double start) {
  std::uniform_real_distribution<double> unit(-1, 1);
  const int p = 2 + static_cast<int>((unit(random) + 1) * 2), q = 2 + static_cast<int>((unit(random) + 1) * 1.5);
  const Knots u = randomKnots(random, p, start, 3), v = randomKnots(random, q, -start, 2);
  const int rows = u.count(p), columns = v.count(q);
  std::vector<double> coords, weights;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      coords.insert(coords.end(), {scale * (10.0 * i / (rows - 1) + 0.5 * unit(random)),
                                   scale * (8.0 * j / (columns - 1) + 0.5 * unit(random)), scale * 2 * unit(random)});
      weights.push_back(std::exp(2.5 * unit(random)));
    }
  return {p,
          q,
          rows,
          columns,
          coords.data(),
          weights.data(),
          static_cast<int>(u.breaks.size()),
          u.breaks.data(),
          u.mults.data(),
          static_cast<int>(v.breaks.size()),
          v.breaks.data(),
          v.mults.data(),
          false,
          false,
          false};
}

/// The farthest that `fit` strays from `def` at equal parameters: at the odd eighths of every step of the fit's knots
/// both ways, between the places where it was measured as it was made.
double strayBetween(const VELMBSplineNetDef3D& fit, const VELMBSplineNetDef3D& def) {
  const auto between = [](const Gk_Partition& knots) {
    std::vector<double> places;
    const std::span<const Gk_BreakPt> breaks = knots.breaks();
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
      for (const int eighth : {1, 3, 5, 7})
        places.push_back(breaks[k].value() + (breaks[k + 1].value() - breaks[k].value()) * eighth / 8);
    return places;
  };
  double most = 0;
  for (const double u : between(fit.uKnots()))
    for (const double v : between(fit.vKnots()))
      most = std::max(most, fit.eval({u, v}).GetCoords().DistanceTo(def.eval({u, v}).GetCoords()));
  return most;
}

}  // namespace

// Random rational nets of degrees 2 to 5 by 2 to 4, weights far from 1, at sizes 1e-2 and 1e4, over domains that
// start at 0, 1e4 and -1e3, at tolerances of 1e-3 and 1e-6 of the size: where makeNonRat() answers with a net, the net
// is plain and lies within the tolerance.
TEST(PlainNetFamily, AStandInThatIsGivenLiesWithinTheToleranceBetweenItsMeasuredPlaces) {
  std::mt19937 random(2602);
  const double before = GLIB_Shared::GetTol();
  int given = 0, refused = 0;
  double worst = 0;
  for (int trial = 0; trial < 36; ++trial) {
    const double scale = trial % 2 == 0 ? 1e-2 : 1e4, start = std::array{0.0, 1e4, -1e3}[trial % 3];
    const VELMBSplineNetDef3D def = randomNet(random, scale, start);
    for (const double share : {1e-3, 1e-6}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", degrees " << def.uDegree() << ", " << def.vDegree()
                                      << ", scale " << scale << ", start " << start << ", tolerance " << share);
      GLIB_Shared::SetTol(share * 10 * scale);
      VELMBSplineNetDef3D fit;
      const bool reported = !reportsOf([&] { fit = GLIB_BSNetUtil3(def).makeNonRat(); }).empty();
      if (fit.uSize() == 0) {
        ++refused;
        EXPECT_TRUE(reported) << "refused with no report";
        continue;
      }
      ++given;
      EXPECT_FALSE(reported) << "answered, and reported";
      EXPECT_FALSE(fit.isURational() || fit.isVRational());
      const double stray = strayBetween(fit, def);
      worst = std::max(worst, stray / GLIB_Shared::GetTol());
      EXPECT_LE(stray, GLIB_Shared::GetTol()) << stray / GLIB_Shared::GetTol() << " times the tolerance, on a net of "
                                              << fit.uSize() << " x " << fit.vSize();
    }
  }
  GLIB_Shared::SetTol(before);
  std::cout << given << " given, " << refused << " refused, the worst " << worst << " times the tolerance\n";
}
