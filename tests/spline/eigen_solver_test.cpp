/*
 * Checks Gk_EigenSolver, mainly on symmetric matrices, by what it returns: a solver is built from
 * a matrix, solve() is run, and the eigenvalues and eigenvectors are read back. Eigenvalue k
 * belongs to column k of the matrix of vectors. Input that cannot be solved has to be reported and
 * must still leave results that can be read.
 */
#include <velm/spline/gk_eigensolver.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/support.h"

namespace {

template <class Element>
VELMMatrixOfdouble matrixOf(int n, Element element) {
  VELMMatrixOfdouble matrix(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) matrix.elem(i, j) = element(i, j);
  return matrix;
}

TEST(EigenSolver, FindsAnOrthonormalBasisOfEigenvectors) {
  const VELMMatrixOfdouble matrices[] = {
      matrixOf(0, [](int, int) { return 0; }),
      matrixOf(1, [](int, int) { return -3; }),
      matrixOf(4, [](int, int) { return 1; }),
      matrixOf(8, [](int i, int j) { return 1.0 / (i + j + 1); }),
      matrixOf(20, [](int i, int j) { return std::sin(1.0 + i * j); }),
  };
  for (const VELMMatrixOfdouble& a : matrices) {
    const int n = a.rows();
    SCOPED_TRACE(n);
    Gk_EigenSolver solver(a);
    // The second call must not spoil the result of the first: what is read below has to hold for
    // the matrix as it was given.
    solver.solve();
    solver.solve();
    const VELMMatrixOfdouble v = solver.eigenVectors();
    const VELMDynamicArray<double> d = solver.eigenValues();
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < n; ++k) {
        double image = 0, dot = 0;
        for (int j = 0; j < n; ++j) {
          image += a.elem(i, j) * v.elem(j, k);
          dot += v.elem(j, i) * v.elem(j, k);
        }
        // The vectors must be orthonormal also where eigenvalues coincide, as in the 4 by 4 matrix
        // of ones, whose eigenvalues are 4, 0, 0 and 0.
        EXPECT_NEAR(image, d[k] * v.elem(i, k), 1e-13);
        EXPECT_NEAR(dot, i == k ? 1 : 0, 1e-13);
      }
    }
  }
}

TEST(EigenSolver, LeavesTheEigenvaluesUnsorted) {
  const double r = std::sqrt(0.5);
  const struct {
    VELMMatrixOfdouble matrix;
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;  // by column, where the signs are settled
  } cases[] = {
      {matrixOf(2, [](int i, int j) { return i == j ? 2 : 1; }), {1, 3}, {{r, -r}, {r, r}}},
      {matrixOf(3, [](int i, int j) { return 2 - std::abs(i - j); }), {2 - std::sqrt(2), 2 + std::sqrt(2), 2}, {}},
  };
  for (const auto& [matrix, values, vectors] : cases) {
    Gk_EigenSolver solver(matrix);
    solver.solve();
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(solver.eigenValues()[k], values[k], 1e-14);
    for (std::size_t k = 0; k < vectors.size(); ++k)
      for (std::size_t j = 0; j < vectors[k].size(); ++j)
        EXPECT_NEAR(solver.eigenVectors().elem(j, k), vectors[k][j], 1e-15);
  }
}

TEST(EigenSolver, RefusesAMatrixThatIsNotSquare) {
  EXPECT_TRUE(Reports("gk_eigensolver", [] {
    Gk_EigenSolver solver(VELMMatrixOfdouble(3, 2, 1));
    solver.solve();
    EXPECT_EQ(solver.eigenValues()[0], 0);
  }));
}

TEST(EigenSolver, ReportsAMatrixThatIsNotFinite) {
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    for (const auto& [i, j] : {std::pair{0, 0}, {1, 2}, {2, 1}, {3, 3}}) {
      SCOPED_TRACE(testing::Message() << bad << " at " << i << ", " << j);
      VELMMatrixOfdouble a = matrixOf(4, [](int r, int c) { return 1.0 / (r + c + 1); });
      a.elem(i, j) = bad;
      // The mirrored entry is set as well, so that the matrix stays symmetric and the bad value is
      // its only defect.
      a.elem(j, i) = bad;
      Gk_EigenSolver solver(a);
      EXPECT_TRUE(Reports("gk_eigensolver", [&] { solver.solve(); }));
      for (const double value : solver.eigenValues()) EXPECT_TRUE(std::isnan(value));
      EXPECT_TRUE(std::isnan(solver.eigenVectors().elem(0, 0)));
    }
  }
}

}  // namespace
