#include <velm/poly/glib_bsnetutil.h>
#include <velm/spline/VELMBSpline.h>

#include <array>
#include <numeric>

#include "poly/non_rational.h"

using namespace velm::detail;

namespace {

std::array<VELMWeightPoint3D, 8> neighboursOf(const VELMPolygonNetWeight3D& net, int i, int j) {
  return {net[i - 1][j - 1], net[i - 1][j],     net[i - 1][j + 1], net[i][j - 1],
          net[i][j + 1],     net[i + 1][j - 1], net[i + 1][j],     net[i + 1][j + 1]};
}

VELMWeightPoint3D withUnitWeight(const VELMWeightPoint3D& point) { return {point.GetCoords(), 1, true}; }

VELMBSplineDefPolygon3D cubicThroughRows(const std::vector<double>& params, const VELMPolygonNetWeight3D& rows) {
  return cubicThrough<VELMBInterpPolygonWeight3D>(clampedCubic(params), rows);
}

/// The tensor product of two interpolations is one after the other.
VELMBSplineNetDef3D bicubicThroughSamples(const VELMBSplineNetDef3D& def) {
  const std::vector<double> us = sampleParameters(def.uKnots()), vs = sampleParameters(def.vKnots());
  VELMPolygonNetWeight3D columns(static_cast<int>(vs.size()), static_cast<int>(us.size()));
  for (int j = 0; j < columns.size(); ++j)
    for (int i = 0; i < columns.columns(); ++i) columns[j][i] = withUnitWeight(def.eval({us[i], vs[j]}));
  const VELMBSplineDefPolygon3D inV = cubicThroughRows(vs, columns);
  return {cubicThroughRows(us, inV.controlPoints().transpose()), false, inV.knots()};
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
  const bool inU = isURational(), inV = isVRational();
  if (!inU && !inV) return Copy();
  if (!isWellFormed()) return {};
  VELMBSplineNetDef3D plain = inU && inV ? bicubicThroughSamples(*this) : inU ? makeUNonRat() : makeVNonRat();
  // The interpolation of unit weights rounds some of them off 1, which would leave the net rational. Samples that are
  // not numbers give a net of none.
  for (int i = 0; i < plain.uSize(); ++i) {
    for (int j = 0; j < plain.vSize(); ++j) {
      VELMWeightPoint3D& point = plain.controlPoint(i, j);
      if (!point.IsFinite()) return {};
      point.SetWeight(1);
    }
  }
  return plain;
}

VELMBSplineDef3D GLIB_BSNetUtil3::uBSpline(int j) const { return {uKnots(), controlNet().column(j), isUPeriodic()}; }

// With weights that do not change along v, the surface is the plain blend of its column curves at each u. That holds
// for their stand-ins only if all of them keep the parameters of their samples.
VELMBSplineNetDef3D GLIB_BSNetUtil3::makeUNonRat() const {
  const std::vector<double> params = sampleParameters(uKnots());
  VELMPolygonNetWeight3D rows(static_cast<int>(params.size()), vSize());
  for (int j = 0; j < vSize(); ++j) {
    const VELMBSplineDef3D column = uBSpline(j);
    for (int i = 0; i < rows.size(); ++i) rows[i][j] = withUnitWeight(column.eval(params[i]));
  }
  VELMBSplineDefPolygon3D inU = cubicThroughRows(params, rows);
  inU.setPeriodicFlag(isUPeriodic());
  return {inU, isVPeriodic(), vKnots().Copy()};
}

VELMBSplineNetDef3D GLIB_BSNetUtil3::makeVNonRat() const {
  return GLIB_BSNetUtil3(transpose()).makeUNonRat().transpose();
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
