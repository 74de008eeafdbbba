#pragma once

#include <velm/base/VELMDynamicArray.h>
#include <velm/base/VELMMatrix.h>
#include <velm/export.h>

/// The eigenvalues and eigenvectors of a real symmetric matrix, by Jacobi's rotations. Only the diagonal and the upper
/// triangle are read.
class VELM_GEOMETRY_API Gk_EigenSolver {
 public:
  /// A matrix that is not square is reported, and solve() then does nothing.
  explicit Gk_EigenSolver(const VELMMatrixOfdouble& matrix);

  /// Until this is called the results are all zero; a second call gives the same results. It stops after 50 sweeps
  /// without a report, converged or not. A matrix with an element that is not finite is reported, and every result is
  /// then NaN.
  void solve();

  /// Not sorted: each stays at the place of the diagonal element that it grew from.
  VELMDynamicArray<double> eigenValues() const { return m_values.Copy(); }
  /// Column k is the unit vector that belongs to eigenvalue k.
  VELMMatrixOfdouble eigenVectors() const { return m_vectors; }

 private:
  double annihilate(VELMMatrixOfdouble& a, int p, int q);
  static void rotate(VELMMatrixOfdouble& m, int i, int j, int k, int l, double s, double tau);

  VELMMatrixOfdouble m_matrix;
  VELMMatrixOfdouble m_vectors;
  VELMDynamicArray<double> m_values;
  int m_order;
};
