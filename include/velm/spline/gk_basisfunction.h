#pragma once

#include <velm/base/VELMMatrix.h>
#include <velm/spline/gk_partition.h>

/// The B-spline basis over an independent copy of a partition.
///
/// A parameter at an inner break belongs to the interval that starts there; one below a break, however close, to the
/// interval that ends there, so that the values are those of the polynomial that really holds it.
/// Outside the domain the first or last interval is extrapolated. With s the knot index that `span` receives, column j
/// of a result weighs control point s - degree + 1 + j. A partition without a span throws Gk_Exception "Bad data".
class VELM_GEOMETRY_API Gk_BasisFunction {
 public:
  explicit Gk_BasisFunction(const Gk_Partition& knots) : m_knots(knots.Copy()) {}

  /// The break at which the interval of t starts.
  int findSpan(double t) const;
  /// The degree + 1 basis functions that do not vanish around t.
  VELMDynamicArray<double> basisFunctions(double t, int* span) const;
  /// Row k holds their k-th derivatives, for k up to n. An interval of no length throws Gk_Exception "Bad data".
  VELMMatrixOfdouble derivBasisFunctions(double t, int n, int* span) const;

 private:
  Gk_Partition m_knots;
};
