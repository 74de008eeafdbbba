/*
 * Turns a cubic B-spline into values at its breaks, with tangents beside repeated breaks, and
 * back. Gk_InterpPartition assigns the slots and holds the tridiagonal system; BInterp multiplies
 * control points by that system on the way in, and bspline() solves it on the way out.
 * estimateTangent() writes derivatives, which fixTangents() has to turn into positions before
 * bspline() solves.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/VELMBInterp.h>

#include "spline/control_entry.h"

namespace {

constexpr const char* kSource = "VELMBInterp";
constexpr int kCubic = 3;

bool canInterpolateOver(const Gk_Partition& knots) {
  return knots.degree() == kCubic && knots.HasValidKnotMultiplicities();
}

// Each copy of a break has one slot, whose index is one below its knot index.
int lastSlotOfBreak(const Gk_Partition& knots, int b) { return knots.knotIndex(b) - 1; }

}  // namespace

// Knots that cannot be interpolated over leave the system and the slot list unfilled; the net
// constructor detects this by a point count of zero.
Gk_InterpPartition::Gk_InterpPartition(const Gk_Partition& knots, bool periodic) : Gk_Partition(knots.Copy()) {
  if (!canInterpolateOver(knots)) return;
  m_system = Gk_TriDiagSys(knots, periodic);
  computePointIndices();
}

Gk_InterpPartition Gk_InterpPartition::Copy() const {
  Gk_InterpPartition copy;
  copy.Gk_Partition::operator=(Gk_Partition::Copy());
  copy.m_pointSlots = m_pointSlots.Copy();
  copy.m_system = m_system.Copy();
  return copy;
}

// One copy of a break holds just the point, two hold the minus tangent and then the point, three
// hold minus tangent, point and plus tangent. The first and last break lack the tangent that would
// look out of the domain.
void Gk_InterpPartition::computePointIndices() {
  for (int b = begin(), last = end(); b <= last; ++b)
    m_pointSlots.add(lastSlotOfBreak(*this, b) - (mltp(b) == kCubic ? 1 : 0));
}

bool Gk_InterpPartition::hasPlusTangent(int i) const {
  return i >= 0 && i < pointCount() - 1 && slot(i) < lastSlotOfBreak(*this, begin() + i);
}

bool Gk_InterpPartition::hasMinusTangent(int i) const {
  return i > 0 && i < pointCount() && slot(i) - 1 > lastSlotOfBreak(*this, begin() + i - 1);
}

// The slots are mirrored, not computed anew: of 8 slots, point slot 2 becomes 5. A double break
// then has its point in the first copy and a plus tangent, a layout computePointIndices() does not
// produce.
void Gk_InterpPartition::reverse() {
  Gk_Partition::reverse();
  m_system.reverse();
  std::ranges::reverse(m_pointSlots);
  for (int& pointSlot : m_pointSlots) pointSlot = slotCount() - 1 - pointSlot;
}

namespace velm::detail {

// The initialiser of m_values reads the system inside m_knots, so m_knots has to be declared
// first. With multiply false, the values are taken as interpolation values already.
template <int Dim, bool OfRows>
BInterp<Dim, OfRows>::BInterp(const Gk_Partition& knots, const Values& values, bool periodic, bool multiply)
    : m_knots(knots, periodic),
      m_values(multiply ? Gk_TriDiagSys::multiply(m_knots.system(), values, periodic) : values),
      m_periodic(periodic) {}

template <int Dim, bool OfRows>
BInterp<Dim, OfRows>::BInterp(const Def& def) {
  if (VELM_CHECK(canInterpolateOver(def.knots()) && def.isWellFormed(), kSource,
                 "interpolation needs a well-formed cubic B-spline with no knot of more than three copies"))
    *this = BInterp(def.knots(), def.controlPoints(), def.isPeriodic(), true);
}

template <int Dim, bool OfRows>
auto BInterp<Dim, OfRows>::Copy() const -> Self {
  return {m_knots.Copy(), m_values.Copy(), m_periodic};
}

template <int Dim, bool OfRows>
void BInterp<Dim, OfRows>::estimateTangent(int i, int side) {
  if (!VELM_CHECK(hasTangent(i, side) && fillsTheSlots(), kSource,
                  "a tangent can be estimated only at a point that has one on that side, with a value in every slot"))
    return;
  const auto chordSlope = [&](int from) {
    Entry slope = combination(1, iPoint(from + side), -1, iPoint(from));
    scaleEntry(slope, 1 / (paramValue(from + side) - paramValue(from)));
    return slope;
  };
  Entry tangent = chordSlope(i);
  // Corrects the chord slope to the slope of the parabola through three points. Values 0, 1, 4 at
  // parameters 0, 1, 2 have slopes 1 and 3 and a ratio of -0.5, so the tangent at 0 is 1 - 0.5 * 2
  // = 0. Without a third point the chord slope stands.
  if (const int next = i + side, third = next + side; third >= 0 && third < m_knots.pointCount())
    moveTowards(tangent, chordSlope(next), (paramValue(i) - paramValue(next)) / (paramValue(third) - paramValue(i)));
  m_values[m_knots.slot(i) + side] = tangent;
}

// Calls edit(tangent slot, its point, a third of the signed parameter step to the neighbour on that side).
template <int Dim, bool OfRows>
template <class Edit>
void BInterp<Dim, OfRows>::editTangents(Edit edit) {
  if (!VELM_CHECK(fillsTheSlots(), kSource, "the interpolation needs one value for each slot of its knots")) return;
  for (int i = 0; i < m_knots.pointCount(); ++i)
    for (const int side : {kMinus, kPlus})
      if (hasTangent(i, side))
        edit(m_values[m_knots.slot(i) + side], iPoint(i), (paramValue(i + side) - paramValue(i)) / kCubic);
}

template <int Dim, bool OfRows>
void BInterp<Dim, OfRows>::fixTangents() {
  // The step is negative on the minus side: point 2, tangent 6 and a span of 1.5 give step -0.5
  // and position 2 - 3 = -1.
  editTangents([](Entry& tangent, const Entry& point, double step) {
    scaleEntry(tangent, step);
    addScaled(tangent, 1, point);
  });
}

template <int Dim, bool OfRows>
void BInterp<Dim, OfRows>::unFixTangents() {
  // Undoes fixTangents() in the opposite order: (-1 - 2) / -0.5 = 6 in the same example.
  editTangents([](Entry& tangent, const Entry& point, double step) {
    addScaled(tangent, -1, point);
    scaleEntry(tangent, 1 / step);
  });
}

template <int Dim, bool OfRows>
auto BInterp<Dim, OfRows>::bspline() const -> Def {
  if (!VELM_CHECK(fillsTheSlots() && Def(m_knots, m_values, m_periodic).isWellFormed(), kSource,
                  "the interpolation needs well-formed knots and one value for each of their slots"))
    return {};
  return {m_knots.Gk_Partition::Copy(), Gk_TriDiagSys::solve(m_knots.system(), m_values, m_periodic), m_periodic};
}

// The knots of `other` are not compared: the result stands for the sum of two curves only if both
// share knots and periodicity.
template <int Dim, bool OfRows>
auto BInterp<Dim, OfRows>::operator+=(const BInterp& other) -> Self& {
  m_values += other.m_values;
  return static_cast<Self&>(*this);
}

template <int Dim, bool OfRows>
auto BInterp<Dim, OfRows>::operator-=(const BInterp& other) -> Self& {
  m_values -= other.m_values;
  return static_cast<Self&>(*this);
}

template <int Dim, bool OfRows>
auto BInterp<Dim, OfRows>::operator*=(double factor) -> Self& {
  m_values *= factor;
  return static_cast<Self&>(*this);
}

template <int Dim, bool OfRows>
auto BInterp<Dim, OfRows>::operator/=(double divisor) -> Self& {
  m_values /= divisor;
  return static_cast<Self&>(*this);
}

// The values only change places, which suits fixed tangents; a derivative would also have to
// change sign.
template <int Dim, bool OfRows>
void BInterp<Dim, OfRows>::reverse() {
  m_values.reverse();
  m_knots.reverse();
}

template <int Dim, bool OfRows>
void BInterp<Dim, OfRows>::apply(Gk_LinMap map) {
  if (map.isReversing()) {
    map.negate();
    reverse();
  }
  m_knots.apply(map);
}

template <int Dim, bool OfRows>
void BInterp<Dim, OfRows>::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "Gk_BInterp :" << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  out << m_knots << m_values;
}

template class BInterp<2, false>;
template class BInterp<3, false>;
template class BInterp<3, true>;

}  // namespace velm::detail
