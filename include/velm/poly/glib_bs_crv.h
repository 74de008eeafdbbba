#pragma once

#include <velm/spline/VELMBSplineDef.h>

#include <vector>

namespace velm::detail {
struct FlatSpline;
}

/// A B-spline curve in flat arrays, which can shed the knots that its shape does not need.
///
/// The control points of a rational curve are WEIGHTED, with the weight as their last coordinate. A clamped end has
/// multiplicity `degree + 1`, or `degree` in a record that was made from a definition; removal and conversion are
/// exact for both. Copies are deep.
class VELM_GEOMETRY_API GLIB_BS_Crv {
 public:
  /// Copies `numCtrlPts` points of `dim` coordinates, and `numKnots` distinct knots with their multiplicities.
  GLIB_BS_Crv(int degree, int numCtrlPts, int dim, bool rational, int numKnots, const double* ctrlPts, const int* mults,
              const double* knots, bool closed, bool periodic);
  explicit GLIB_BS_Crv(const VELMBSplineDef3D& def);
  explicit GLIB_BS_Crv(const VELMBSplineDef2D& def);

  bool IsRational() const { return m_IsRational; }
  /// Every copy of every knot, in a new array that the caller releases with delete[]. `clamp` adds one copy at each
  /// end whose multiplicity is not `degree + 1`. Null, and a report, for more than Gk_Partition::kMaxListedKnots.
  double* GetKnotVector(bool clamp) const;

  /// Removes up to j copies of the inner distinct knot i. A copy goes only if the curve, in Cartesian space, then
  /// stays within the tolerance of GLIB_Shared of the curve as it was made, this and all earlier removals together;
  /// so scaling the weights changes nothing.
  ///
  /// An unclamped curve keeps the knots that are not inside its domain and, if it is periodic, those near its seam.
  void RemoveIthKnotJtimes(int i, int j);
  /// Removes every copy of every inner knot that RemoveIthKnotJtimes() would, from the first to the last. Its work is
  /// bounded by the count of control points, never by their values: where a copy can go only by sampling the shape
  /// and the samples that the sweep may take are spent, the copy stays, which keeps the curve as it is.
  void RemoveAllExtraKnots();

  /// The definition is periodic when the curve is closed or periodic. A curve of the other dimension is reported; its
  /// points are cut short or filled up with zeros.
  VELMBSplineDef3D GetGkBs3() const;
  VELMBSplineDef2D GetGkBs2() const;

 private:
  // The polynomial curve's way back removes only what is exact to rounding.
  friend class GLIB_PP_Crv;

  template <int Dim>
  GLIB_BS_Crv(const velm::detail::BSplineDef<Dim>& def, int line);
  template <int Dim>
  velm::detail::BSplineDefOf<Dim> definition(int dimLine, int weightLine) const;
  velm::detail::FlatSpline spline(double tol);
  /// RemoveAllExtraKnots() within `tol` in place of the tolerance of GLIB_Shared.
  void removeAllExtraKnotsWithin(double tol);

  int m_Degree;
  int m_NumCtrlPts;
  int m_Dim;
  int m_NumKnots;
  std::vector<int> m_pMults;
  std::vector<double> m_pCtrlPts;
  std::vector<double> m_pKnots;
  bool m_IsClosed;
  bool m_IsPeriodic;
  bool m_IsRational;
  double m_Moved = 0;  ///< how far the removals so far may have moved the shape
};
