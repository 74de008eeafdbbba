#include <velm/spline/gk_eigensolver.h>

#include <cmath>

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
        EXPECT_NEAR(image, d[k] * v.elem(i, k), 1e-13);
        EXPECT_NEAR(dot, i == k ? 1 : 0, 1e-13);
      }
    }
  }
}

TEST(EigenSolver, LeavesTheEigenvaluesUnsorted) {
  Gk_EigenSolver solver(matrixOf(3, [](int i, int j) { return 2 - std::abs(i - j); }));
  solver.solve();
  const double expected[] = {2 - std::sqrt(2), 2 + std::sqrt(2), 2};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(solver.eigenValues()[k], expected[k], 1e-14);
}

TEST(EigenSolver, RefusesAMatrixThatIsNotSquare) {
  EXPECT_TRUE(Reports("gk_eigensolver", [] {
    Gk_EigenSolver solver(VELMMatrixOfdouble(3, 2, 1));
    solver.solve();
    EXPECT_EQ(solver.eigenValues()[0], 0);
  }));
}

}  // namespace
