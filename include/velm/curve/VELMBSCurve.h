#pragma once

#include <velm/curve/VELMBaseCurve.h>

namespace velm::detail {

template <int Dim>
using BSCurveOf = ByDimension<Dim, VELMBSCurve2D, VELMBSCurve3D>;

/// A B-spline curve, whose parameter is that of its knots. It owns its definition: what goes in and what comes out are
/// independent copies, and only visitors see the definition itself.
///
/// Outside its domain a periodic curve repeats, and any other is extrapolated. A curve of degree 0, such as the default
/// one, reports and stays at the origin; other data that cannot be evaluated throws Gk_Exception.
template <int Dim>
class VELM_GEOMETRY_API BSCurve : public BaseCurveOf<Dim> {
 public:
  using Point = PointOf<Dim>;
  using Derivatives = CurveDerivativesOf<Dim>;

  BSCurve() = default;
  explicit BSCurve(const BSplineDefOf<Dim>& def) : m_def(def.Copy()) {}
  BSCurve(const BSCurve& other) : BSCurve(other.m_def) {}
  BSCurve& operator=(const BSCurve&) = delete;

  /// A copy of ALL the knots.
  Gk_Partition partition(const Gk_Domain& /*range*/) const { return m_def.knots().Copy(); }
  /// Cuts the curve down to its piece over `range`, by the rules of BSplineSplitUtil::subset().
  void subset(const Gk_Domain& range);

  VELMHandle<BaseCurveOf<Dim>> clone() const override;
  /// In 3D a record of a single entry is left alone.
  Point eval(double t, Derivatives* derivatives) const override;
  /// The parameter of the nearest point of the whole curve, which lies in the domain. Only where that is an end of an
  /// open curve and `point` lies beyond it may the result be a nearer foot on the extrapolated curve. The record comes
  /// back with three entries. A point, control point or weight that is not a number gives NaN, and a record of NaN.
  double invert(const Point& point, Derivatives* derivatives) const override;
  /// Moves the control points around t; a periodic curve stays closed. Refuses, changing nothing, a point farther
  /// than a tenth of the curve's size or than 0.1, and one whose distance, times the curve's weight at t, exceeds 0.1.
  /// The size is the diagonal of the box of the curve's points over its domain, sampled on every span, not of its
  /// control points, whose box may be far larger.
  bool snapToPoint(const Point& point, double t) override;
  /// A ROUGH ESTIMATE: the two chords from the middle of the range to its ends.
  double length(const Gk_Domain& range) const override;
  Gk_Domain principalRange() const override { return m_def.domain(); }
  void apply(const VELMMorph<Dim>& morph) override { m_def.apply(morph); }
  /// The box of all control points, whatever the range.
  VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox<Dim>& box) const override;
  using BaseCurveOf<Dim>::bspline;
  /// The whole definition, whatever the range.
  BSplineDefOf<Dim> bspline(const Gk_Domain& range, double tolerance, double* error) const override;
  Gk_Domain getDomain() const override { return m_def.domain(); }
  void traverse(CurveCallbackOf<Dim>* visitor) const override;
  /// One that snaps nothing.
  ByDimension<Dim, VELMSnapper2D, VELMSnapper3D>* getSnapper() const override;
  void dump(VELMStreamFormatter& out) const override { m_def.dump(out); }

 protected:
  BSCurveDefOf<Dim> m_def;

 private:
  bool checkDegree() const;
  double principalParam(double t) const { return m_def.isPeriodic() ? m_def.domain().principalParam(t) : t; }
};

}  // namespace velm::detail

class VELMBSCurve2D : public velm::detail::BSCurve<2> {
 public:
  using BSCurve::BSCurve;

  /// The point at map(t) becomes the former point at t.
  void Apply(const Gk_LinMap& map) { m_def.apply(map); }
};

class VELMBSCurve3D : public velm::detail::BSCurve<3> {
 public:
  using BSCurve::BSCurve;

  VELMCurveType::Enum GetVELMCurveType() const override { return VELMCurveType::BSpline; }
  bool GetParamScale(double& /*scale*/) const override { return false; }
};
