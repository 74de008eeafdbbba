#pragma once

#include <velm/spline/VELMBInterp.h>
#include <velm/spline/VELMBSplineNetDef.h>

/// The bicubic B-spline through a grid of weighted points: the interpolation of curves in two directions. The net has
/// one row for each slot of the u partition and one column for each slot of the v partition. North is the plus side
/// in u and east the plus side in v; where a tangent row meets a tangent column lies a twist.
///
/// Each step takes its direction as `inU`, and treats all lines across it alike, tangent lines included. The
/// directions may be estimated and fixed in either order.
///
/// The net is SHARED with the one given and between copies; use Copy() for an independent object.
class VELM_GEOMETRY_API VELMBInterpNetWeightPoint3D {
 public:
  VELMBInterpNetWeightPoint3D() = default;
  VELMBInterpNetWeightPoint3D(const Gk_Partition& uKnots, const Gk_Partition& vKnots,
                              const VELMPolynetWeightPoint3D& net, bool uPeriodic, bool vPeriodic)
      : VELMBInterpNetWeightPoint3D({uKnots, net, uPeriodic, false}, vPeriodic, vKnots) {}
  VELMBInterpNetWeightPoint3D(const VELMBInterpPolygonWeight3D& nested, bool vPeriodic, const Gk_Partition& vKnots)
      : m_nested(nested), m_vPeriodic(vPeriodic), m_vKnots(vKnots, vPeriodic) {}
  VELMBInterpNetWeightPoint3D(const VELMBInterpPolygonWeight3D& nested, bool vPeriodic,
                              const Gk_InterpPartition& vKnots)
      : m_nested(nested), m_vPeriodic(vPeriodic), m_vKnots(vKnots.Copy()) {}
  VELMBInterpNetWeightPoint3D(const Gk_InterpPartition& vKnots, const VELMBInterpPolygonWeight3D& nested,
                              bool vPeriodic)
      : VELMBInterpNetWeightPoint3D(nested, vPeriodic, vKnots) {}
  /// The values, with fixed tangents, that give `def` back. A definition that is not a well-formed bicubic with
  /// multiplicities up to 3 is reported and leaves the object empty.
  explicit VELMBInterpNetWeightPoint3D(const VELMBSplineNetDef3D& def);
  [[nodiscard]] VELMBInterpNetWeightPoint3D Copy() const { return {m_nested.Copy(), m_vPeriodic, m_vKnots}; }

  /// The u direction, whose values are the rows.
  const VELMBInterpPolygonWeight3D& nestedInterp() const { return m_nested; }
  /// Row i of the net, which it shares, as an interpolation along v.
  VELMBInterpWeightPoint3D vBInterp(int i) const { return {m_vKnots.Copy(), interpolationNet()[i], m_vPeriodic}; }
  const VELMPolygonNetWeight3D& interpolationNet() const { return m_nested.interpolationPoints(); }
  const Gk_InterpPartition& uKnots() const { return m_nested.knots(); }
  const Gk_InterpPartition& vKnots() const { return m_vKnots; }
  int uDegree() const { return uKnots().degree(); }
  int vDegree() const { return m_vKnots.degree(); }
  bool isUPeriodic() const { return m_nested.isPeriodic(); }
  bool isVPeriodic() const { return m_vPeriodic; }
  Gk_Span span() const { return {uKnots().domain(), m_vKnots.domain()}; }

  bool hasNorthTangent(int i) const { return uKnots().hasPlusTangent(i); }
  bool hasSouthTangent(int i) const { return uKnots().hasMinusTangent(i); }
  bool hasEastTangent(int j) const { return m_vKnots.hasPlusTangent(j); }
  bool hasWestTangent(int j) const { return m_vKnots.hasMinusTangent(j); }

  /// Grid point (i, j) and the slots around it, which must exist; that is not tested.
  VELMWeightPoint3D& iPoint(int i, int j) { return beside(i, j, 0, 0); }
  VELMWeightPoint3D& northTangent(int i, int j) { return beside(i, j, 1, 0); }
  VELMWeightPoint3D& southTangent(int i, int j) { return beside(i, j, -1, 0); }
  VELMWeightPoint3D& eastTangent(int i, int j) { return beside(i, j, 0, 1); }
  VELMWeightPoint3D& westTangent(int i, int j) { return beside(i, j, 0, -1); }
  VELMWeightPoint3D& northEastTangent(int i, int j) { return beside(i, j, 1, 1); }
  VELMWeightPoint3D& northWestTangent(int i, int j) { return beside(i, j, 1, -1); }
  VELMWeightPoint3D& southEastTangent(int i, int j) { return beside(i, j, -1, 1); }
  VELMWeightPoint3D& southWestTangent(int i, int j) { return beside(i, j, -1, -1); }

  void computePlusTangent(bool inU, int i);
  void computeMinusTangent(bool inU, int i);
  void computeBeginTangent(bool inU);
  void computeEndTangent(bool inU);
  void fixTangents(bool inU);
  void unFixTangents(bool inU);

  /// An independent definition, from fixed tangents. Ill-formed knots, or a net that does not match them, are reported
  /// and give an empty one.
  VELMBSplineNetDef3D bsplineNet() const;

  /// These keep the surface when its tangents are fixed. Derivatives are neither negated nor rescaled.
  void reverseU() { m_nested.reverse(); }
  void reverseV();
  /// The point at map(uv) becomes the former point at uv, unless the rows differ in length.
  void apply(const Gk_BiLinMap& map);
  void reparametrize(const Gk_Span& target);

  void dump(VELMStreamFormatter& out) const;

 private:
  VELMWeightPoint3D& beside(int i, int j, int north, int east) {
    return m_nested.interpolationPoints()[uKnots().slot(i) + north][m_vKnots.slot(j) + east];
  }
  template <class Step>
  void takeStep(bool inU, Step step);

  VELMBInterpPolygonWeight3D m_nested;
  bool m_vPeriodic = false;
  Gk_InterpPartition m_vKnots;
};
