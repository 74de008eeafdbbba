#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

/// Takes the creases out of a surface definition, which it does not own. It is the counterpart of
/// VELMBSplineDiscUtil3D, and its joints are whole rows and columns. It reports nothing.
///
/// The repairs work IN PLACE: a copy that shares the definition's storage is repaired with it, and one that shares only
/// part of it no longer fits together after a removal. Apart from makeG1() they do NOT measure how far they move the
/// surface. They leave a direction of degree 1 and the pole codes as they are. A definition that is null or not well
/// formed is left alone, and fails the tests.
class VELM_GEOMETRY_API Gk_BSplNetDiscUtil {
 public:
  /// `tolerance` is the greatest deviation at which a seam counts as smooth.
  Gk_BSplNetDiscUtil(VELMBSplineNetDef3D* net, double tolerance) : m_tolerance(tolerance), m_net(net) {}

  /// Repairs what can be repaired within the tolerance, and tells whether the surface is then smooth across every
  /// joint. The tolerance is the test's, as below, and also the greatest distance by which the surface may move, at
  /// any parameter. A non-rational direction of degree 2 or more loses each joint whose knot removal moves the
  /// surface no further, v sharing what u has left of the tolerance. Then the steps of makeG1BezFootTweak() are taken
  /// one crossing, one joint and one seam at a time, and each stands only if no point has then moved further than what
  /// is left; the last row or column of a seam keeps its weights. What cannot be repaired so stays as it was.
  ///
  /// The answer is true exactly when every row and every column, taken as a curve, passes the test of
  /// VELMBSplineDiscUtil3D::isG1AtAllKnotDegreeMultiplicities() at every joint: a deviation and a sine of the turn
  /// within the tolerance. The seams are not tested.
  bool makeG1();
  /// Removes every joint of a non-rational direction with one of its knots.
  void makeG1KnotRemoval() { makeGnKnotRemoval(1); }
  /// makeG1KnotRemoval() for an n of 1. For 0 the same at the breaks whose multiplicity EXCEEDS the degree: each loses
  /// one knot, and the row or column that ends the piece before it. Any other n does nothing.
  void makeGnKnotRemoval(const int& n);
  /// First flattens the nine points around each crossing of a u and a v joint; there a periodic, clamped seam counts as
  /// a joint, smooth or not. Then, for u and for v, moves the points of EVERY joint, and those of a seam that passes
  /// its test, onto the segments between their neighbours.
  ///
  /// Each point keeps its weight, so a crease REMAINS where the weights are no product of u and v weights. The last row
  /// or column becomes a copy of a seam that was moved, weights included.
  void makeG1BezFootTweak();
  /// Whether that direction is periodic and clamped, and no point of its seam deviates by more than the tolerance.
  bool isG1AtUSeam() const;
  bool isG1AtVSeam() const;
  /// Reduces a direction of degree 1 with several spans, straight or not, to the one open span between its first and
  /// last rows or columns. This builds new storage, and finds the poles anew.
  void removeFirstOrderKnots();

 private:
  bool isEditable() const { return m_net && m_net->isWellFormed(); }

  double m_tolerance;
  VELMBSplineNetDef3D* m_net;
};
