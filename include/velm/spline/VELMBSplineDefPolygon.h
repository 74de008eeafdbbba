#pragma once

#include <velm/spline/VELMBSplineDef.h>
#include <velm/spline/VELMPolygonNet.h>

/// A B-spline whose control entries are the rows of a net: the u direction of a surface, seen as one spline.
///
/// The constructors test nothing. Copies SHARE their knots and rows; use Copy() for an independent definition.
class VELM_GEOMETRY_API VELMBSplineDefPolygon3D : public VELMBSplineDef {
 public:
  VELMBSplineDefPolygon3D() = default;
  /// Shares the storage of both arguments.
  VELMBSplineDefPolygon3D(const Gk_Partition& knots, const VELMPolygonNetWeight3D& net, bool periodic)
      : VELMBSplineDef(knots, periodic), m_net(net) {}
  [[nodiscard]] VELMBSplineDefPolygon3D Copy() const { return {knots().Copy(), m_net.Copy(), isPeriodic()}; }

  const VELMPolygonNetWeight3D& controlPoints() const { return m_net; }
  VELMPolygonNetWeight3D& controlPoints() { return m_net; }
  /// Row i.
  const VELMPolygonWeight3D& controlPoint(int i) const { return m_net[i]; }
  VELMPolygonWeight3D& controlPoint(int i) { return m_net[i]; }
  /// Whether the weights vary from row to row.
  bool isRational() const;
  /// Whether the definition can be edited: its rows are equally long, and see Gk_Partition::isWellFormed().
  bool isWellFormed() const { return knots().isWellFormed(m_net.size()) && m_net.isRectangular(); }

  void Transform(const VELMMorph3D& morph, bool asDirections) { m_net.Transform(morph, asDirections); }
  /// Reverses the order of the rows, not the rows themselves.
  void reverse() override;
  void dump(VELMStreamFormatter& out) const override;

 private:
  VELMPolygonNetWeight3D m_net;
};
