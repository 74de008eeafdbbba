#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

/// Repairs of B-spline definitions. Each returns an independent definition, which is an unchanged copy when there is
/// nothing to repair, when the repair is not possible, or when the definition is not well formed. A net that comes back
/// has the poles of its own points, repaired or not, as Copy() gives them.
class VELM_GEOMETRY_API Gk_SplineUtil {
 public:
  /// Whether the distance is at most `tol`; false when it is not a number.
  static bool same_vector(const VELMPoint3D& a, const VELMPoint3D& b, double tol);
  static bool same_vector(const VELMPoint2D& a, const VELMPoint2D& b, double tol);

  /// Pulls runs of coincident control points apart; weights stay. Point k of a run lies within k * `tol` of its first,
  /// and moves by k * `tol` towards the next distinct point. A run at the polygon's end is spread backwards from the
  /// last point, and one that covers the whole polygon cannot be repaired.
  ///
  /// A periodic polygon is a cycle of the points of one period: the scan starts at a point that differs from the one
  /// before it, so a run may go across the seam, and each point that repeats another moves with it. A periodic
  /// definition therefore stays closed.
  static VELMBSplineDef3D correctCrvCoincidentVertices(const VELMBSplineDef3D& def, double tol);
  static VELMBSplineDef2D correctCrvCoincidentVertices(const VELMBSplineDef2D& def, double tol);
  /// The same for every row and then for every column, each a cycle in a periodic direction. The rows or columns that
  /// repeat others move with them. One line that cannot be repaired, such as a pole, leaves the whole net as it is.
  static VELMBSplineNetDef3D correctSrfCoincidentVertices(const VELMBSplineNetDef3D& def, double tol);

  /// Closes each periodic direction exactly: the lines that repeat, of which a clamped direction has only its first,
  /// take the points and weights of those one period later. A direction whose two ends differ in multiplicity has no
  /// such lines and stays as it is.
  static VELMBSplineNetDef3D correctSrfClosure(const VELMBSplineNetDef3D& def);
};
