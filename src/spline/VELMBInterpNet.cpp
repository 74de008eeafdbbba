/*
 * Holds a B-spline net as interpolation values in both directions and converts it back. The U
 * direction lives in m_nested, an interpolation whose entries are whole rows, while the V knots
 * and flag sit beside it and V work goes row by row. The constructor multiplies by both systems
 * and bsplineNet() solves both. Tangents estimated in between have to go through fixTangents() for
 * their direction first.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBInterpNet.h>

#include "spline/net_map.h"

namespace {

constexpr const char* kSource = "VELMBInterpNet";

template <class Make>
VELMPolygonNetWeight3D rowByRow(const VELMPolygonNetWeight3D& net, Make make) {
  VELMPolygonNetWeight3D result;
  for (const VELMPolygonWeight3D& row : net) result.add(make(row));
  return result;
}

bool fillsTheSlots(const Gk_InterpPartition& knots, int count) {
  return knots.slotCount() == count && knots.isWellFormed(count);
}

}  // namespace

VELMBInterpNetWeightPoint3D::VELMBInterpNetWeightPoint3D(const VELMBSplineNetDef3D& def) {
  const Gk_InterpPartition uKnots(def.uKnots(), def.isUPeriodic()), vKnots(def.vKnots(), def.isVPeriodic());
  if (!VELM_CHECK(uKnots.pointCount() > 0 && vKnots.pointCount() > 0 && def.isWellFormed(), kSource,
                  "net interpolation needs a well-formed B-spline net with points in both directions"))
    return;
  m_vPeriodic = def.isVPeriodic();
  m_vKnots = vKnots;
  const VELMPolygonNetWeight3D rows = rowByRow(
      def.controlNet(), [&](const auto& row) { return Gk_TriDiagSys::multiply(vKnots.system(), row, m_vPeriodic); });
  // The rows already carry the V product here, so multiplying by the U system completes the values
  // in both directions.
  m_nested = {uKnots, Gk_TriDiagSys::multiply(uKnots.system(), rows, def.isUPeriodic()), def.isUPeriodic()};
}

// U takes one step on the nested interpolation. V wraps each row in a temporary interpolation and
// writes nothing back afterwards, so an edit counts on the temporary sharing its entries with the
// row.
template <class Step>
void VELMBInterpNetWeightPoint3D::takeStep(bool inU, Step step) {
  if (inU) return step(m_nested);
  for (const VELMPolygonWeight3D& row : interpolationNet()) step(VELMBInterpWeightPoint3D(m_vKnots, row, m_vPeriodic));
}

// The lambdas take auto&& because they receive either the lasting m_nested or a temporary for one
// row, which are different types.
void VELMBInterpNetWeightPoint3D::computePlusTangent(bool inU, int i) {
  takeStep(inU, [i](auto&& interp) { interp.computePlusTangent(i); });
}

void VELMBInterpNetWeightPoint3D::computeMinusTangent(bool inU, int i) {
  takeStep(inU, [i](auto&& interp) { interp.computeMinusTangent(i); });
}

void VELMBInterpNetWeightPoint3D::computeBeginTangent(bool inU) {
  takeStep(inU, [](auto&& interp) { interp.computeBeginTangent(); });
}

void VELMBInterpNetWeightPoint3D::computeEndTangent(bool inU) {
  takeStep(inU, [](auto&& interp) { interp.computeEndTangent(); });
}

void VELMBInterpNetWeightPoint3D::fixTangents(bool inU) {
  takeStep(inU, [](auto&& interp) { interp.fixTangents(); });
}

void VELMBInterpNetWeightPoint3D::unFixTangents(bool inU) {
  takeStep(inU, [](auto&& interp) { interp.unFixTangents(); });
}

VELMBSplineNetDef3D VELMBInterpNetWeightPoint3D::bsplineNet() const {
  const VELMPolygonNetWeight3D& net = interpolationNet();
  // Rows are counted against the U slots and columns against the V slots; the rectangular test
  // comes first because one column count has to hold for every row.
  if (!VELM_CHECK(net.isRectangular() && fillsTheSlots(uKnots(), net.size()) && fillsTheSlots(m_vKnots, net.columns()),
                  kSource,
                  "net interpolation needs a rectangular net with a row and a column for each slot of its knots"))
    return {};
  const VELMPolygonNetWeight3D rows =
      rowByRow(net, [this](const auto& row) { return Gk_TriDiagSys::solve(m_vKnots.system(), row, m_vPeriodic); });
  return {VELMBInterpPolygonWeight3D(uKnots(), rows, isUPeriodic()).bspline(), m_vPeriodic,
          m_vKnots.Gk_Partition::Copy()};
}

void VELMBInterpNetWeightPoint3D::reverseV() {
  for (VELMPolygonWeight3D& row : m_nested.interpolationPoints()) row.reverse();
  m_vKnots.reverse();
}

void VELMBInterpNetWeightPoint3D::apply(const Gk_BiLinMap& map) {
  if (!interpolationNet().isRectangular()) return;
  auto [crossed, uMap, vMap] = velm::detail::stepsOf(map);
  // The swap comes before the two maps, since those apply to the directions as they are
  // afterwards. A net of 4 rows and 5 columns becomes 5 rows of 4: the old V knots go to the
  // nested interpolation, and the old U knots and flag take the place of V.
  if (crossed) {
    const VELMBInterpPolygonWeight3D columns(m_vKnots.Copy(), interpolationNet().transpose(), m_vPeriodic);
    *this = {columns, isUPeriodic(), uKnots()};
  }
  m_nested.apply(uMap);
  // m_nested.apply() deals with a reversing U map itself; V has no such object, so the entries of
  // each row and the V knots are turned round here.
  if (vMap.isReversing()) {
    vMap.negate();
    reverseV();
  }
  m_vKnots.apply(vMap);
}

void VELMBInterpNetWeightPoint3D::reparametrize(const Gk_Span& target) {
  m_nested.reparametrize(target.uDomain());
  m_vKnots.reparametrize(target.vDomain());
}

void VELMBInterpNetWeightPoint3D::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Gk_BInterpNet :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << out.margin() << "Periodicity : " << static_cast<int>(m_vPeriodic) << out.endl() << m_vKnots;
  m_nested.dump(out);
}
