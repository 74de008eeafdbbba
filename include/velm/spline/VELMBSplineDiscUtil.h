#pragma once

#include <velm/spline/VELMBSplineDef.h>

namespace velm::detail {

struct Joint;

/// Takes the corners out of a curve definition, which it does not own.
///
/// A JOINT is the control point that the curve passes through at a break inside the domain whose multiplicity equals
/// the degree. Its DEVIATION is its distance from the line through its two neighbours, divided by their distance from
/// each other. Neighbours within `Gk_Def::FuzzPos` of each other are reported, and the deviation counts as 0.
///
/// The repairs work IN PLACE: a copy that shares the definition's storage is repaired with it, and one that shares only
/// its knots or only its points no longer fits together after a removal. A definition that is null or not well formed
/// is left alone, and fails the tests.
template <int Dim>
class VELM_GEOMETRY_API BSplineDiscUtil {
 public:
  /// `tolerance` is the greatest deviation that counts as smooth.
  BSplineDiscUtil(BSplineDefOf<Dim>* definition, double tolerance) : m_tolerance(tolerance), m_definition(definition) {}

  /// Repairs the joints that can be repaired within the tolerance, and tells whether the curve is then smooth at every
  /// joint. The tolerance is the test's, as below, and also the greatest distance by which the curve may move, at any
  /// parameter. A non-rational curve loses each joint whose knot removal moves it no further; a rational one has each
  /// joint that fails the test moved onto the segment between its neighbours, as makeG1BezFootTweak() does, if that
  /// is no further and passes the test. The seam of a periodic, clamped curve that passes its test moves the same way
  /// if it moves no further; its last point keeps its weight. A joint that cannot be repaired so stays as it was.
  ///
  /// The answer is true exactly when every joint left has a deviation and a sine of its turn within the tolerance,
  /// the sine counting as 1 beyond a right angle and beside a leg no longer than the tolerance. The seam is not
  /// tested, and a curve with fewer than three breaks passes.
  bool makeG1();
  /// Removes EVERY joint of a non-rational curve with one of its knots, however far that moves the curve. At degree 1
  /// the breaks go with them.
  void makeG1KnotRemoval();
  /// Moves each joint that deviates by MORE than the tolerance, and the seam if isG1AtSeam(), onto the segment between
  /// its neighbours, which it divides as its break does the two intervals. It keeps its weight, so the tangents of a
  /// rational curve agree in direction only. The last point then becomes a copy of the seam's, weight included.
  void makeG1BezFootTweak();
  /// Whether the curve is periodic and clamped, and its first point deviates by no more than the tolerance.
  bool isG1AtSeam() const;
  /// Replaces a curve of degree 1, straight or not, by the open segment from its first control point to its last. This
  /// builds new storage.
  void removeFirstOrderKnots();

 protected:
  bool isEditable() const { return m_definition && m_definition->isWellFormed(); }
  double getDeviationRatio(const Joint& joint) const;
  /// Whether both the deviation and the sine of the turn are within the tolerance.
  bool isSmoothAt(const Joint& joint) const;
  bool isSmoothAtAllJoints() const;

  double m_tolerance;
  BSplineDefOf<Dim>* m_definition;
};

}  // namespace velm::detail

class VELMBSplineDiscUtil2D : public velm::detail::BSplineDiscUtil<2> {
 public:
  using BSplineDiscUtil::BSplineDiscUtil;
};

class VELM_GEOMETRY_API VELMBSplineDiscUtil3D : public velm::detail::BSplineDiscUtil<3> {
 public:
  using BSplineDiscUtil::BSplineDiscUtil;

  /// Whether at every joint both the deviation and the sine of the turn are within the tolerance, the test of
  /// makeG1(). The sine counts as 1 beyond a right angle, and beside a leg that is no longer than the tolerance. The
  /// seam is not tested, and any definition with fewer than three breaks passes.
  bool isG1AtAllKnotDegreeMultiplicities() const;
  /// Lowers the multiplicities of the first and last breaks of a non-rational curve to the degree, and drops the
  /// outermost control points at each end, which had no effect: the curve stays the same over its whole domain, both
  /// ends included. A rational curve is left as it is.
  void fixKnotsMuliplicityAtEnds();

 private:
  void UpdateKnotMultiplicityAtEnds(int breakIndex);
  double getAngDeviationRatio(const velm::detail::Joint& joint) const;
};
