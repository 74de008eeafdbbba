#include <velm/base/gk_error.h>
#include <velm/spline/gk_eigensolver.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kMaxSweeps = 50;
// The first sweeps rotate only the large elements away.
constexpr int kSweepsWithThreshold = 3;
// From this sweep on, an element that is lost beside both of its eigenvalues is dropped without a rotation.
constexpr int kFirstDroppingSweep = 4;

bool isLostBeside(double element, double value) { return std::abs(value) + 100 * std::abs(element) == std::abs(value); }

// Whether the diagonal and the upper triangle, which are all that is read, are finite.
bool readsFinite(const VELMMatrixOfdouble& a) {
  for (int p = 0; p < a.rows(); ++p)
    for (int q = p; q < a.rows(); ++q)
      if (!std::isfinite(a.elem(p, q))) return false;
  return true;
}

double upperTriangleSum(const VELMMatrixOfdouble& a) {
  double sum = 0;
  for (int p = 0; p < a.rows(); ++p)
    for (int q = p + 1; q < a.rows(); ++q) sum += std::abs(a.elem(p, q));
  return sum;
}

// The tangent of the smaller angle that annihilates an element between two diagonal values `gap` apart.
double rotationTangent(double element, double gap) {
  if (isLostBeside(element, gap)) return element / gap;
  const double theta = 0.5 * gap / element;
  return (theta < 0 ? -1 : 1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
}

}  // namespace

Gk_EigenSolver::Gk_EigenSolver(const VELMMatrixOfdouble& matrix)
    : m_matrix(matrix), m_vectors(matrix.rows(), matrix.rows()), m_values(matrix.rows()), m_order(matrix.rows()) {
  VELM_CHECK(matrix.columns() == m_order, "gk_eigensolver", "the eigensolver needs a square matrix");
}

void Gk_EigenSolver::solve() {
  const int n = m_order;
  if (m_matrix.columns() != n) return;
  VELMMatrixOfdouble a = m_matrix;
  m_vectors = VELMMatrixOfdouble(n, n);
  m_values = VELMDynamicArray<double>(n);
  if (!VELM_CHECK(readsFinite(a), "gk_eigensolver", "the eigensolver's matrix must hold finite numbers only")) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (int p = 0; p < n; ++p) {
      m_values[p] = kNaN;
      for (int q = 0; q < n; ++q) m_vectors.elem(p, q) = kNaN;
    }
    return;
  }
  for (int p = 0; p < n; ++p) {
    m_vectors.elem(p, p) = 1;
    m_values[p] = a.elem(p, p);
  }
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    const double sum = upperTriangleSum(a);
    if (sum == 0) return;
    const double threshold = sweep < kSweepsWithThreshold ? 0.2 * sum / (n * n) : 0;
    // A sweep's shifts are summed apart and added to the diagonal once, which keeps rounding from building up.
    std::vector<double> shifts(n);
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        double& element = a.elem(p, q);
        if (sweep >= kFirstDroppingSweep && isLostBeside(element, m_values[p]) && isLostBeside(element, m_values[q])) {
          element = 0;
        } else if (std::abs(element) > threshold) {
          const double shift = annihilate(a, p, q);
          shifts[p] -= shift;
          shifts[q] += shift;
        }
      }
    }
    for (int p = 0; p < n; ++p) m_values[p] = a.elem(p, p) += shifts[p];
  }
}

// Rotates element (p, q) away, and returns how much that moves from eigenvalue p to eigenvalue q.
double Gk_EigenSolver::annihilate(VELMMatrixOfdouble& a, int p, int q) {
  const double t = rotationTangent(a.elem(p, q), m_values[q] - m_values[p]);
  const double c = 1 / std::sqrt(t * t + 1), s = t * c, tau = s / (1 + c), shift = t * a.elem(p, q);
  m_values[p] -= shift;
  m_values[q] += shift;
  a.elem(p, q) = 0;
  for (int j = 0; j < m_order; ++j) {
    if (j != p && j != q) rotate(a, std::min(j, p), std::max(j, p), std::min(j, q), std::max(j, q), s, tau);
    rotate(m_vectors, j, p, j, q, s, tau);
  }
  return shift;
}

void Gk_EigenSolver::rotate(VELMMatrixOfdouble& m, int i, int j, int k, int l, double s, double tau) {
  const double g = m.elem(i, j), h = m.elem(k, l);
  m.elem(i, j) = g - s * (h + g * tau);
  m.elem(k, l) = h + s * (g - h * tau);
}
