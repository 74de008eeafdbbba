#pragma once

#include <velm/spline/VELMBSpline.h>

namespace velm::detail {

/// Cuts pieces out of an independent working copy of a spline. Each cut leaves a knot of full multiplicity in that
/// copy. A piece is clamped where it was cut, and shares its storage with nothing.
template <class Editable>
class VELM_GEOMETRY_API BSplineSplitUtil : public Editable {
 public:
  explicit BSplineSplitUtil(const Editable& spline) : Editable(spline.Copy()) {}
  BSplineSplitUtil(const BSplineSplitUtil& other) : Editable(other.Copy()) {}
  BSplineSplitUtil& operator=(const BSplineSplitUtil&) = default;

  /// The pieces up to t and from t on; the output for a piece of no length is left as it is. Outside the domain, t
  /// counts as the nearer end: any t at or before the start leaves `lower` alone and gives the whole spline to
  /// `upper`, any t at or after the end the reverse. Returns 1, or 0 with no change at all for a spline that is
  /// periodic or not well formed, and for a t that is not a number, which is reported.
  int split(double t, Editable& lower, Editable& upper);

  /// The piece over `range`, which is open unless it is the whole of a periodic curve; empty when it has no length.
  /// On a periodic spline the range may lie anywhere, across the seam too, if it is no longer than the period. Any
  /// other range that leaves the domain is reported.
  Editable subset(const Gk_Domain& range);
};

}  // namespace velm::detail

class VELMBSplineSplitUtilWeight2D : public velm::detail::BSplineSplitUtil<VELMBSpline2D> {
 public:
  using BSplineSplitUtil::BSplineSplitUtil;
};

class VELMBSplineSplitUtilWeight3D : public velm::detail::BSplineSplitUtil<VELMBSpline3D> {
 public:
  using BSplineSplitUtil::BSplineSplitUtil;
};

/// Its subset() is always open.
class VELMBSplineSplitUtilPolygonWeight3D : public velm::detail::BSplineSplitUtil<VELMBSplinePolygon3D> {
 public:
  using BSplineSplitUtil::BSplineSplitUtil;
};
