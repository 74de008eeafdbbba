#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

#include <vector>

namespace velm::detail {
enum class NetDirection;
}

/// A B-spline surface in flat arrays, which can shed the knots that its shape does not need.
///
/// Coordinate c of control point (i, j), with i along u, is number `(i * numV + j) * dim + c`. The points of a rational
/// surface are WEIGHTED, with the weight as their last coordinate. A clamped end has multiplicity `degree + 1`; one of
/// `degree`, as definitions have it, is understood too. Copies are deep.
class VELM_GEOMETRY_API GLIB_BS_Surf {
 public:
  /// Copies the control points, and the distinct knots with their multiplicities.
  GLIB_BS_Surf(int uDegree, int vDegree, int numU, int numV, int dim, bool rational, const double* ctrlPts,
               int numUKnots, int numVKnots, const int* uMults, const int* vMults, const double* uKnots,
               const double* vKnots, bool uClosed, bool vClosed, bool uPeriodic, bool vPeriodic);
  GLIB_BS_Surf(const GLIB_BS_Surf&) = default;
  GLIB_BS_Surf& operator=(const GLIB_BS_Surf&) = default;
  virtual ~GLIB_BS_Surf() = default;

  /// Every copy of every knot, in a new array that the caller releases with delete[]. `clamp` adds one copy at each
  /// end whose multiplicity is not `degree + 1`. Null, and a report, for more than Gk_Partition::kMaxListedKnots.
  double* GetUKnotVector(bool clamp) const;
  double* GetVKnotVector(bool clamp) const;

  /// Removes up to j copies of the inner distinct knot i. A copy goes only if the surface, in Cartesian space, then
  /// stays LESS than the tolerance of GLIB_Shared from the surface as it was made, this and all earlier removals in
  /// both directions together. For a rational surface that is judged by a bound, which may keep a knot that could go.
  ///
  /// An unclamped direction keeps the knots that are not inside its domain and, if it is periodic, those near its seam.
  void RemoveIthUKnotJtimes(int i, int j);
  void RemoveIthVKnotJtimes(int i, int j);
  /// Removes every copy of every inner knot that that rule allows to go, within a bound on the work that grows with
  /// the count of rows or columns, as for curves; the copies that would need more work stay.
  void RemoveAllExtraUKnots();
  void RemoveAllExtraVKnots();
  /// In u, then in v.
  void RemoveAllExtraKnots();

  /// The same removal on the caller's arrays, which are taken as not rational, measured against them as given: up to
  /// `wanted` of the s copies of the knot whose last copy is `knots[r]`. `knots` is the full vector of that direction.
  /// Both arrays are closed up towards their fronts, and `removed` receives the number of copies that went. Always 0.
  static int RemoveSurfUKnot(int dim, int numU, int numV, int degree, double* knots, double* ctrlPts, double knot,
                             int r, int wanted, int s, int* removed);
  static int RemoveSurfVKnot(int dim, int numU, int numV, int degree, double* knots, double* ctrlPts, double knot,
                             int r, int wanted, int s, int* removed);

  /// A direction of the definition is periodic when the surface is closed or periodic in it.
  VELMBSplineNetDef3D GetGkBsSurf(double knotTol) const;

 private:
  using Direction = velm::detail::NetDirection;

  template <class Removal>
  void removeKnots(Direction direction, Removal removal);

  int m_UDegree;
  int m_VDegree;
  int m_NumU;
  int m_NumV;
  int m_Dim;
  bool m_IsRational;
  std::vector<double> m_pCtrlPts;
  int m_NumUKnots;
  int m_NumVKnots;
  std::vector<int> m_pUMults;
  std::vector<int> m_pVMults;
  std::vector<double> m_pUKnots;
  std::vector<double> m_pVKnots;
  bool m_IsUClosed;
  bool m_IsVClosed;
  bool m_IsUPeriodic;
  bool m_IsVPeriodic;
  double m_Moved = 0;  ///< how far the removals so far may have moved the shape, in both directions together
};
