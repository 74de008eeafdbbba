#pragma once

#include <velm/spline/VELMPolygonNet.h>

/// Closure and poles of a control net. U polygon i is row i; V polygon j is column j.
///
/// A ragged net, or an index outside the net, is reported and touched nowhere: the tests answer false (the search -1
/// with outputs of 0), and the edits change nothing.
class VELM_GEOMETRY_API VELMPolynetUtil {
 public:
  /// Moves all points of the polygon onto its first; each keeps its weight. True unless refused.
  static bool collapseUPlgn(VELMPolynetWeightPoint3D& net, int i);
  static bool collapseVPlgn(VELMPolynetWeightPoint3D& net, int j);

  /// Whether the squares of the polygon's Cartesian steps add up to no more than `tol` squared. With `collapse`, a
  /// polygon that passes is collapsed.
  static bool isUPlgnCollapsed(VELMPolynetWeightPoint3D& net, int i, bool collapse, double tol);
  static bool isVPlgnCollapsed(VELMPolynetWeightPoint3D& net, int j, bool collapse, double tol);

  /// Whether the first polygon is within `tol` of the last, as stored: a weight counts as a coordinate.
  static bool isUPlgnClosed(const VELMPolynetWeightPoint3D& net, double tol);
  static bool isVPlgnClosed(const VELMPolynetWeightPoint3D& net, double tol);

  /// The first polygon takes the points of the last, with their weights.
  static void snapUplgn(VELMPolynetWeightPoint3D& net);
  static void snapVplgn(VELMPolynetWeightPoint3D& net);

  /// VELMTPolygonUtil3D::findLocation() on one column, except that a result of -1 writes 0 to both outputs.
  static int findNearestColumnLocation(const VELMPolynetWeightPoint3D& net, int column, const VELMPoint3D& point,
                                       double* ratio, double* distance);
};
