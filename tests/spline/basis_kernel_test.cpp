// The kernels for low degrees against the kernel for any degree, and both against the textbook recursion.
#include <gtest/gtest.h>
#include <velm/curve/VELMBSCurve.h>
#include <velm/surface/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "spline/basis_kernel.h"
#include "support/exact_spline.h"
#include "support/sample_curves.h"
#include "support/sample_nets.h"
#include "support/support.h"

using velm::detail::Basis;
using velm::detail::BasisOf;

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// A knot vector of `degree` over [offset, offset + length] with clamped or unclamped ends, whose inner breaks are
// spread out, multiple, or a hair apart (closer than the knot tolerance, kept apart as rounding noise would).
Gk_Partition randomKnots(std::mt19937& random, int degree, double offset, double length) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int spans = 1 + static_cast<int>(random() % 6);
  const bool clamped = random() % 3 != 0;
  std::vector<double> knots;
  double at = offset;
  const auto add = [&](int count) { knots.insert(knots.end(), count, at); };
  // Since dropEnds is set, the outermost knot at each end is dropped: a clamped end keeps `degree`
  // copies. An unclamped end has a single knot, and the loop below adds 2 * degree more steps for
  // the knots outside the domain. With degree 3, two spans and no repeats that makes 8 steps, of
  // which the middle two are the domain.
  const int ends = clamped ? degree + 1 : 1;
  add(ends);
  for (int i = 1; i < spans + (clamped ? 0 : 2 * degree); ++i) {
    // A step is between 0.2 and 1.2 times the average one, so the knots always advance. The last
    // knot therefore lands only roughly at offset + length.
    at += length * (0.2 + unit(random)) / spans;
    const unsigned kind = random() % 5;
    add(kind == 0 ? 1 + static_cast<int>(random() % degree) : 1);
    if (kind == 1) {
      // Around 1e4 neighbouring doubles are about 1.8e-12 apart, so with length 1 this hair is
      // rounded away and the pair becomes a double knot. Near 0 it remains a very short span,
      // which the tolerance of 0.0 passed below leaves unmerged.
      at += length * 1e-13;
      add(1);
    }
  }
  at += length * (0.2 + unit(random)) / spans;
  add(ends);
  return {degree, knots.data(), static_cast<int>(knots.size()), /*dropEnds=*/true, 0.0};
}

// Parameters over the domain, at every inner break and a hair on either side of it.
std::vector<double> parametersOver(std::mt19937& random, const Gk_Partition& knots) {
  const Gk_Domain domain = knots.domain();
  std::uniform_real_distribution<double> inside(domain.low(), domain.high());
  std::vector<double> ts{domain.low()};
  for (int i = 0; i < 8; ++i) ts.push_back(inside(random));
  for (const Gk_BreakPt& point : knots.breaks()) {
    // The hair grows with the parameter, to 1e-10 at 1e4, since a fixed 1e-14 would vanish in
    // rounding there.
    const double hair = 1e-14 * std::max(1.0, std::abs(point.value()));
    for (const double t : {point.value() - hair, point.value(), point.value() + hair})
      if (domain.low() <= t && t < domain.high()) ts.push_back(t);
  }
  return ts;
}

// Gives the scale for comparing a row. Entries are judged against the largest of their row,
// because one close to zero has few correct digits of its own. A row of zeros gives scale 0, and
// the comparisons then demand exact zeros.
double largest(const double* row, int count) {
  double most = 0;
  for (int j = 0; j < count; ++j) most = std::max(most, std::abs(row[j]));
  return most;
}

// Every row of `fast` against `general`, to a few roundings, and against the exact basis on the full knot vector.
template <int kDegree>
void expectSameBasis(const BasisOf<kDegree>& fast, const Basis& general, const exact::Knots& full, double t) {
  // Rows list only the entries that are nonzero over one span, so they can be compared by position
  // only if both kernels chose the same span.
  ASSERT_EQ(fast.span(), general.span());
  ASSERT_EQ(fast.order(), general.order());
  const int count = kDegree + 1;
  for (int k = 0; k <= general.order(); ++k) {
    SCOPED_TRACE(testing::Message() << "derivative " << k << " at " << t);
    const double scale = largest(general.row(k), count);
    for (int j = 0; j < count; ++j) {
      EXPECT_NEAR(fast.row(k)[j], general.row(k)[j], 4 * kEpsilon * scale) << j;
      // The exact basis is indexed over all control points, hence the shift by firstEntry(). Its
      // bound is much wider than the one above: the two kernels must agree almost to the bit,
      // while both may share some error against the exact value.
      const auto exact = static_cast<double>(exact::basis(full, fast.firstEntry() + j, kDegree, t, k));
      EXPECT_NEAR(fast.row(k)[j], exact, 1e-11 * scale) << j;
    }
  }
}

template <int kDegree>
void expectKernelOfDegree(std::mt19937& random) {
  SCOPED_TRACE(testing::Message() << "degree " << kDegree);
  for (const auto& [offset, length] : {std::pair{0.0, 1.0}, {0.0, 1e-3}, {1e4, 1.0}, {-3.0, 1e4}}) {
    for (int round = 0; round < 12; ++round) {
      const Gk_Partition knots = randomKnots(random, kDegree, offset, length);
      const exact::Knots full = exact::knotsOf(knots);
      for (const double t : parametersOver(random, knots)) {
        // The constructor without an order is checked apart from the one that takes it.
        expectSameBasis(BasisOf<kDegree>(knots, t), Basis(knots, t), full, t);
        // The last order is one above the degree, where every derivative of the polynomial pieces
        // is zero.
        for (int order = 1; order <= kDegree + 1; ++order)
          expectSameBasis(BasisOf<kDegree>(knots, t, order), Basis(knots, t, order), full, t);
      }
    }
  }
}

TEST(BasisKernel, UnrolledDegreesAgreeWithTheGeneralKernelAndTheExactBasis) {
  std::mt19937 random(18);
  // The degree is a template argument, so a pack takes the place of a loop: 0, 1, 2 and so on
  // become the degrees 1, 2, 3. The comma fold runs them in that order, which keeps the shared
  // random sequence the same on every run.
  [&]<int... kDegrees>(std::integer_sequence<int, kDegrees...>) { (expectKernelOfDegree<kDegrees + 1>(random), ...); }
  (std::make_integer_sequence<int, velm::detail::kHighestUnrolledDegree>());
}

// A rational control point with a weight between 1e-2 and 1e2.
VELMWeightPoint3D randomPoint(std::mt19937& random, double size) {
  std::uniform_real_distribution<double> unit(-1, 1);
  const VELMPoint3D place(size * unit(random), size * unit(random), size * unit(random));
  // Taking the power of an even spread makes small and large weights equally likely: -1 gives
  // 0.01, 0 gives 1 and 1 gives 100.
  return {place, std::pow(10.0, 2 * unit(random)), true};
}

// The Cartesian derivatives up to the second of a rational curve, from the exact homogeneous ones.
std::array<VELMPoint3D, 3> cartesian(const std::array<exact::Point4, 3>& a) {
  std::array<VELMPoint3D, 3> result;
  std::array<std::array<long double, 3>, 3> c{};
  for (int i = 0; i < 3; ++i) {
    const long double w = a[0][3], dw = a[1][3], ddw = a[2][3];
    // The homogeneous point is a = w * c, so a' = w' * c + w * c' and a'' = w'' * c + 2 * w' * c'
    // + w * c''. Each is solved for its highest derivative of c, which needs the lower ones first.
    // With a = 2, a' = 3, a'' = 6, w = 2, w' = 1 and w'' = 0 this gives c = 1, c' = 1 and c'' = 2.
    // The weight w must not be zero.
    c[0][i] = a[0][i] / w;
    c[1][i] = (a[1][i] - dw * c[0][i]) / w;
    c[2][i] = (a[2][i] - 2 * dw * c[1][i] - ddw * c[0][i]) / w;
  }
  for (int k = 0; k < 3; ++k) result[k] = VELMPoint3D(double(c[k][0]), double(c[k][1]), double(c[k][2]));
  return result;
}

// The bound is relative for points farther than 1 from the origin and absolute nearer to it: at
// length 1000 a `tol` of 1e-10 allows 1e-7.
testing::AssertionResult NearRelative(const VELMPoint3D& actual, const VELMPoint3D& expected, double tol) {
  return Near(actual, expected, tol * std::max(1.0, expected.Length()));
}

TEST(BasisKernel, RationalCurvesOfEveryDegreeEvaluateAsTheExactCurve) {
  std::mt19937 random(81);
  // The range goes two degrees past the highest unrolled one, so the general kernel is covered as
  // well.
  for (int degree = 1; degree <= velm::detail::kHighestUnrolledDegree + 2; ++degree) {
    for (const double length : {1.0, 1e-3, 1e4}) {
      for (int round = 0; round < 6; ++round) {
        const Gk_Partition knots = randomKnots(random, degree, -length / 3, length);
        VELMPolygonWeight3D points;
        // The partition leaves out one knot at each end, so a curve needs n_knots() - degree + 1
        // points, which is why the loop includes its bound.
        for (int i = 0; i <= knots.n_knots() - degree; ++i) points.add(randomPoint(random, 100));
        const VELMBSplineDef3D def(knots, points, false);
        const VELMBSCurve3D curve(def);
        // The same curve without its z is evaluated as a plane curve, whose derivatives must be
        // the x and y of those in space.
        const VELMBSCurve2D plane(flattened(def));
        SCOPED_TRACE(testing::Message() << "degree " << degree << ", length " << length);
        const exact::Knots full = exact::knotsOf(knots);
        const std::vector<exact::Point4> homogeneous = exact::pointsOf(def);
        VELMCurveDerivatives3D record(3);
        VELMCurveDerivatives2D planeRecord(3);
        for (const double t : parametersOver(random, knots)) {
          SCOPED_TRACE(t);
          std::array<exact::Point4, 3> at;
          for (int k = 0; k < 3; ++k) at[k] = exact::curve(full, degree, homogeneous, t, k);
          const Basis general(knots, t);
          // combine() reads degree + 1 consecutive points, starting from the first that has
          // influence at t. The result is still homogeneous, so this compares the sums before any
          // division.
          const VELMWeightPoint3D weighted = general.combine(0, &def.controlPoint(general.firstEntry()));
          EXPECT_TRUE(Near(def.eval(t), weighted, 4 * kEpsilon * weighted.Length()));

          const std::array<VELMPoint3D, 3> expected = cartesian(at);
          const VELMPoint3D point = curve.eval(t, &record);
          EXPECT_TRUE(NearRelative(point, expected[0], 1e-10));
          // Without a record just the point is asked for, and it must be as exact as the one
          // evaluated along with derivatives.
          EXPECT_TRUE(NearRelative(curve.eval(t, nullptr), expected[0], 1e-10));
          plane.eval(t, &planeRecord);
          for (int k = 0; k < 3; ++k) {
            // Derivative k grows like the coordinates' size, 100, times (degree / length)^k, and
            // its rounding error grows with it even where the derivative itself is small. For
            // degree 3, length 1e-3 and k = 1 that term is 100 * 3000 = 3e5, which allows an error
            // of 3e-5.
            const double tol = 1e-10 * (expected[k].Length() + 100 * std::pow(degree / length, k));
            EXPECT_TRUE(Near(record[k], expected[k], tol)) << k;
            EXPECT_TRUE(Near(planeRecord[k], VELMPoint2D(expected[k][0], expected[k][1]), tol))
                << "in the plane, " << k;
          }
        }
      }
    }
  }
}

TEST(BasisKernel, RationalNetsOfMixedDegreesEvaluateAsTheExactSurface) {
  std::mt19937 random(27);
  for (int uDegree = 1; uDegree <= 4; ++uDegree) {
    // The v degrees vary between low and high, so that both directions of one net need not use the
    // same kind of kernel.
    for (int vDegree : {1, 2, 3, 5, 11, 13}) {
      const Gk_Partition uKnots = randomKnots(random, uDegree, 0, 1), vKnots = randomKnots(random, vDegree, 1e4, 2);
      const int rows = uKnots.n_knots() - uDegree + 1, columns = vKnots.n_knots() - vDegree + 1;
      VELMPolynetWeightPoint3D net(rows, columns);
      std::vector<std::vector<exact::Point4>> points(rows);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) points[i].push_back(exact::homogeneous(net[i][j] = randomPoint(random, 10)));
      const VELMBSplineNetDef3D def(uKnots, vKnots, net, false, false, VELMBSplineNetDef3D::NoPole,
                                    VELMBSplineNetDef3D::NoPole, false);
      const Gk_BSSurface3 surface{Gk_BSSurface3Def(def)};
      SCOPED_TRACE(testing::Message() << "degrees " << uDegree << ", " << vDegree);
      const exact::Knots uFull = exact::knotsOf(uKnots), vFull = exact::knotsOf(vKnots);
      Gk_Flat3 flat(3);
      const std::vector<double> ss = parametersOver(random, uKnots), ts = parametersOver(random, vKnots);
      for (std::size_t n = 0; n < std::max(ss.size(), ts.size()); ++n) {
        // Walking both lists at once, with t three places at a time, mixes their special
        // parameters without the cost of every pair. The remainders let the shorter list start
        // again, and each s occurs at least once.
        const double s = ss[n % ss.size()], t = ts[(3 * n) % ts.size()];
        SCOPED_TRACE(testing::Message() << s << ", " << t);
        // The homogeneous derivative (k, l), exactly, and the Cartesian one by the quotient rule.
        std::array<std::array<exact::Point4, 3>, 3> a{};
        for (int k = 0; k < 3; ++k) {
          for (int l = 0; k + l < 3; ++l) {
            std::vector<exact::Point4> across;
            // The surface is reduced to curves: derivative l of each row's curve in v gives the
            // control points of a curve in u, whose derivative k is the mixed one. Entries with k
            // + l above 2 stay zero and are not read.
            for (int i = 0; i < rows; ++i) across.push_back(exact::curve(vFull, vDegree, points[i], t, l));
            a[k][l] = exact::curve(uFull, uDegree, across, s, k);
          }
        }
        std::array<std::array<std::array<long double, 3>, 3>, 3> c{};
        const long double binomial[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}};
        for (int k = 0; k < 3; ++k) {
          for (int l = 0; k + l < 3; ++l) {
            for (int x = 0; x < 3; ++x) {
              long double rest = a[k][l][x];
              for (int i = 0; i <= k; ++i)
                for (int j = 0; j <= l; ++j)
                  if (i + j > 0) rest -= binomial[k][i] * binomial[l][j] * a[i][j][3] * c[k - i][l - j][x];
              c[k][l][x] = rest / a[0][0][3];
            }
          }
        }
        const VELMPoint2D uv(s, t);
        const VELMWeightPoint3D general = def.evalDeriv(uv, 0).elem(0, 0);
        EXPECT_TRUE(Near(def.eval(uv), general, 4 * kEpsilon * general.Length()));
        // The point has to be the same with and without a record. This call also fills `flat`,
        // which the loops below read.
        EXPECT_TRUE(NearRelative(surface.eval(uv, nullptr), surface.eval(uv, &flat), 4 * kEpsilon));
        for (int k = 0; k < 3; ++k) {
          for (int l = 0; k + l < 3; ++l) {
            const VELMPoint3D expected{double(c[k][l][0]), double(c[k][l][1]), double(c[k][l][2])};
            EXPECT_TRUE(NearRelative(flat.derivative(k, l), expected, 1e-10)) << k << l;
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// The derivatives up to the second of the Cartesian curve over the exact homogeneous one at t.
std::array<VELMPoint3D, 3> exactCurve(const VELMBSplineDef3D& def, double t) {
  const exact::Knots full = exact::knotsOf(def.knots());
  const std::vector<exact::Point4> homogeneous = exact::pointsOf(def);
  std::array<exact::Point4, 3> at;
  for (int k = 0; k < 3; ++k) at[k] = exact::curve(full, def.degree(), homogeneous, t, k);
  return cartesian(at);
}

TEST(BasisKernel, CurvesOfEveryFormEvaluateAsTheExactCurveInEveryPeriod) {
  for (const auto& [name, def] : sampleCurves()) {
    SCOPED_TRACE(name);
    const VELMBSCurve3D curve(def);
    const Gk_Domain domain = def.domain();
    VELMCurveDerivatives3D record(3);
    // Inside the spans, away from the seam of a periodic curve, whose derivatives may differ on either side.
    for (int i = 0; i < 24; ++i) {
      // Midpoints of 24 equal parts avoid both ends of the domain and any break that lies on a
      // multiple of 1/24.
      const double t = domain.locate((i + 0.5) / 24);
      SCOPED_TRACE(t);
      const std::array<VELMPoint3D, 3> expected = exactCurve(def, t);
      for (const double turns : def.isPeriodic() ? std::vector{0.0, 1.0, -2.0} : std::vector{0.0}) {
        // The expected values belong to t in the base domain, so a periodic curve must repeat one
        // period ahead and two periods back. Other curves are evaluated only within their own
        // domain.
        const double at = t + turns * domain.length();
        EXPECT_TRUE(NearRelative(curve.eval(at, nullptr), expected[0], 1e-10)) << turns;
        curve.eval(at, &record);
        for (int k = 0; k < 3; ++k) {
          const double tol = 1e-10 * (expected[k].Length() + 100 * std::pow(def.degree() / domain.length(), k));
          EXPECT_TRUE(Near(record[k], expected[k], tol)) << turns << ", " << k;
        }
      }
    }
  }
}

// The record that the quotient rule of the record itself makes of the net's homogeneous derivatives.
Gk_Flat3 generalRecord(const VELMBSplineNetDef3D& def, const VELMPoint2D& uv, int size, const Gk_Flat3& start) {
  // A record of `size` holds orders up to size - 1. Entries that extractDeriv() does not write
  // keep the values of `start`, which shows whether a path wrote an entry or skipped it.
  Gk_Flat3 flat = start;
  flat.extractDeriv(def.evalDeriv(uv, size - 1));
  return flat;
}

// A record of that size whose every entry differs from any derivative.
Gk_Flat3 filledRecord(int size) {
  Gk_Flat3 flat(size);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) flat.setDerivative(i, j, VELMPoint3D(100 + i, 200 + j, -300));
  return flat;
}

// The size of `expected` sets the loop, so `actual` must be at least as large. With `tol` 0 the
// entries have to be equal, and the first that differs ends the check with its position.
testing::AssertionResult SameRecord(const Gk_Flat3& actual, const Gk_Flat3& expected, double tol) {
  for (int i = 0; i < expected.size(); ++i) {
    for (int j = 0; j < expected.size(); ++j) {
      const VELMPoint3D a = actual.derivative(i, j), e = expected.derivative(i, j);
      if (auto near = Near(a, e, tol * std::max(1.0, e.Length())); !near) return near << " at " << i << ", " << j;
    }
  }
  return testing::AssertionSuccess();
}

// Beyond the order of the homogeneous derivatives the record is zero, as the surface's header says, where the
// record's own division leaves what was there.
Gk_Flat3 zeroBeyondOrder(Gk_Flat3 flat) {
  for (int i = 0; i < flat.size(); ++i)
    for (int j = flat.size() - i; j < flat.size(); ++j) flat.setDerivative(i, j, {});
  return flat;
}

TEST(BasisKernel, NetRecordsOfEverySizeAreThoseOfTheGeneralPath) {
  for (const auto& [name, def] : sampleNets()) {
    SCOPED_TRACE(name);
    const Gk_BSSurface3 surface{Gk_BSSurface3Def(def)};
    const Gk_Span span = def.span();
    for (int size = 1; size <= 4; ++size) {
      // Both ends of the domain are included here, also the upper one.
      for (const double s : {0.0, 0.21, 0.5, 1.0}) {
        for (const double t : {0.0, 0.37, 1.0}) {
          const VELMPoint2D uv(span.uDomain().locate(s), span.vDomain().locate(t));
          SCOPED_TRACE(testing::Message() << "size " << size << " at " << uv[0] << ", " << uv[1]);
          // A newly filled record for each point keeps an entry from passing on a value left by
          // the evaluation before.
          Gk_Flat3 flat = filledRecord(size);
          EXPECT_TRUE(NearRelative(surface.eval(uv, &flat), surface.eval(uv, nullptr), 4 * kEpsilon));
          EXPECT_TRUE(SameRecord(flat, zeroBeyondOrder(generalRecord(def, uv, size, filledRecord(size))), 1e-12));
        }
      }
    }
  }
}

// A net whose corner control point has the weight `weight`, and whose other points are those of a rational sample.
VELMBSplineNetDef3D netWithCornerWeight(const std::string& sample, double weight) {
  VELMBSplineNetDef3D def = sampleNet(sample).Copy();
  // The last argument, false, gives the coordinates as homogeneous ones. They are then not
  // multiplied by the weight, and (1, 2, 3) remains even when the weight is 0.
  def.controlPoint(0, 0) = VELMWeightPoint3D(VELMPoint3D(1, 2, 3), weight, false);
  return def;
}

TEST(BasisKernel, ANetRecordAtAWeightOfZeroIsReportedAndKeptAsTheGeneralPathKeepsIt) {
  // Of degrees with kernels of their own, and of degrees that take the rows of a kernel of their own.
  for (const char* sample : {"rational clamped", "rational ruled", "rational degree 12"}) {
    SCOPED_TRACE(sample);
    const VELMBSplineNetDef3D def = netWithCornerWeight(sample, 0);
    const Gk_BSSurface3 surface{Gk_BSSurface3Def(def)};
    // At this corner the point (0, 0) is the only one with influence, so the surface's weight
    // there is exactly the one that was set.
    const VELMPoint2D corner = def.span().corner(0);
    for (int size = 1; size <= 4; ++size) {
      SCOPED_TRACE(testing::Message() << "size " << size);
      const Gk_Flat3 before = filledRecord(size);
      Gk_Flat3 flat = before, general = before;
      EXPECT_TRUE(Reports(
          "gk_surfdir", [&] { surface.eval(corner, &flat); }, 150));
      EXPECT_TRUE(Reports(
          "gk_surfdir", [&] { general = generalRecord(def, corner, size, before); }, 150));
      // Tolerance 0 over the whole record: once the division is refused nothing may be written,
      // not even the zeros that normally go beyond the order.
      EXPECT_TRUE(SameRecord(flat, before, 0));
      EXPECT_TRUE(SameRecord(general, before, 0));
    }
    // The point alone is the homogeneous one's coordinates, as ever, and nothing to report.
    EXPECT_TRUE(Near(surface.eval(corner, nullptr), VELMPoint3D(1, 2, 3)));
    // Away from the corner the weight is positive and nothing is reported.
    Gk_Flat3 inside(3);
    surface.eval({def.span().uDomain().locate(0.5), def.span().vDomain().locate(0.5)}, &inside);
  }
}

// NaN is not equal to zero, so it does not count as a weight of zero: the division goes ahead and
// carries it into every entry. Only entries with i + j below the size are checked, since those
// beyond the order do not come from the division.
TEST(BasisKernel, ANetRecordAtAWeightThatIsNotANumberIsNotANumber) {
  const VELMBSplineNetDef3D def = netWithCornerWeight("rational clamped", std::nan(""));
  const Gk_BSSurface3 surface{Gk_BSSurface3Def(def)};
  for (int size = 1; size <= 4; ++size) {
    Gk_Flat3 flat(size);
    surface.eval(def.span().corner(0), &flat);
    const Gk_Flat3 general = generalRecord(def, def.span().corner(0), size, Gk_Flat3(size));
    for (int i = 0; i < size; ++i)
      for (int j = 0; i + j < size; ++j) {
        EXPECT_FALSE(flat.derivative(i, j).IsFinite()) << size << ": " << i << ", " << j;
        EXPECT_FALSE(general.derivative(i, j).IsFinite()) << size << ": " << i << ", " << j;
      }
  }
}

}  // namespace
