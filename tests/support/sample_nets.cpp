/*
 * Builds B-spline surfaces by pairing one-dimensional descriptions of degree, breaks and period.
 * For each pair a generator sizes the control net from both knot vectors and places its points on
 * a torus, drawing border columns together where a pole is wanted. Each pair gives a plain and a
 * rational surface, and the lookup by name searches a freshly built list.
 */
#include "support/sample_nets.h"

#include <cmath>
#include <stdexcept>

namespace {

using Pole = VELMBSplineNetDef3D::Pole;
using enum VELMBSplineNetDef3D::Pole;

struct Direction {
  int degree;
  Breaks breaks;
  int period = 0;  // after how many control points they repeat; 0 for never

  // Waves and weights use this wrapped index too, so in a periodic direction whole control points
  // repeat, not just their angles.
  int phase(int i) const { return period > 0 ? i % period : i; }
  // An open direction stops well short of a full turn.
  double angle(int i, int count) const { return Gk_Def::VELM2PI * phase(i) / (period > 0 ? period : 2.5 * count); }
};

// Control points on a wavy torus, with u along the tube and v around it. A pole draws a border column onto the axis.
VELMBSplineNetDef3D torusNet(const Direction& u, const Direction& v, bool rational, Pole vPole) {
  const Gk_Partition uKnots = partitionOf(u.degree, u.breaks), vKnots = partitionOf(v.degree, v.breaks);
  VELMPolygonNetWeight3D net(uKnots.n_knots() - u.degree + 1, vKnots.n_knots() - v.degree + 1);
  for (int i = 0; i < net.size(); ++i) {
    for (int j = 0; j < net.columns(); ++j) {
      const double along = u.angle(i, net.size()), around = v.angle(j, net.columns()) - 1;
      // The tube radius stays between 2.8 and 3.2, so reach is at least 3.8 and the torus keeps
      // clear of its axis.
      const double tube = 3 + 0.2 * std::sin(2.3 * u.phase(i) + 1.1 * v.phase(j)), reach = 7 + tube * std::cos(around);
      VELMPoint3D point(1 + reach * std::cos(along), reach * std::sin(along) - 2, tube * std::sin(around));
      // Drawing a border column to one point makes a pole where v is clamped, as the surface then
      // ends on that column. The weights still vary along it.
      if (j == 0 && (vPole & PoleAtStart)) point = {1, -2, -4};
      if (j == net.columns() - 1 && (vPole & PoleAtEnd)) point = {1, -2, 4};
      const double weight = 1.1 + 0.3 * std::sin(1.3 * u.phase(i) + 0.9 * v.phase(j));
      net[i][j] = {point, rational ? weight : 1, true};
    }
  }
  return {VELMBSplineDefPolygon3D(uKnots, net, u.period > 0), v.period > 0, vKnots};
}

}  // namespace

std::vector<SampleNet> sampleNets() {
  const Direction linear{1, {{0, 1}, {1.5, 1}, {4, 1}}};
  const Direction bezier{2, {{-1, 2}, {1, 2}}};
  const Direction clamped{3, {{2, 3}, {2.5, 1}, {3.25, 2}, {4.5, 1}, {6, 3}}};
  const Direction high{12, {{0, 12}, {0.3, 1}, {1, 12}}};
  const Direction unclamped{3, {{-2, 1}, {-0.5, 1}, {0, 1}, {1, 1}, {2.5, 2}, {3, 1}, {4, 1}, {4.5, 1}}};
  const Direction halfClamped{4, {{0, 4}, {1, 1}, {3, 1}, {3.5, 1}, {5, 2}}};
  const Direction closed{3, {{1, 3}, {2, 1}, {2.5, 1}, {4, 2}, {5, 3}}, 7};
  const Direction wrapped{3, {{-2, 1}, {-1, 1}, {0, 1}, {0.5, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5.5, 1}, {7, 1}}, 5};
  const Direction doubleSeam{3, {{-1, 1}, {0, 2}, {1.5, 1}, {2, 2}, {3, 1}, {4, 2}, {5.5, 1}}, 6};
  const struct {
    const char* name;
    // These refer to the directions above, which must outlive the table.
    const Direction &u, &v;
    Pole vPole = NoPole;
    bool transposed = false;
  } shapes[] = {
      {"ruled", linear, bezier},
      {"clamped", clamped, bezier},
      {"degree 12", bezier, high},
      {"unclamped", unclamped, halfClamped},
      {"periodic clamped in u", closed, unclamped},
      {"periodic unclamped in v", clamped, wrapped},
      {"periodic unclamped in u and clamped in v", doubleSeam, closed},
      {"pole at the start of u", unclamped, clamped, PoleAtStart, true},
      {"poles at both ends of v", wrapped, clamped, PolesAtBothEnds},
  };
  std::vector<SampleNet> nets;
  for (const auto& [name, u, v, vPole, transposed] : shapes) {
    for (const bool rational : {false, true}) {
      const VELMBSplineNetDef3D def = torusNet(u, v, rational, vPole);
      // torusNet puts poles only at the ends of v, so a pole in u comes from building the net with
      // its directions swapped and then transposing it.
      nets.push_back({std::string(rational ? "rational " : "") + name, transposed ? def.transpose() : def});
    }
  }
  return nets;
}

// Builds all 18 nets on each call. A rational one is found by its prefixed name, such as "rational
// clamped".
VELMBSplineNetDef3D sampleNet(const std::string& name) {
  for (const SampleNet& sample : sampleNets())
    if (sample.name == name) return sample.def;
  throw std::invalid_argument(name);
}
