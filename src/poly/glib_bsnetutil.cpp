#include <velm/poly/glib_bsnetutil.h>
#include <velm/spline/VELMBSpline.h>

#include <velm/base/gk_error.h>
#include <velm/poly/glib_shared.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_flat.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "numerics/hermite_grid.h"
#include "numerics/limits.h"
#include "numerics/refinement.h"

using namespace velm::detail;

namespace {

std::array<VELMWeightPoint3D, 8> neighboursOf(const VELMPolygonNetWeight3D& net, int i, int j) {
  return {net[i - 1][j - 1], net[i - 1][j],     net[i - 1][j + 1], net[i][j - 1],
          net[i][j + 1],     net[i + 1][j - 1], net[i + 1][j],     net[i + 1][j + 1]};
}

/// The breaks of the domain of well-formed knots and the middles of the steps between them.
std::vector<double> breaksAndMiddles(const Gk_Partition& knots) {
  std::vector<double> samples;
  for (int i = std::max(knots.begin(), 0); i <= std::min(knots.end(), knots.n_brk() - 1); ++i) {
    if (!samples.empty()) samples.push_back(std::midpoint(samples.back(), knots.brk(i)));
    samples.push_back(knots.brk(i));
  }
  return samples;
}

/// Whether the first and last lines of the net along the other direction coincide.
bool closesIn(const VELMPolygonNetWeight3D& net, bool inU) {
  const int rows = net.size(), columns = net.columns();
  for (int k = 0; k < (inU ? columns : rows); ++k) {
    const VELMWeightPoint3D first = inU ? net[0][k] : net[k][0];
    const VELMWeightPoint3D last = inU ? net[rows - 1][k] : net[k][columns - 1];
    if (!Gk_Func::equal((last - first).Length(), 0, Gk_Def::FuzzPos)) return false;
  }
  return true;
}

/// The bicubic Hermite net through the surface's points, tangents and twists, refined until it lies within the
/// tolerance of GLIB_Shared of the surface; empty, and reported, where it cannot be had within the limits.
VELMBSplineNetDef3D plainStandIn(const VELMBSplineNetDef3D& def) {
  const Gk_BSSurface3 surface{Gk_BSSurface3Def(def)};
  RefinementGoal goal;
  goal.tolerance = GLIB_Shared::GetTol();
  // The shortest step along a direction: the knot tolerance, or where the numbers of its parameter are coarser, a few
  // dozen times their rounding.
  const auto shortestOf = [](const Gk_Domain& range) {
    constexpr double kRoundings = 64;
    const double largest = std::max(std::abs(range.low()), std::abs(range.high()));
    return std::max(Gk_Def::FuzzKnot, kRoundings * limits::kEpsilon * largest);
  };
  const double uShortest = shortestOf(def.span().uDomain()), vShortest = shortestOf(def.span().vDomain());
  goal.shortest = std::min(uShortest, vShortest);
  goal.mostAlong = limits::kMostPlainNetSamplesAlong;
  goal.mostInAll = limits::kMostPlainNetSamples;
  // Where a direction may turn a corner, its tangents jump, and each side takes its own.
  const auto samplesOf = [&](const Gk_Partition& knots, double shortest) {
    return bothSidesOf(breaksAndMiddles(knots), jointsOf(knots, knots.degree()), shortest);
  };
  SampleSteps u(samplesOf(def.uKnots(), uShortest)), v(samplesOf(def.vKnots(), vShortest));
  if (u.size() < 2 || v.size() < 2) return {};
  const auto sample = [&](double s, double t) {
    Gk_Flat3 flat(3);  // a record of size 2 holds no twist
    surface.eval({s, t}, &flat);
    return HermiteSample{flat.derivative(0, 0), flat.derivative(1, 0), flat.derivative(0, 1), flat.derivative(1, 1)};
  };
  const auto exact = [&](double s, double t) { return surface.eval({s, t}); };
  Budget budget(limits::kPlainNetWork, static_cast<std::int64_t>(def.uSize()) * def.vSize());
  // An evaluation combines (p + 1)(q + 1) control points, against a bicubic's 16.
  const std::int64_t combined = std::max<std::int64_t>(
      1, static_cast<std::int64_t>(def.uKnots().degree() + 1) * (def.vKnots().degree() + 1) / 16);
  const EvaluationCost cost{combined, 4 * combined};
  HermiteGrid grid;
  const Refinement refined = refineHermiteGrid(u, v, grid, goal, budget, cost, sample, exact);
  if (grid.values().size() != u.size() * v.size() ||
      !std::ranges::all_of(grid.values(), [](const HermiteSample& at) { return at.isFinite(); }))
    return {};
  if (!VELM_CHECK(refined.met(), "glib_util_module",
                  "the rational net has no plain stand-in within the tolerance and the work limit"))
    return {};
  const VELMBSplineNetDef3D open = hermiteNet(u.values(), v.values(), grid);
  if (!open.isWellFormed()) return {};
  const VELMPolygonNetWeight3D& net = open.controlNet();
  const bool uPeriodic = def.isUPeriodic() && closesIn(net, true);
  const bool vPeriodic = def.isVPeriodic() && closesIn(net, false);
  return {{open.uKnots(), net, uPeriodic}, vPeriodic, open.vKnots()};
}

}  // namespace

GLIB_BSNetUtil3::GLIB_BSNetUtil3(const VELMBSplineNetDef3D& def) : VELMBSplineNetDef3D(def) {
  uKnots() = uKnots().Copy();
  vKnots() = vKnots().Copy();
  controlNet() = controlNet().Copy();
}

GLIB_BSNetUtil3::GLIB_BSNetUtil3(const GLIB_BSNetUtil3& other)
    : GLIB_BSNetUtil3(static_cast<const VELMBSplineNetDef3D&>(other)) {}

GLIB_BSNetUtil3& GLIB_BSNetUtil3::operator=(const GLIB_BSNetUtil3& other) {
  VELMBSplineNetDef3D::operator=(GLIB_BSNetUtil3(other));
  return *this;
}

bool GLIB_BSNetUtil3::removeDegen() {
  if (!controlNet().isRectangular()) return true;
  for (int i = 1; i < uSize() - 1; ++i) {
    for (int j = 1; j < vSize() - 1; ++j) {
      VELMWeightPoint3D& point = controlPoint(i, j);
      const auto neighbours = neighboursOf(controlNet(), i, j);
      if (std::ranges::any_of(neighbours, [&](const auto& other) { return point.DistanceTo(other) < Gk_Def::FuzzPos; }))
        point = std::accumulate(neighbours.begin(), neighbours.end(), VELMWeightPoint3D()) / neighbours.size();
    }
  }
  return true;
}

VELMBSplineNetDef3D GLIB_BSNetUtil3::makeNonRat() const {
  if (!isURational() && !isVRational()) return Copy();
  if (!isWellFormed()) return {};
  VELMBSplineNetDef3D plain = plainStandIn(*this);
  // The interpolation of unit weights may round some of them off 1, which would leave the net rational.
  for (int i = 0; i < plain.uSize(); ++i)
    for (int j = 0; j < plain.vSize(); ++j) plain.controlPoint(i, j).SetWeight(1);
  return plain;
}

bool GLIB_BSNetUtil3::addUKnot(int brk, int mult) {
  if (!isWellFormed()) return false;
  VELMBSplinePolygon3D rows(VELMBSplineDefPolygon3D::Copy());
  if (!rows.addKnot(brk, mult)) return false;
  VELMBSplineNetDef3D::operator=({rows, isVPeriodic(), vKnots()});
  return true;
}

bool GLIB_BSNetUtil3::addVKnot(int brk, int mult) {
  GLIB_BSNetUtil3 exchanged(transpose());
  if (!exchanged.addUKnot(brk, mult)) return false;
  VELMBSplineNetDef3D::operator=(exchanged.transpose());
  return true;
}
