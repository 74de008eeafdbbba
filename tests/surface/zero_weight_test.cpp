// A weight of 0 leaves a net's point with no value, and every way of evaluating there says so.
#include <velm/geometry.h>

#include "support/sample_nets.h"
#include "support/support.h"

// A zero weight at a net's corner leaves no Cartesian derivatives there: a record asked for at that corner is reported,
// by every rational sample net whose corner then has a weight of 0, bare, in a crossed wrapper, and under an offset, at
// every record size.
TEST(ZeroWeight, ARecordAtACornerOfWeightZeroIsReportedThroughWrappersAndOffsets) {
  const Gk_BiLinMap crossed({-2, 0.5}, {-4, 1}, /*cross=*/true);
  for (const SampleNet& sample : sampleNets()) {
    if (!sample.def.isURational() && !sample.def.isVRational()) continue;
    VELMBSplineNetDef3D def = sample.def.Copy();
    def.controlPoint(0, 0) = VELMWeightPoint3D(VELMPoint3D(1, 2, 3), 0, false);
    const VELMPoint2D corner = def.span().corner(0);
    // Only where the corner's own weight is 0, as the definition's homogeneous point says: not on an unclamped or
    // periodic net, whose corner the first control point does not make alone.
    if (def.eval(corner).GetWeight() != 0) continue;
    const Gk_BaseSurface3Handle bare = new Gk_BSSurface3(Gk_BSSurface3Def(def));
    const Gk_BaseSurface3Handle wrapped = Gk_Surface3::Create(bare, false, crossed);
    const Gk_BaseSurface3Handle offset = new Gk_OffsetSurface3(bare, 0.3);
    const std::pair<const char*, std::pair<Gk_BaseSurface3Handle, VELMPoint2D>> cases[] = {
        {"bare", {bare, corner}},
        {"crossed", {wrapped, crossed.apply(corner)}},
        // The offset shares the one wrapper of its reference, the crossed one.
        {"offset", {offset, crossed.apply(corner)}}};
    for (const auto& [name, surfaceAndPlace] : cases)
      for (int size = 1; size <= 3; ++size) {
        const Gk_BaseSurface3Handle& surface = surfaceAndPlace.first;
        const VELMPoint2D& place = surfaceAndPlace.second;
        Gk_Flat3 flat(size);
        EXPECT_FALSE(reportsOf([&] { surface->eval(place, &flat); }).empty())
            << sample.name << ", " << name << ", record of size " << size << ": no report, and the point "
            << flat.location()[0] << ", " << flat.location()[1] << ", " << flat.location()[2];
      }
  }
}
