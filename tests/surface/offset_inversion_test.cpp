// The inversion of offsets of swept, spun and B-spline surfaces: every point of an offset inverts to itself, and a
// point off it to its nearest foot.
#include <velm/geometry.h>

#include <vector>

#include "support/support.h"

// A profile that turns back for a moment around a knot, as real ones do where many knots meet: for that moment its
// normal, and with it the offset, is on the other side, on a piece far narrower than the grid of starts.
TEST(OffsetInversion, APieceThatTurnsOverAtAKnotInvertsToItself) {
  const std::vector<double> knots = {0, 0, 0, 0.1, 0.2, 0.3, 0.45, 0.6, 0.7, 0.8, 0.9, 1, 1, 1};
  // Straight from the fourth to the seventh point, with one short step back.
  const std::vector<double> xs = {0, 1, 2, 3, 4, 3.98, 5, 6, 7, 8, 9},
                            ys = {0.5, -0.3, 0.4, 0, 0, 0, 0, 0.4, -0.2, 0.3, 0};
  std::vector<double> coords, weights;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    coords.insert(coords.end(), {xs[i], ys[i], 0});
    weights.push_back(i == 2 ? 3 : 1);
  }
  const VELMBaseCurve3DHandle profile =
      new VELMBSCurve3D(VELMBSplineDef3D(2, static_cast<int>(xs.size()), coords.data(), static_cast<int>(knots.size()),
                                         knots.data(), weights.data(), false));
  const Gk_BaseSurface3Handle surfaces[] = {
      new Gk_SweptSurface3(profile, VELMPoint3D(0.5, 0, 3)),
      new Gk_SpunSurface3(profile, VELMPoint3D(0, -3, 0), VELMPoint3D(1, 0, 0), VELMPoint3D(0, 1, 0), {})};
  for (const Gk_BaseSurface3Handle& surface : surfaces)
    for (const double distance : {0.09, -0.09, 0.27, -0.27})
      for (const double scale : {1.0, 1e3}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(surface->GetGkSurfaceType3()) << ", distance " << distance
                                        << ", scale " << scale);
        const Gk_BaseSurface3Handle copy = surface->clone();
        copy.get()->apply(VELMMorph3D(scale));
        const Gk_OffsetSurface3 offset(copy, distance * scale);
        // The piece that turns over lies within 0.003 of the knot at 0.45.
        for (int i = 0; i <= 40; ++i)
          for (const double v : {0.0, 0.5, 2.0}) {
            const VELMPoint3D point = offset.eval({0.445 + 0.01 * i / 40, v});
            ASSERT_LE(offset.eval(offset.invert(point)).DistanceTo(point), 1e-9 * scale) << 0.445 + 0.01 * i / 40;
          }
      }
}
