/*
 * Evaluates, converts, cuts and transforms polynomials whose entries are rows of numbers. Much of
 * the work is built from two helpers, which add a multiple of one row to another and scale a row.
 * The conversions and the restriction overwrite rows that later steps read, so the direction of
 * their loops is part of the algorithm.
 */
#include "poly/power_basis.h"

#include <velm/base/gk_def.h>
#include <velm/base/gk_error.h>

#include <vector>

#include "poly/flat_block.h"

namespace velm::detail {
namespace {

void addMultiple(double* entry, double factor, const double* other, int width) {
  for (int c = 0; c < width; ++c) entry[c] += factor * other[c];
}

void scale(double* entry, double factor, int width) {
  for (int c = 0; c < width; ++c) entry[c] *= factor;
}

}  // namespace

double BinomialCoeff(int n, int k) {
  VELM_CHECK(n >= k, "glib_util_module", 151, "a binomial coefficient of n over k needs k no greater than n");
  return Gk_Func::binCoeff(n, k);
}

double FallingFactorial(int n, int k) {
  double product = 1;
  // For n = 4 and k = 2 this is 4 * 3 = 12. A k of 0 gives 1, and a k above a non-negative n meets
  // the factor 0.
  for (int i = 0; i < k; ++i) product *= n - i;
  return product;
}

double localParameter(double param, double start, double end) {
  if (end - start == 0) throw Gk_Exception("bad curve data");
  return (param - start) / (end - start);
}

void evaluate(ConstPolynomial polynomial, double t, int order, std::span<double> out) {
  const int width = std::min(polynomial.width, static_cast<int>(out.size()));
  std::fill_n(out.begin(), width, 0.0);
  // Horner's scheme on the differentiated coefficients. For 1 + 2t + 3t^2, order 1 and t = 2, the
  // sum is 6 and then 6 * 2 + 2 = 14. An order above the degree leaves the zeros.
  for (int i = polynomial.degree; i >= order; --i) {
    if (i < polynomial.degree) scale(out.data(), t, width);
    addMultiple(out.data(), FallingFactorial(i, order), polynomial[i], width);
  }
}

void bezierToPower(Polynomial polynomial) {
  const int n = polynomial.degree;
  for (int r = 1; r <= n; ++r) {
    // Runs downward so that row j - 1 still holds its value from the previous pass. The points 1,
    // 2, 4 become the differences 1, 1, 1, and the binomials 1, 2, 1 make them 1 + 2t + t^2.
    for (int j = n; j >= r; --j) addMultiple(polynomial[j], -1, polynomial[j - 1], polynomial.width);
    scale(polynomial[r - 1], BinomialCoeff(n, r - 1), polynomial.width);
  }
}

// Undoes bezierToPower() step by step; the coefficients above the polynomial's own degree are zero.
void powerToBezier(ConstPolynomial polynomial, Polynomial bezier) {
  const int n = bezier.degree;
  for (int i = 0; i <= n; ++i) {
    // Taking the binomials of the target degree is what raises the degree where it is higher.
    const double binomial = BinomialCoeff(n, i);
    for (int c = 0; c < bezier.width; ++c) bezier[i][c] = i <= polynomial.degree ? polynomial[i][c] / binomial : 0;
  }
  // Runs upward, unlike bezierToPower(), because each row needs its predecessor already restored:
  // 1, 1, 1 becomes 1, 1, 2 and then 1, 2, 4.
  for (int r = n; r >= 1; --r)
    for (int j = r; j <= n; ++j) addMultiple(bezier[j], 1, bezier[j - 1], bezier.width);
}

void powerToBezier(ConstPolynomial polynomial, double t0, double t1, Polynomial bezier) {
  std::vector<double> block;
  // The copy keeps the source unchanged and closes the gaps of a wider stride, so the piece can
  // use a plain one.
  for (int i = 0; i <= polynomial.degree; ++i)
    block.insert(block.end(), polynomial[i], polynomial[i] + polynomial.width);
  const Polynomial piece(block.data(), polynomial.degree, polynomial.width);
  restrictTo(piece, t0, t1);
  powerToBezier(piece, bezier);
}

void restrictTo(Polynomial polynomial, double t0, double t1) {
  // Each pass of Horner's scheme leaves one more Taylor coefficient at t0.
  double power = 1;
  for (int i = 0; i <= polynomial.degree; ++i, power *= t1 - t0) {
    // From 1 to 0, the coefficients 1, 2, 1 become 4, 3, 1 in the first pass and 4, 4, 1 in the
    // second; the powers of -1 then give 4, -4, 1.
    for (int j = polynomial.degree; j > i; --j) addMultiple(polynomial[j - 1], t0, polynomial[j], polynomial.width);
    scale(polynomial[i], power, polynomial.width);
  }
}

void moveEndTo(Polynomial polynomial, const double* target) {
  const int n = polynomial.degree;
  std::vector<double> end(polynomial.width);
  // The end is measured before any coefficient moves. Row 0 is left alone, which keeps the value
  // at 0. For degree 3 the shares are 1/6, 1/3 and 1/2.
  evaluate(polynomial, 1, 0, end);
  // The shares of the powers grow with the exponent and sum to 1.
  for (int k = 1; k <= n; ++k)
    for (int c = 0; c < polynomial.width; ++c) polynomial[k][c] += (target[c] - end[c]) * (2.0 * k / n / (n + 1));
}

void transformCoefficients(std::span<double> block, int dim, bool rational, const VELMMorph3D& morph) {
  const int spatial = std::min(rational ? dim - 1 : dim, 3);
  if (spatial < 1) return;
  for (std::size_t at = 0; at < block.size(); at += dim) {
    // Translation acts in proportion to the weight in homogeneous form. Without weights it belongs
    // to the constant coefficient alone, since the others are directions.
    const double weight = rational ? block[at + dim - 1] : at == 0 ? 1 : 0;
    const VELMPoint3D point = morph.mapDirection(inSpace(block.subspan(at, spatial))) + morph.translation() * weight;
    for (int c = 0; c < spatial; ++c) block[at + c] = point[c];
  }
}

}  // namespace velm::detail
