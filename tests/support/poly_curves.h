// The tests' ways to make polynomial arcs and curves.
#pragma once

#include <velm/poly/glib_pp_crv.h>

#include "support/poly_points.h"

using Coords = std::vector<std::vector<double>>;

// The degree is one less than the number of points, so three points make a quadratic, and the
// first point sets the dimension.
inline GLIB_PP_Arc bezierArc(double start, double end, const Coords& points, bool rational = false) {
  GLIB_Bez_CntrPts bezier(static_cast<int>(points.size()) - 1, static_cast<int>(points[0].size()), nullptr);
  for (int i = 0; i <= bezier.m_Degree; ++i) bezier.SetPoint(pointOf(points[i]), i);
  return {start, end, rational, bezier};
}

// Each arc goes in as a heap copy, and the first gives the dimension, so the list must not be
// empty.
inline GLIB_PP_Crv chainOf(const std::vector<GLIB_PP_Arc>& arcs) {
  std::vector<GLIB_PP_Arc*> copies;
  for (const GLIB_PP_Arc& arc : arcs) copies.push_back(new GLIB_PP_Arc(arc));
  return {static_cast<int>(copies.size()), copies.data(), arcs[0].GetDim()};
}

// Needs two or more breaks and as many corners: breaks {0, 1, 2} make two arcs, which share corner
// 1.
inline GLIB_PP_Crv polyline(const std::vector<double>& breaks, const Coords& corners) {
  std::vector<GLIB_PP_Arc> arcs;
  for (std::size_t i = 1; i < breaks.size(); ++i)
    arcs.push_back(bezierArc(breaks[i - 1], breaks[i], {corners[i - 1], corners[i]}));
  return chainOf(arcs);
}

/// The closed unit square, anticlockwise from the origin.
inline GLIB_PP_Crv unitSquare(const std::vector<double>& breaks = {0, 1, 2, 3, 4}) {
  return polyline(breaks, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
}

template <class ArcOrCurve>
GLIB_Point at(const ArcOrCurve& curve, double u) {
  return taken(curve.Eval(u));
}
