// The tests' ways to make and compare polynomial patches and surfaces.
#pragma once

#include <velm/poly/glib_pp_patch.h>
#include <velm/spline/gk_span.h>

#include "support/poly_points.h"

/// A patch from its coefficients, the u power fastest; rational when they have four coordinates.
inline GLIB_PP_Patch patchOf(int uDegree, int vDegree, const Gk_Span& span,
                             const std::vector<std::vector<double>>& coeffs) {
  std::vector<double> block;
  for (const auto& coeff : coeffs) block.insert(block.end(), coeff.begin(), coeff.end());
  const int dim = static_cast<int>(coeffs[0].size());
  return {uDegree, vDegree, span.low()[0], span.high()[0], span.low()[1], span.high()[1], dim == 4, dim, block.data()};
}

/// A patch without any symmetry. With four coordinates it is rational, and its weight stays positive.
inline GLIB_PP_Patch wavyPatch(int uDegree, int vDegree, const Gk_Span& span, int dim = 3) {
  std::vector<std::vector<double>> coeffs((uDegree + 1) * (vDegree + 1), std::vector<double>(dim));
  for (int k = 0; k < std::ssize(coeffs); ++k)
    for (int c = 0; c < dim; ++c) coeffs[k][c] = 0.2 * std::sin(1.7 * k * (c + 1) + c);
  coeffs[1][0] += 3;
  coeffs[uDegree + 1][1] += 3;
  if (dim == 4) coeffs[0][3] += 2;
  return patchOf(uDegree, vDegree, span, coeffs);
}

/// A grid of 5 by 5 parameter pairs, the corners among them.
inline std::vector<VELMPoint2D> gridOver(const Gk_Span& span) {
  std::vector<VELMPoint2D> grid;
  for (const double s : {0.0, 0.2, 0.45, 0.8, 1.0})
    for (const double t : {0.0, 0.3, 0.55, 0.9, 1.0})
      grid.emplace_back(span.uDomain().locate(s), span.vDomain().locate(t));
  return grid;
}

/// The Cartesian point of a polynomial patch or surface.
template <class Surface>
VELMPoint3D pointInSpace(const Surface& surface, const VELMPoint2D& uv) {
  const GLIB_Point point = taken(surface.Eval(uv[0], uv[1]));
  return VELMPoint3D(point[0], point[1], point[2]) / (point.GetDim() == 4 ? point[3] : 1);
}
