/*
 * Makes ellipses whose stored axes need not be perpendicular. A few are written out or morphed by
 * chosen stretches, and the rest come from random affine maps applied to three source ellipses.
 * The random engine has a fixed seed, so repeated runs of one build make the same list.
 */
#include "support/sample_ellipses.h"

#include <array>
#include <cmath>
#include <random>

VELMEllipseDef3D morphed(VELMEllipseDef3D def, const VELMMorph3D& morph) {
  def.apply(morph);
  return def;
}

VELMMorph3D stretch(const VELMPoint3D& factors, double scale) {
  return {VELMAffine3D::FromColumns(
              {VELMPoint3D(factors[0], 0, 0), VELMPoint3D(0, factors[1], 0), VELMPoint3D(0, 0, factors[2])}),
          {},
          scale};
}

std::vector<NamedEllipse> morphedEllipses() {
  constexpr double kPi = Gk_Def::VELMPI;
  const double degrees20 = 20 * kPi / 180;
  const VELMEllipseDef3D turned2to1 = morphed({{}, {2, 0, 0}, {0, 1, 0}}, VELMMorph3D({0, 0, 1}, kPi / 6));
  // Stretching x by 2 takes these axes to (1.41, 0.71) and (-1.41, 0.71), which share one length
  // but are no longer perpendicular.
  const VELMEllipseDef3D tiltedCircle({}, VELMPoint3D(1, 1, 0) / std::sqrt(2), VELMPoint3D(-1, 1, 0) / std::sqrt(2));
  std::vector<NamedEllipse> ellipses = {
      {"X 3, Y at 20 degrees", {{}, {3, 0, 0}, {std::cos(degrees20), std::sin(degrees20), 0}}},
      {"2:1 turned 30 degrees, x stretched 2", morphed(turned2to1, stretch({2, 1, 1}))},
      {"tilted circle, x stretched 2", morphed(tiltedCircle, stretch({2, 1, 1}))},
      {"tilted circle, x stretched 2, scale 1e-3", morphed(tiltedCircle, stretch({2, 1, 1}, 1e-3))},
      {"all but a circle", morphed(tiltedCircle, stretch({1, 1 + 1e-6, 1}))},
      {"all but a circle, scale 1e4", morphed(tiltedCircle, stretch({1 + 1e-9, 1, 1}, 1e4))},
      {"slender 1000:1, skewed", {{1, 2, 3}, {1000, 0, 0}, {100, 1, 0}}},
  };
  std::mt19937 random(12);
  std::uniform_real_distribution<double> entry(-1, 1);
  const VELMEllipseDef3D sources[] = {
      {{}, {1, 0, 0}, {0, 1, 0}}, {{}, {3, 0, 0}, {0, 1, 0}}, {{1, -2, 3}, {2, 2, 1}, {-1, 0.5, 1}}};
  for (int k = 0; k < 24; ++k) {
    std::array<VELMPoint3D, 3> columns;
    for (VELMPoint3D& column : columns) column = VELMPoint3D(entry(random), entry(random), entry(random));
    const VELMAffine3D affine = VELMAffine3D::FromColumns(columns);
    // A nearly flat map is dropped before its shift is drawn, so the morphs may number fewer than
    // 24, with gaps in their names.
    if (std::abs(affine.determinant()) < 0.05) continue;
    // The same remainder picks the source below, so the unit circle gets 1e-3, the 3:1 ellipse 1
    // and the tilted one 1e4.
    const double scale = std::array{1e-3, 1.0, 1e4}[k % 3];
    const VELMPoint3D shift(entry(random), entry(random), entry(random));
    ellipses.push_back({"morph " + std::to_string(k), morphed(sources[k % 3], {affine, shift * scale, scale})});
  }
  return ellipses;
}
