#pragma once

#include <velm/spline/VELMPolygonNet.h>
#include <velm/spline/gk_partition.h>

/// The matrix of a cubic interpolation: row r states lower * x[r - 1] + diagonal * x[r] + upper * x[r + 1] = b[r].
///
/// In a periodic system the indices wrap around; otherwise the first lower and the last upper coefficient are unused.
/// A periodic system made from knots knows its period: it is solved over the rows of one period, from the row of the
/// domain's first point, and the solution repeats after it, so that the spline it gives stays periodic whatever the
/// values in the other rows. One made row by row wraps around all its rows. Copies SHARE their rows.
class VELM_GEOMETRY_API Gk_TriDiagSys {
 public:
  Gk_TriDiagSys() = default;
  /// One row for each control point of a cubic over `knots`, at the middle one of that point's three knots. A row
  /// gives the spline's point there, except that each copy of a triple knot and the first copy of a double one pass
  /// their control point through. Rows outside the domain of an unclamped partition merely keep the system solvable.
  Gk_TriDiagSys(const Gk_Partition& knots, bool periodic);
  [[nodiscard]] Gk_TriDiagSys Copy() const;

  int nRow() const { return m_diagonal.size(); }
  void addEquation(double lower, double diagonal, double upper);
  /// Becomes the system of the same equations with the variables in reverse order.
  void reverse();
  /// Writes the rows as a band.
  bool debug(VELMStreamFormatter& out) const;

  /// The products and solutions are new sequences, found in linear time. `Values` is a weighted polygon, or a
  /// VELMPolygonNetWeight3D whose rows are the values. A count other than nRow() is reported and gives an empty
  /// result. There is no pivoting, and a zero pivot throws Gk_Exception "Bad data".
  template <class Values>
  static Values multiply(const Gk_TriDiagSys& system, const Values& x, bool periodic);
  template <class Values>
  static Values solve(const Gk_TriDiagSys& system, const Values& b, bool periodic);
  template <class Values>
  static Values solveCyclic(const Gk_TriDiagSys& system, const Values& b);

 protected:
  bool remove(int row);

 private:
  template <class Values>
  static Values solveOnePeriod(const Gk_TriDiagSys& system, const Values& b);
  // A row index one beyond either end, continued by the period, or by all n rows without one.
  int wrapped(int row, int n) const;

  VELMDynamicArray<double> m_upper;
  VELMDynamicArray<double> m_diagonal;
  VELMDynamicArray<double> m_lower;
  // The rows of one period; none when m_period is 0.
  int m_periodStart = 0;
  int m_period = 0;
};
