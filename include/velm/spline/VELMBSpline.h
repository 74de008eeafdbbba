#pragma once

#include <velm/spline/VELMBSplineDefPolygon.h>

class VELMBSpline2D;
class VELMBSpline3D;

namespace velm::detail {

template <int Dim>
using BSplineOf = ByDimension<Dim, VELMBSpline2D, VELMBSpline3D>;

/// A curve definition on which the knot operations of VELMBSplineDef act.
template <int Dim>
class VELM_GEOMETRY_API BSpline : public BSplineDefOf<Dim> {
 public:
  BSpline() = default;
  /// These share the storage of their arguments.
  BSpline(const BSplineDefOf<Dim>& def) : BSplineDefOf<Dim>(def) {}
  BSpline(const Gk_Partition& knots, const WeightPolygonOf<Dim>& points, bool periodic)
      : BSplineDefOf<Dim>(knots, points, periodic) {}
  [[nodiscard]] BSplineOf<Dim> Copy() const;

  /// ALWAYS false.
  bool operator==(const BSpline&) const { return false; }

  /// The open curve that runs once around from t, which may lie in any period; empty unless this one is periodic. This
  /// curve gets a knot of full multiplicity there.
  BSplineOf<Dim> splitOpen(double t);

  /// To the wrapped form of a closed curve, which has `degree()` more knots and points at each end and is NOT periodic.
  void makePeriodic() override;
  /// Back to the periodic form whose domain lies between the breaks t0 and t1.
  void makeOpen(double t0, double t1) override;

 private:
  VELMPolygon* GetHelperPolygon(int n) const override;
  VELMPolygon* GetControlPolygonCopy() const override;
  void SetControlPolygon(const VELMPolygon* polygon) override;
  const VELMPoint& GetPoint(int i) const override { return this->controlPoint(i); }
  void SetPoint(int i, const VELMPoint& point) override { this->controlPoints().SetPoint(i, point); }
  void InsertPoint(int i, const VELMPoint& point) override { this->controlPoints().insert(i, point); }
  void ReleasePolygon(VELMPolygon* polygon) const override;
};

}  // namespace velm::detail

// Exported, because a template is no more visible than its arguments, and a split utility takes this one.
class VELM_GEOMETRY_API VELMBSpline2D : public velm::detail::BSpline<2> {
 public:
  using BSpline::BSpline;
};

class VELM_GEOMETRY_API VELMBSpline3D : public velm::detail::BSpline<3> {
 public:
  using BSpline::BSpline;
  VELMBSpline3D() = default;
  /// The cubic Hermite spline that has `points[i]` and the derivative `tangents[i]`, a vector of weight 0, at
  /// `params[i]`. It is periodic when its ends meet, and empty unless there are two points or more, as many tangents,
  /// and as many parameters, which increase by more than `Gk_Def::FuzzKnot`.
  VELMBSpline3D(const VELMPolygonWeight3D& points, const VELMPolygonWeight3D& tangents,
                const VELMDynamicArray<double>& params);
};

/// The u direction of a net as an editable spline. Each operation does to the rows what that of VELMBSpline3D does to
/// the points. The knot operations are not virtual: called through a base class they change nothing.
class VELM_GEOMETRY_API VELMBSplinePolygon3D : public VELMBSplineDefPolygon3D {
 public:
  using VELMBSplineDefPolygon3D::VELMBSplineDefPolygon3D;
  VELMBSplinePolygon3D() = default;
  /// Shares the storage of `def`.
  VELMBSplinePolygon3D(const VELMBSplineDefPolygon3D& def) : VELMBSplineDefPolygon3D(def) {}
  [[nodiscard]] VELMBSplinePolygon3D Copy() const { return VELMBSplineDefPolygon3D::Copy(); }

  bool addKnot(int i, int multiplicity);
  bool insertKnot(double t, int multiplicity);
  bool refineKnotVector(const Gk_Partition& refinement);
  bool insertPeriodicKnots(double t, int multiplicity);
  bool degreeElevate(int n);
  VELMBSplinePolygon3D splitOpen(double t);

  void makePeriodic() override;
  void makeOpen(double t0, double t1) override;

 private:
  bool carryOut(const velm::detail::Insertion& insertion);
};
