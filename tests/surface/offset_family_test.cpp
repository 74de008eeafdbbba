// Offsets held to their laws over every sample surface inside every wrapper, scaled to 1e-3 and 1e4 and moved far
// from the origin: inversion against brute force, and the derivatives of every record size against finite
// differences.
#include <velm/geometry.h>

#include <cmath>
#include <iomanip>
#include <random>

#include "support/brute_distance.h"
#include "support/sample_nets.h"
#include "support/surface_laws.h"

namespace {

/// The brute force of these tests: a grid of 64 steps, its four nearest places followed down to 1e-13 of a step.
double bruteDistance(const Gk_BaseSurface3& surface, const Gk_Span& span, const VELMPoint3D& point) {
  return bruteSurfaceDistance(surface, span, point, {.steps = 64, .starts = 4, .finest = 1e-13});
}

/// The sample's surface at one of three frames: shrunk to 1e-3 and turned, grown to 1e4 and turned, or moved 1e5
/// from the origin.
struct Frame {
  const char* name;
  VELMMorph3D morph;
};
std::vector<Frame> frames() {
  const VELMMorph3D turned(VELMPoint3D(1, -2, 3), 0.9);
  return {{"at 1e-3", turned.multiply(VELMMorph3D(1e-3))},
          {"at 1e4", turned.multiply(VELMMorph3D(1e4))},
          {"1e5 from the origin", VELMMorph3D(VELMPoint3D(1e5, -7e4, 3e4))}};
}

/// A copy of the surface to move; empty for a kind with no definition to hand over, which reports it, as its header
/// says.
Gk_BaseSurface3Handle cloneOf(const Gk_BaseSurface3& surface) {
  Gk_BaseSurface3Handle copy;
  reportsOf([&] { copy = surface.clone(); });
  return copy;
}

/// The distance from `point` to its foot on `offset`, and whether the search reported reaching its work limit.
std::pair<double, bool> footDistance(const Gk_BaseSurface3& offset, const VELMPoint3D& point) {
  VELMPoint2D foot;
  const bool reported = !reportsOf([&] { foot = offset.invert(point); }).empty();
  return {offset.eval(foot).DistanceTo(point), reported};
}

Gk_Flat3 flatAt(const Gk_BaseSurface3& surface, const VELMPoint2D& uv, int size) {
  Gk_Flat3 flat(size);
  surface.eval(uv, &flat);
  return flat;
}

/// Calls `visit(sample, frame, copy, size)` for a copy of every sample surface in every wrapper, moved into each of
/// the frames in turn, with the size of the copy over the sample's span.
template <class Visit>
void forEachFramedSample(Visit visit) {
  const std::vector<Frame> all = frames();
  std::size_t index = 0;
  // Under a sanitizer, every eighth of them.
  const std::size_t every = kUnderSanitizer ? 8 : 1;
  for (const SampleSurface& sample : sampleSurfacesAndWrappers()) {
    const std::size_t at = index++;
    if (at % every != 0) continue;
    const Frame& frame = all[at % all.size()];
    const Gk_BaseSurface3Handle copy = cloneOf(*sample.surface);
    if (!copy) continue;
    copy.get()->apply(frame.morph);
    visit(sample, frame, copy, sizeOver(*copy, sample.span));
  }
}

}  // namespace

// Every point of an offset inverts to a place within 1e-9 of its size of itself (plus the rounding of coordinates far
// from the origin), and a point off it, along its normal or a size's share in any direction, gets a foot no farther
// than brute force finds over the sampled span. Offsets of +-3% of the size, of every sample surface inside each
// wrapper, in the three frames.
TEST(OffsetFamily, InversionFindsItselfAndTheNearestFootThroughWrappersAndFrames) {
  std::mt19937 random(2601);
  std::uniform_real_distribution<double> unit(-1, 1);
  int misses = 0;
  double worstOn = 0, worstOff = 0;
  forEachFramedSample(
      [&](const SampleSurface& sample, const Frame& frame, const Gk_BaseSurface3Handle& copy, double size) {
        for (const double share : {0.03, -0.03}) {
          SCOPED_TRACE(testing::Message() << sample.name << ", " << frame.name << ", distance " << share);
          const Gk_OffsetSurface3 offset(copy, share * size);
          const std::vector<VELMPoint2D> grid = gridOver(sample.span, /*withBorder=*/false);
          for (std::size_t g = 0; g < grid.size(); g += 3) {
            Gk_Flat3 flat(2);
            const VELMPoint3D point = offset.eval(grid[g], &flat);
            const double tol = 1e-9 * size + 1e-13 * point.Length();
            const double on = footDistance(offset, point).first;
            worstOn = std::max(worstOn, on / size);
            EXPECT_LE(on, tol) << "on the offset at " << grid[g][0] << ", " << grid[g][1];
            misses += on > tol;
            if (g % 6 != 0) continue;
            const VELMPoint3D direction(unit(random), unit(random), unit(random));
            for (const VELMPoint3D& off :
                 {point + flat.normal() * (0.5 * share * size), point + direction * (0.2 * size)}) {
              const double found = footDistance(offset, off).first;
              const double brute = bruteDistance(offset, sample.span, off);
              worstOff = std::max(worstOff, (found - brute) / size);
              EXPECT_LE(found, brute + tol) << "off the offset near " << grid[g][0] << ", " << grid[g][1] << ": "
                                            << (found - brute) / size << " of the size beyond brute force, from "
                                            << std::setprecision(17) << off[0] << ", " << off[1] << ", " << off[2];
              misses += found > brute + tol;
            }
          }
        }
      });
  std::cout << "misses " << misses << ", worst on " << worstOn << ", worst off " << worstOff << " of the size\n";
}

// A point of the offset settles its own search: the foot is the point itself, at a distance of rounding, and no
// bound can place another foot nearer than 0. So inverting it never reaches the work limit and never reports, in any
// frame. The same offsets and points as above.
TEST(OffsetFamily, APointOfTheOffsetInvertsWithoutReachingTheWorkLimit) {
  int reported = 0, tried = 0;
  forEachFramedSample(
      [&](const SampleSurface& sample, const Frame& frame, const Gk_BaseSurface3Handle& copy, double size) {
        for (const double share : {0.03, -0.03}) {
          const Gk_OffsetSurface3 offset(copy, share * size);
          const std::vector<VELMPoint2D> grid = gridOver(sample.span, /*withBorder=*/false);
          for (std::size_t g = 0; g < grid.size(); g += 3) {
            const VELMPoint3D point = offset.eval(grid[g]);
            const bool reachedLimit = footDistance(offset, point).second;
            ++tried, reported += reachedLimit;
            EXPECT_FALSE(reachedLimit) << sample.name << ", " << frame.name << ", distance " << share << ", at "
                                       << grid[g][0] << ", " << grid[g][1];
          }
        }
      });
  std::cout << reported << " of " << tried << " points of offsets reached the work limit\n";
}

// Every record size holds the same derivatives as the largest, and each is the finite difference of the one below
// it, at sizes 1e-3 and 1e4 and far from the origin, for offsets of +-3% of the size of every sample inside every
// wrapper. Suv in a record of size 2 counts most: the flattening builds its cells from it.
TEST(OffsetFamily, EveryRecordSizeGivesTheDerivativesOfFiniteDifferencesAtEveryScale) {
  constexpr int kLargest = 4;
  forEachFramedSample(
      [&](const SampleSurface& sample, const Frame& frame, const Gk_BaseSurface3Handle& copy, double size) {
        const VELMPoint2D extents = sample.span.getExtents();
        for (const double share : {0.03, -0.03}) {
          SCOPED_TRACE(testing::Message() << sample.name << ", " << frame.name << ", distance " << share);
          const Gk_OffsetSurface3 offset(copy, share * size);
          const std::vector<VELMPoint2D> grid = gridOver(sample.span, /*withBorder=*/false);
          for (std::size_t g = 1; g < grid.size(); g += 5) {
            const VELMPoint2D uv = grid[g];
            const Gk_Flat3 largest = flatAt(offset, uv, kLargest);
            // A derivative of order i + j is compared at the size of the surface over the span's extents to that order.
            const auto scaleOf = [&](int i, int j) { return size / std::pow(extents[0], i) / std::pow(extents[1], j); };
            for (int recordSize = 1; recordSize < kLargest; ++recordSize) {
              const Gk_Flat3 flat = flatAt(offset, uv, recordSize);
              for (int i = 0; i < recordSize; ++i)
                for (int j = 0; j < recordSize; ++j)
                  EXPECT_TRUE(Near(flat.derivative(i, j), largest.derivative(i, j),
                                   1e-10 * scaleOf(i, j) + 1e-13 * largest.derivative(i, j).Length()))
                      << "record of size " << recordSize << ", entry " << i << ", " << j;
            }
            // Central differences of the largest record at two steps, extrapolated.
            for (const int d : {0, 1}) {
              VELMPoint2D step;
              step[d] = 1e-4 * extents[d];
              for (int i = 0; i + 1 - d < kLargest - 1; ++i)
                for (int j = 0; j + d < kLargest - 1 && i + j < 3; ++j) {
                  const auto difference = [&](const VELMPoint2D& h) {
                    return (flatAt(offset, uv + h, kLargest).derivative(i, j) -
                            flatAt(offset, uv - h, kLargest).derivative(i, j)) /
                           (2 * (h[0] + h[1]));
                  };
                  const VELMPoint3D slope = (difference(step / 2) * 4 - difference(step)) / 3;
                  const int di = i + 1 - d, dj = j + d;
                  EXPECT_TRUE(Near(largest.derivative(di, dj), slope, 1e-5 * scaleOf(di, dj)))
                      << "entry " << di << ", " << dj << " against the difference of " << i << ", " << j;
                }
            }
          }
        }
      });
}

// A case that the family above once caught: the offset by 3% of its size of a rational net with poles at both ends of
// v, inside a wrapper that mirrors v and moved 1e5 from the origin, inverted a point 0.2 of its size from a point of
// it (3.1 from the offset) to a foot 1.3e-8 of its size farther than brute force finds, beyond the allowance of 1e-9
// of the size plus 1e-13 of the point's distance from the origin. Bare and moved, or mirrored at the origin, the same
// point got the nearest foot.
TEST(OffsetFamily, APointNearAnOffsetOfANetWithPolesFarFromTheOriginGetsTheNearestFoot) {
  const VELMPoint3D far(1e5, -7e4, 3e4);
  const VELMPoint3D point = VELMPoint3D(100001.20534516609, -70002.150742246085, 30006.510000328333) - far;
  const VELMBSplineNetDef3D net = sampleNet("rational poles at both ends of v");
  const Gk_BiLinMap mirrored({1, 0}, {-1, 0}, /*cross=*/false);
  for (const bool mirror : {false, true})
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(testing::Message() << (mirror ? "mirrored" : "bare") << (moved ? ", moved" : ", at the origin"));
      Gk_BaseSurface3Handle surface =
          Gk_Surface3::Create(new Gk_BSSurface3(Gk_BSSurface3Def(net.Copy())), true, mirror ? mirrored : Gk_BiLinMap());
      Gk_Span span = net.span();
      span.apply(mirror ? mirrored : Gk_BiLinMap());
      surface = cloneOf(*surface);
      if (moved) surface.get()->apply(VELMMorph3D(far));
      const double size = sizeOver(*surface, span);
      const Gk_OffsetSurface3 offset(surface, 0.03 * size);
      const VELMPoint3D off = moved ? point + far : point;
      const double found = footDistance(offset, off).first, brute = bruteDistance(offset, span, off);
      EXPECT_LE(found, brute + 1e-9 * size + 1e-13 * off.Length())
          << (found - brute) / size << " of the size beyond brute force";
    }
}

// Where the offset's B-spline form answers with a net, the net lies within the tolerance asked of the offset
// everywhere, also between the places where it was measured: at the odd eighths of every step of its knots both ways.
// Offsets of +-3% of the size of every sample surface that gives a net, inside each wrapper, at sizes 1e-3 and 1e4
// and far from the origin, at tolerances of 1e-3 and 1e-6 of the size. Steps no longer than twice the knot tolerance,
// where the offset may jump, are left out, as the header allows.
TEST(OffsetFamily, TheOffsetsNetLiesWithinTheToleranceBetweenItsMeasuredPlaces) {
  int nets = 0, refused = 0;
  double worst = 0;
  forEachFramedSample(
      [&](const SampleSurface& sample, const Frame& frame, const Gk_BaseSurface3Handle& copy, double size) {
        for (const double share : {0.03, -0.03})
          for (const double tolShare : {1e-3, 1e-6}) {
            SCOPED_TRACE(testing::Message() << sample.name << ", " << frame.name << ", distance " << share
                                            << ", tolerance " << tolShare << " of the size");
            const Gk_OffsetSurface3 offset(copy, share * size);
            const double tol = tolShare * size;
            const Gk_ApproxInfo request(tol, Gk_ApproxInfo::DefaultForm);
            VELMBSplineNetDef3D def;
            // A reported answer is a refusal, as for the ellipsoid and the elliptic kinds, whose form is not the
            // offset.
            const bool reported = !reportsOf([&] { def = offset.bspline(sample.span, &request, nullptr); }).empty();
            if (reported || def.vSize() == 0) {
              ++refused;
              continue;
            }
            const Gk_BSSurface3 surface{Gk_BSSurface3Def(def)};
            const Gk_BSSurface3* net = &surface;
            ++nets;
            const auto between = [](const Gk_Partition& knots) {
              std::vector<double> places;
              const std::span<const Gk_BreakPt> breaks = knots.breaks();
              for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
                const double from = breaks[k].value(), to = breaks[k + 1].value();
                if (to - from <= 2 * Gk_Def::FuzzKnot) continue;
                for (const int eighth : {1, 3, 5, 7}) places.push_back(from + (to - from) * eighth / 8);
              }
              return places;
            };
            double farthest = 0;
            VELMPoint2D where;
            for (const double u : between(def.uKnots()))
              for (const double v : between(def.vKnots())) {
                // At the same parameters, or else, for a form whose parameters are not the offset's (that of a circle
                // runs otherwise than its angle), at the offset's nearest place.
                const VELMPoint3D point = net->eval({u, v});
                double off = point.DistanceTo(offset.eval({u, v}));
                if (off > tol) off = std::min(off, footDistance(offset, point).first);
                if (off > farthest) farthest = off, where = {u, v};
              }
            worst = std::max(worst, farthest / tol);
            EXPECT_LE(farthest, tol) << farthest / tol << " times the tolerance, at " << where[0] << ", " << where[1]
                                     << ", on a net of " << def.uSize() << " x " << def.vSize();
          }
      });
  std::cout << nets << " nets, " << refused << " refused, the worst " << worst << " times the tolerance\n";
}
