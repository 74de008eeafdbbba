#pragma once

#include <velm/base/VELMMatrix.h>
#include <velm/spline/VELMBSplineDefPolygon.h>
#include <velm/spline/gk_span.h>

/// A B-spline surface definition. Row i of its net holds the control points of u index i, in the order of v. They are
/// stored and evaluated HOMOGENEOUS: `eval(uv).GetCoords()` is the Cartesian point.
///
/// The constructors test nothing. Evaluating a definition that is empty, whose net does not match its knots, or whose
/// rows around the parameter differ in length from the first, throws Gk_Exception "Bad data". Evaluation extrapolates
/// outside the span, also in a periodic direction, but for a parameter beyond an end by no more than the knot
/// tolerance, which is evaluated at that end.
///
/// Copies SHARE their knots and control points; use Copy() for an independent definition. The two directions never
/// share their knots with each other.
class VELM_GEOMETRY_API VELMBSplineNetDef3D : public VELMBSplineDefPolygon3D {
 public:
  /// Which ends of a direction are a single point; the first two values are bits. The poles of u are rows, those of v
  /// columns. A direction that is not clamped at both ends has none.
  enum Pole : int { NoPole = 0, PoleAtStart = 1, PoleAtEnd = 2, PolesAtBothEnds = 3, PolesNotComputed = 4 };

  VELMBSplineNetDef3D() = default;
  /// Shares the storage of the arguments, except the net with `collapse`. It finds the poles itself, as setPoles()
  /// does within `Gk_Def::FuzzPos`: the given ones hold only when a degree is 0.
  VELMBSplineNetDef3D(const Gk_Partition& uKnots, const Gk_Partition& vKnots, const VELMPolynetWeightPoint3D& net,
                      bool uPeriodic, bool vPeriodic, Pole uPole, Pole vPole, bool collapse);
  /// From interleaved CARTESIAN coordinates, row after row, and breaks in Gk_Partition's convention. Null weights are
  /// all 1.
  VELMBSplineNetDef3D(int uDegree, int vDegree, int uCount, int vCount, const double* coords, const double* weights,
                      int uBreakCount, const double* uBreaks, const int* uMults, int vBreakCount, const double* vBreaks,
                      const int* vMults, bool uPeriodic, bool vPeriodic, bool collapse);
  /// Shares the storage of the arguments, and finds the poles.
  VELMBSplineNetDef3D(const VELMBSplineDefPolygon3D& uDef, bool vPeriodic, const Gk_Partition& vKnots);
  /// The poles of the copy are found anew.
  [[nodiscard]] VELMBSplineNetDef3D Copy() const;

  int uSize() const { return controlNet().size(); }
  int vSize() const { return controlNet().columns(); }
  const VELMPolygonNetWeight3D& controlNet() const { return controlPoints(); }
  VELMPolygonNetWeight3D& controlNet() { return controlPoints(); }
  using VELMBSplineDefPolygon3D::controlPoint;
  const VELMWeightPoint3D& controlPoint(int i, int j) const { return controlNet()[i][j]; }
  VELMWeightPoint3D& controlPoint(int i, int j) { return controlNet()[i][j]; }

  const Gk_Partition& uKnots() const { return knots(); }
  Gk_Partition& uKnots() { return knots(); }
  const Gk_Partition& vKnots() const { return m_vKnots; }
  Gk_Partition& vKnots() { return m_vKnots; }
  int uDegree() const { return degree(); }
  int vDegree() const { return m_vKnots.degree(); }
  bool isUPeriodic() const { return isPeriodic(); }
  bool isVPeriodic() const { return m_vPeriodic; }
  bool isUClampedEnds() const { return isClampedEnds(); }
  bool isVClampedEnds() const { return m_vKnots.isClamped(true) && m_vKnots.isClamped(false); }
  /// Whether the weights change along that direction. Equal weights other than 1 are rational in neither.
  bool isURational() const { return isRational(); }
  bool isVRational() const;
  Gk_Span span() const { return {domain(), m_vKnots.domain()}; }
  /// Whether the definition can be edited: a rectangular net that passes Gk_Partition::isWellFormed() both ways.
  bool isWellFormed() const { return VELMBSplineDefPolygon3D::isWellFormed() && m_vKnots.isWellFormed(vSize()); }

  Pole uPole() const { return m_uPole; }
  Pole vPole() const { return m_vPole; }
  /// Finds the poles: the border lines whose steps, squared, add up to no more than `tol` squared. With `collapse`
  /// each is made exactly one point. A net without points or with rows of unequal length has none.
  void setPoles(bool collapse, double tol);

  VELMWeightPoint3D eval(const VELMPoint2D& uv) const;
  /// Element (k, l) is the derivative of order k in u and l in v, for k + l up to n; the others are zero. An interval
  /// of no length throws Gk_Exception "Bad data".
  VELMMatrixOfVELMWeightPoint3D evalDeriv(const VELMPoint2D& uv, int n) const;

  /// Moves the point at uv by `shift`, with the least movement of the control points. The points that repeat across a
  /// periodic seam move as one, so a periodic definition stays closed.
  void adjustError(const VELMPoint2D& uv, const VELMWeightPoint3D& shift);
  void morph(const VELMMorph3D& morph, bool asDirections) { Transform(morph, asDirections); }
  /// The parameter changes its sign, and the poles of that direction their ends. reverse() is reverseU().
  void reverseU() { reverse(); }
  void reverseV();
  void reverse() override;
  /// An independent definition with u and v exchanged. It has no points if the rows differ in length.
  [[nodiscard]] VELMBSplineNetDef3D transpose() const;
  /// The point at map(uv) becomes the former point at uv, unless the rows differ in length. The result shares this
  /// definition's storage.
  VELMBSplineNetDef3D apply(const Gk_BiLinMap& map);
  void dump(VELMStreamFormatter& out) const override;

 private:
  bool m_vPeriodic = false;
  Gk_Partition m_vKnots;
  Pole m_uPole = PolesNotComputed;
  Pole m_vPole = PolesNotComputed;
};
