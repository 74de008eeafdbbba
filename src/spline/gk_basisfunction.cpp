/*
 * Evaluates the B-spline basis and its derivatives at t by copying rows out of a temporary Basis
 * kernel.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/gk_basisfunction.h>

#include "spline/basis_kernel.h"

using velm::detail::Basis;

int Gk_BasisFunction::findSpan(double t) const {
  // The pointer difference is an index into the breaks, so a multiple knot counts once.
  return static_cast<int>(velm::detail::findInterval(m_knots, t) - m_knots.breaks().data());
}

VELMDynamicArray<double> Gk_BasisFunction::basisFunctions(double t, int* span) const {
  const Basis basis(m_knots, t);
  if (span) *span = basis.span();
  return VELMDynamicArray<double>(std::vector(basis.row(0), basis.row(0) + basis.degree() + 1));
}

VELMMatrixOfdouble Gk_BasisFunction::derivBasisFunctions(double t, int n, int* span) const {
  const Basis basis(m_knots, t, n);
  if (span) *span = basis.span();
  VELMMatrixOfdouble derivatives(n + 1, basis.degree() + 1);
  // Row k holds the k-th derivatives; for n above basis.order(), the later rows stay as
  // constructed.
  for (int k = 0; k <= std::min(n, basis.order()); ++k)
    std::copy_n(basis.row(k), basis.degree() + 1, &derivatives.elem(k, 0));
  return derivatives;
}
