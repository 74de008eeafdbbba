#pragma once

#include <velm/spline/VELMBSplineDefPolygon.h>
#include <velm/spline/gk_tridiagsys.h>

/// The parameters of a cubic interpolation, with the places ("slots") of its points and tangents and its system.
///
/// Point i lies at break i of the domain. A triple break has a tangent slot on either side of its point, except
/// outside the domain's ends. A double break has one: before its point, or after it once reverse() has been applied.
/// Multiplicities 3, 2, 1, 3, 3 thus put the points into slots 0, 3, 4, 6 and 9 of ten.
///
/// A partition that is not cubic, or has a multiplicity above 3, has no points and an empty system.
class VELM_GEOMETRY_API Gk_InterpPartition : public Gk_Partition {
 public:
  Gk_InterpPartition() : Gk_Partition(0) {}
  /// Takes a Copy() of the knots.
  Gk_InterpPartition(const Gk_Partition& knots, bool periodic);
  [[nodiscard]] Gk_InterpPartition Copy() const;

  int pointCount() const { return m_pointSlots.size(); }
  int slotCount() const { return m_system.nRow(); }
  /// The slot of point i, which must exist.
  int slot(int i) const { return m_pointSlots[i]; }
  /// 0 for a negative i.
  double paramValue(int i) const { return i < 0 ? 0 : brk(begin() + i); }
  bool hasPlusTangent(int i) const;
  bool hasMinusTangent(int i) const;
  const Gk_TriDiagSys& system() const { return m_system; }

  /// Reverses the breaks, the slots and the system together.
  void reverse();

 private:
  void computePointIndices();

  VELMDynamicArray<int> m_pointSlots;
  Gk_TriDiagSys m_system;
};

class VELMBInterpWeightPoint2D;
class VELMBInterpWeightPoint3D;
class VELMBInterpPolygonWeight3D;

namespace velm::detail {

/// The cubic B-spline through values at the breaks of a partition; the values are weighted points, taken as
/// stored, or whole rows of them. They lie in one sequence with their tangents, as Gk_InterpPartition lays it out:
///
///     VELMBInterpWeightPoint3D interp(knots, slots, /*periodic=*/false, /*multiply=*/false);
///     interp.computeBeginTangent();  // or fill in plusTangent(0)
///     interp.computeEndTangent();
///     interp.fixTangents();
///     const VELMBSplineDef3D curve = interp.bspline();
///
/// A tangent slot holds a derivative until fixTangents() and a Bezier control point after it. A step that asks for a
/// slot which does not exist, or whose values do not match the knots, is reported and does nothing.
///
/// A closed curve is interpolated over a clamped partition, with equal values at both ends. An unclamped partition,
/// periodic or not, has further slots for the control points beyond its ends; only a definition can fill those.
///
/// The values are SHARED with the sequence given and between copies; use Copy() for an independent object.
template <int Dim, bool OfRows>
class VELM_GEOMETRY_API BInterp {
 public:
  using Self = std::conditional_t<OfRows, VELMBInterpPolygonWeight3D,
                                  ByDimension<Dim, VELMBInterpWeightPoint2D, VELMBInterpWeightPoint3D>>;
  using Def = std::conditional_t<OfRows, VELMBSplineDefPolygon3D, BSplineDefOf<Dim>>;
  using Values = std::conditional_t<OfRows, VELMPolygonNetWeight3D, WeightPolygonOf<Dim>>;
  using Entry = typename Values::Entry;

  BInterp() = default;
  /// With `multiply`, `values` are control points: they stay as they are, and the object holds what gives them back.
  BInterp(const Gk_Partition& knots, const Values& values, bool periodic, bool multiply);
  /// Shares the knots too.
  BInterp(const Gk_InterpPartition& knots, const Values& values, bool periodic)
      : m_knots(knots), m_values(values), m_periodic(periodic) {}
  /// The values, with fixed tangents, that give `def` back. A definition that is not a well-formed cubic with
  /// multiplicities up to 3 is reported and leaves the object empty.
  explicit BInterp(const Def& def);
  [[nodiscard]] Self Copy() const;

  const Gk_InterpPartition& knots() const { return m_knots; }
  const Values& interpolationPoints() const { return m_values; }
  Values& interpolationPoints() { return m_values; }
  bool isPeriodic() const { return m_periodic; }
  Gk_Domain domain() const { return m_knots.domain(); }
  double paramValue(int i) const { return m_knots.paramValue(i); }
  bool hasPlusTangent(int i) const { return m_knots.hasPlusTangent(i); }
  bool hasMinusTangent(int i) const { return m_knots.hasMinusTangent(i); }

  /// The slot must exist; that is not tested.
  const Entry& iPoint(int i) const { return m_values[m_knots.slot(i)]; }
  Entry& iPoint(int i) { return m_values[m_knots.slot(i)]; }
  Entry& plusTangent(int i) { return m_values[m_knots.slot(i) + 1]; }
  Entry& minusTangent(int i) { return m_values[m_knots.slot(i) - 1]; }

  /// The derivative of the parabola through point i and the next two points on that side, or of the chord when there
  /// is only one.
  void computePlusTangent(int i) { estimateTangent(i, kPlus); }
  void computeMinusTangent(int i) { estimateTangent(i, kMinus); }
  void computeBeginTangent() { computePlusTangent(0); }
  void computeEndTangent() { computeMinusTangent(m_knots.pointCount() - 1); }
  void fixTangents();
  void unFixTangents();

  /// An independent definition, from fixed tangents. Ill-formed knots, or values that do not match them, are reported
  /// and give an empty one.
  Def bspline() const;

  /// Slot by slot, so both objects must be laid out alike.
  Self& operator+=(const BInterp& other);
  Self& operator-=(const BInterp& other);
  Self& operator*=(double factor);
  Self& operator/=(double divisor);

  /// These keep the curve when its tangents are fixed. Derivatives are neither negated nor rescaled.
  void reverse();
  void apply(Gk_LinMap map);
  void reparametrize(const Gk_Domain& target) { m_knots.reparametrize(target); }

  void dump(VELMStreamFormatter& out) const;

 private:
  // The sides of a point, as the step to its tangent slot and to its neighbour.
  static constexpr int kMinus = -1;
  static constexpr int kPlus = 1;

  bool hasTangent(int i, int side) const { return side == kPlus ? hasPlusTangent(i) : hasMinusTangent(i); }
  bool fillsTheSlots() const { return m_values.size() == m_knots.slotCount(); }
  void estimateTangent(int i, int side);
  template <class Edit>
  void editTangents(Edit edit);

  Gk_InterpPartition m_knots;
  Values m_values;
  bool m_periodic = false;
};

}  // namespace velm::detail

class VELMBInterpWeightPoint2D : public velm::detail::BInterp<2, false> {
 public:
  using BInterp::BInterp;
};

class VELMBInterpWeightPoint3D : public velm::detail::BInterp<3, false> {
 public:
  using BInterp::BInterp;
};

/// Interpolates the rows of a net, which must be equally long.
class VELMBInterpPolygonWeight3D : public velm::detail::BInterp<3, true> {
 public:
  using BInterp::BInterp;
};
