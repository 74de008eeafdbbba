#pragma once

#include <velm/curve/VELMBaseCurve.h>

namespace velm::detail {

/// A root point and a direction, which keeps the length that it was given.
template <int Dim>
class VELM_GEOMETRY_API LineDef {
 public:
  using Point = PointOf<Dim>;

  LineDef() = default;
  LineDef(const Point& root, const Point& direction) : m_root(root), m_direction(direction) {}

  const Point& rootPoint() const { return m_root; }
  const Point& direction() const { return m_direction; }
  void apply(const VELMMorph<Dim>& morph);
  void dump(VELMStreamFormatter& out) const;

 private:
  Point m_root;
  Point m_direction;
};

}  // namespace velm::detail

class VELMLineDef2D : public velm::detail::LineDef<2> {
 public:
  using LineDef::LineDef;
};

class VELM_GEOMETRY_API VELMLineDef3D : public velm::detail::LineDef<3> {
 public:
  using LineDef::LineDef;

  /// Where two lines cross when seen along `normal`, halfway between them if they pass each other. Lines that look
  /// parallel give the point halfway between their roots.
  static VELMPoint3D intersectPlanarLines(const VELMPoint3D& normal, const VELMLineDef3D& first,
                                          const VELMLineDef3D& second);
};

namespace velm::detail {

template <int Dim>
using LineDefOf = ByDimension<Dim, VELMLineDef2D, VELMLineDef3D>;
template <int Dim>
using LineOf = ByDimension<Dim, VELMLine2D, VELMLine3D>;

/// An unbounded straight line. In 3D the parameter is the distance from the root; in 2D it counts multiples of the
/// direction. A line without a direction stays at its root, and everything inverts to 0.
template <int Dim>
class VELM_GEOMETRY_API LineCurve : public BaseCurveOf<Dim> {
 public:
  using Point = PointOf<Dim>;

  LineCurve() = default;
  LineCurve(const Point& root, const Point& direction) : LineCurve(LineDefOf<Dim>(root, direction)) {}
  explicit LineCurve(const LineDefOf<Dim>& def) : m_def(def) { prepare(); }

  /// The knots of degree 1 at both ends of `range`.
  static Gk_Partition partition(const Gk_Domain& range);

  VELMHandle<BaseCurveOf<Dim>> clone() const override;
  Point eval(double t, CurveDerivativesOf<Dim>* derivatives) const override;
  double invert(const Point& point, CurveDerivativesOf<Dim>* derivatives) const override;
  double length(const Gk_Domain& range) const override;
  void apply(const VELMMorph<Dim>& morph) override {
    m_def.apply(morph);
    prepare();
  }
  /// Unlike other curves, a line EXTENDS the box.
  VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox<Dim>& box) const override;
  using BaseCurveOf<Dim>::bspline;
  /// Exact, of degree 1 and with the line's own parameter.
  BSplineDefOf<Dim> bspline(const Gk_Domain& range, double tolerance, double* error) const override;
  void traverse(CurveCallbackOf<Dim>* visitor) const override;
  /// Snaps points onto the line and vectors to its direction. The line must outlive it.
  ByDimension<Dim, VELMSnapper2D, VELMSnapper3D>* getSnapper() const override;
  void dump(VELMStreamFormatter& out) const override { m_def.dump(out); }
  const LineDefOf<Dim>& definition() const { return m_def; }
  /// The motion for a unit step of the parameter: in 3D the direction made a unit vector, in 2D the direction.
  const Point& velocity() const { return m_velocity; }

 private:
  /// Works out what every evaluation and inversion needs, whenever the definition is set.
  void prepare();

  LineDefOf<Dim> m_def;
  Point m_velocity;              ///< the motion for a unit step of the parameter
  double m_perSquaredSpeed = 0;  ///< 1 over its squared length, or 0 when it has none
};

}  // namespace velm::detail

class VELMLine2D : public velm::detail::LineCurve<2> {
 public:
  using LineCurve::LineCurve;
};

class VELM_GEOMETRY_API VELMLine3D : public velm::detail::LineCurve<3> {
 public:
  using LineCurve::LineCurve;

  VELMCurveType::Enum GetVELMCurveType() const override { return VELMCurveType::Line; }
  /// The length of the direction, so that a wrapper's parameter counts multiples of it.
  bool GetParamScale(double& scale) const override;
};
