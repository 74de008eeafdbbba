#pragma once

#include <velm/spline/VELMBSpline.h>

namespace velm::detail {

/// Joins two curves end to end. It works on independent copies of them.
template <int Dim>
class VELM_GEOMETRY_API BSplineMergeUtil {
 public:
  BSplineMergeUtil(const BSplineOf<Dim>& first, const BSplineOf<Dim>& second)
      : m_first(first.Copy()), m_second(second.Copy()) {}

  /// One clamped curve of the higher degree. The first curve keeps its parameters, negated if it has to be reversed,
  /// and those of the second are shifted to meet them. The result is periodic when its ends are within `tol`, and empty
  /// when a curve is not well formed.
  ///
  /// With `ordered` the second curve follows the first. Otherwise the joint is the first of these pairs that is within
  /// `tol`: the first curve's start and the second's end, both ends, both starts; or else as with `ordered`. Ends that
  /// do NOT touch are joined all the same, at their midpoint and with no report.
  ///
  /// The held curves keep the raised degree and the reversal for the next call.
  BSplineOf<Dim> merge(bool ordered, double tol);

 private:
  // Copies of the utility share these, so they are replaced and never edited in place.
  BSplineOf<Dim> m_first;
  BSplineOf<Dim> m_second;
};

}  // namespace velm::detail

class VELMBSplineMergeUtil2D : public velm::detail::BSplineMergeUtil<2> {
 public:
  using BSplineMergeUtil::BSplineMergeUtil;
};

class VELMBSplineMergeUtil3D : public velm::detail::BSplineMergeUtil<3> {
 public:
  using BSplineMergeUtil::BSplineMergeUtil;
};
