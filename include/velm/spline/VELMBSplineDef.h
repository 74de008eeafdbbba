#pragma once

#include <velm/spline/VELMPolygon.h>
#include <velm/spline/gk_partition.h>

namespace velm::detail {
struct Insertion;
}

/// What the definitions of all B-spline curves have: a knot partition and a periodic flag.
///
/// A periodic definition describes one period over its domain. It is either clamped, with its first and last control
/// points equal, or unclamped, with its last `degree()` control points repeating the first ones.
///
/// Copies SHARE their knots and control points; use Copy() for an independent definition.
class VELM_GEOMETRY_API VELMBSplineDef {
 public:
  VELMBSplineDef() = default;
  VELMBSplineDef(const Gk_Partition& knots, bool periodic) : m_knots(knots), m_periodic(periodic) {}

  int degree() const { return m_knots.degree(); }
  const Gk_Partition& knots() const { return m_knots; }
  Gk_Partition& knots() { return m_knots; }
  bool isPeriodic() const { return m_periodic; }
  void setPeriodicFlag(bool periodic) { m_periodic = periodic; }
  Gk_Domain domain() const { return m_knots.domain(); }
  bool isClampedEnds() const { return m_knots.isClamped(true) && m_knots.isClamped(false); }

  void reparametrize(const Gk_Domain& target) { m_knots.reparametrize(target); }
  /// The point at map(t) becomes the former point at t. A decreasing map reverses the control points.
  void apply(Gk_LinMap map);

  // The knot operations keep the shape and the domain. They act on VELMBSpline2D and VELMBSpline3D only: any other
  // definition gives the same answers and stays as it is. They refuse a definition that is not well formed, and build
  // new storage, so a copy that shared the old one is left alone. No multiplicity is raised above the degree.
  //
  // An insertion answers true exactly when it adds a knot. One that answers false leaves the definition exactly as it
  // was, and none moves an end of the domain.

  /// Raises break i to that multiplicity. False when it lies outside the domain or needs no raising.
  bool addKnot(int i, int multiplicity);
  /// Makes t a knot of that multiplicity. A break within the knot tolerance MOVES onto t, unless it is an end of the
  /// domain, which t then takes. False when t lies outside the domain, the multiplicity is below 1 or no knot is added.
  bool insertKnot(double t, int multiplicity);
  /// insertKnot() for every break of `refinement`, in one sweep: true when that adds a knot, and for a refinement
  /// without breaks. Refused when the first break of `refinement` lies before this domain and its last one does not
  /// lie beyond it; its degree plays no part.
  bool refineKnotVector(const Gk_Partition& refinement);
  /// insertKnot() on a closed curve: t gets its knot in every period, and the definition is periodic from then on. A
  /// definition not flagged periodic must end where it starts, within Gk_Def::FuzzPos; an open curve is refused.
  bool insertPeriodicKnots(double t, int multiplicity);
  /// Raises the degree by n, and clamps both ends. False for an n below 1 or a new degree above 256.
  bool degreeElevate(int n);
  /// The control points, and in `knots` the knots, of the open curve that runs once around from t. This definition gets
  /// a knot of full multiplicity there. The caller deletes the polygon; null unless the definition is periodic.
  [[nodiscard]] VELMPolygon* SplitOpenPolygon(double t, Gk_Partition& knots);

  /// The point at -t becomes the former point at t.
  virtual void reverse() { m_knots.reverse(); }
  /// To and from the wrapped form of a closed curve; only the editable splines provide them.
  virtual void makePeriodic() {}
  virtual void makeOpen(double /*t0*/, double /*t1*/) {}
  virtual void dump(VELMStreamFormatter& out) const;

 private:
  // How the knot algorithms reach the control points. Only the editable splines provide them.
  virtual VELMPolygon* GetHelperPolygon(int /*n*/) const { return nullptr; }
  virtual VELMPolygon* GetControlPolygonCopy() const { return nullptr; }
  virtual void SetControlPolygon(const VELMPolygon* /*polygon*/) {}
  virtual const VELMPoint& GetPoint(int i) const;
  virtual void SetPoint(int /*i*/, const VELMPoint& /*point*/) {}
  virtual void InsertPoint(int /*i*/, const VELMPoint& /*point*/) {}
  virtual void ReleasePolygon(VELMPolygon* /*polygon*/) const {}

 public:
  virtual ~VELMBSplineDef() = default;

 private:
  template <class Edit>
  bool editSpline(Edit edit);
  bool carryOut(const velm::detail::Insertion& insertion);

  Gk_Partition m_knots;
  bool m_periodic = false;
};

class VELMBSplineDef2D;
class VELMBSplineDef3D;
class VELMBSCurveDef2D;
class VELMBSCurveDef3D;

namespace velm::detail {

template <int Dim>
using BSplineDefOf = ByDimension<Dim, VELMBSplineDef2D, VELMBSplineDef3D>;
template <int Dim>
using BSCurveDefOf = ByDimension<Dim, VELMBSCurveDef2D, VELMBSCurveDef3D>;

/// A B-spline curve definition with its control points, which are stored and evaluated HOMOGENEOUS: with the weight
/// multiplied in. `eval(t).GetCoords()` is the Cartesian point.
///
/// The constructors test nothing. Evaluating a definition that is empty, or whose points do not match its knots,
/// throws Gk_Exception "Bad data". Evaluation extrapolates outside the domain, also on a periodic definition, but for a
/// parameter beyond an end by no more than the knot tolerance, which is evaluated at that end.
template <int Dim>
class VELM_GEOMETRY_API BSplineDef : public VELMBSplineDef {
 public:
  using WeightPoint = WeightPointOf<Dim>;
  using WeightPolygon = WeightPolygonOf<Dim>;

  BSplineDef() = default;
  /// Shares the storage of both arguments.
  BSplineDef(const Gk_Partition& knots, const WeightPolygon& points, bool periodic)
      : VELMBSplineDef(knots, periodic), m_points(points) {}
  /// From interleaved CARTESIAN coordinates and breaks in Gk_Partition's convention. Null weights are all 1.
  BSplineDef(int degree, int nPts, const double* coords, int nBreaks, const double* breakValues, const int* mults,
             const double* weights, bool periodic);
  [[nodiscard]] BSplineDefOf<Dim> Copy() const;

  const WeightPolygon& controlPoints() const { return m_points; }
  WeightPolygon& controlPoints() { return m_points; }
  const WeightPoint& controlPoint(int i) const { return m_points[i]; }
  WeightPoint& controlPoint(int i) { return m_points[i]; }
  /// In 3D whether some weight is not 1, in 2D whether the weights differ; true without points.
  bool isRational() const;
  /// Whether the definition can be edited; see Gk_Partition::isWellFormed().
  bool isWellFormed() const { return knots().isWellFormed(m_points.size()); }

  WeightPoint eval(double t) const;
  /// The point and its first n derivatives. An interval of no length throws Gk_Exception "Bad data".
  VELMDynamicArray<WeightPoint> evalDeriv(double t, int n) const;

  /// Moves the point at t by `shift`, with the least movement of the control points. The points that repeat across a
  /// periodic seam move as one, so a periodic definition stays closed.
  void adjustError(double t, const WeightPoint& shift);
  void Transform(const VELMMorph<Dim>& morph, bool asDirections) { m_points.Transform(morph, asDirections); }
  void reverse() override;
  void dump(VELMStreamFormatter& out) const override;

 private:
  WeightPolygon m_points;
};

/// A definition as a B-spline curve hands it to its visitors.
template <class Def>
class BSCurveDef : public Def {
 public:
  BSCurveDef() = default;
  /// Shares the storage of `def`.
  explicit BSCurveDef(const Def& def) : Def(def) {}

  const Def& getData() const { return *this; }
  using Def::apply;
  void apply(const VELMMorph<Def::WeightPoint::kDim>& morph) { this->Transform(morph, false); }
};

}  // namespace velm::detail

class VELMBSplineDef2D : public velm::detail::BSplineDef<2> {
 public:
  using BSplineDef::BSplineDef;
};

class VELM_GEOMETRY_API VELMBSplineDef3D : public velm::detail::BSplineDef<3> {
 public:
  using BSplineDef::BSplineDef;
  VELMBSplineDef3D() = default;
  /// From Cartesian coordinates and the usual FULL knot vector, of nPts + degree + 1 knots.
  VELMBSplineDef3D(int degree, int nPts, const double* coords, int nKnots, const double* knots, const double* weights,
                   bool periodic);
};

class VELMBSCurveDef2D : public velm::detail::BSCurveDef<VELMBSplineDef2D> {
 public:
  using BSCurveDef::BSCurveDef;
};

class VELMBSCurveDef3D : public velm::detail::BSCurveDef<VELMBSplineDef3D> {
 public:
  using BSCurveDef::BSCurveDef;
};
