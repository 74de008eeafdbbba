// The algorithms on one polynomial in power basis, over a local parameter that runs from 0 to 1.
#pragma once

#include <velm/base/VELMMorph.h>

#include <algorithm>
#include <cstddef>
#include <span>

namespace velm::detail {

/// A view of `degree + 1` coefficients or Bezier points, each of `width` numbers and `stride` numbers from the next.
/// An entry may be a point, or a whole row of a patch; a stride above the width walks down one column of it.
template <class Number>
struct PolynomialView {
  PolynomialView(Number* data, int degree, int width) : PolynomialView(data, degree, width, width) {}
  PolynomialView(Number* data, int degree, int width, std::ptrdiff_t stride)
      : data(data), degree(degree), width(width), stride(stride) {}
  template <class Other>
  PolynomialView(const PolynomialView<Other>& other)
      : PolynomialView(other.data, other.degree, other.width, other.stride) {}

  Number* operator[](int i) const { return data + i * stride; }

  Number* data;
  int degree;
  int width;
  std::ptrdiff_t stride;
};

using Polynomial = PolynomialView<double>;
using ConstPolynomial = PolynomialView<const double>;

/// The highest degree that a B-spline curve may have on its way into power basis, and the highest sum of the degrees
/// of a net. Power basis loses digits as the degree grows, about a factor of three a degree; up to these the round trip
/// keeps the shape to 1e-9 of its size.
inline constexpr int kMostCurveDegree = 15;
inline constexpr int kMostNetDegrees = 16;

/// n over k, in floating point so that no degree overflows. A k above n is reported and gives 0.
double BinomialCoeff(int n, int k);
/// n (n - 1) ... (n - k + 1).
double FallingFactorial(int n, int k);

/// The number of chords that follow a polynomial of this degree well enough to measure it.
inline int SampleCountForDegree(int degree) { return std::max(2 * degree, 5); }

/// Where `param` lies from `start` to `end`. Throws Gk_Exception when those are the same.
double localParameter(double param, double start, double end);

/// The derivative of that order at t, or with 0 the value. Writes no more numbers than `out` and an entry both hold.
void evaluate(ConstPolynomial polynomial, double t, int order, std::span<double> out);

/// Turns Bezier points into the coefficients of the same polynomial.
void bezierToPower(Polynomial polynomial);
/// Fills `bezier`, which has storage of its own, the same width, and the same degree or a higher one.
void powerToBezier(ConstPolynomial polynomial, Polynomial bezier);
/// powerToBezier() for the piece from t0 to t1.
void powerToBezier(ConstPolynomial polynomial, double t0, double t1, Polynomial bezier);

/// Makes the polynomial its own piece from t0 to t1. From 1 to 0 that is its reversal.
void restrictTo(Polynomial polynomial, double t0, double t1);

/// Moves the value at 1 onto the `width` numbers of `target` and keeps the value at 0. A constant stays as it is.
void moveEndTo(Polynomial polynomial, const double* target);

/// Transforms a block of coefficients of `dim` coordinates each, the constant one first. The last coordinate of a
/// rational block is its weight, and those beyond the third stay as they are.
void transformCoefficients(std::span<double> block, int dim, bool rational, const VELMMorph3D& morph);

}  // namespace velm::detail
