#pragma once

#include <velm/poly/glib_pp_arc.h>
#include <velm/spline/VELMBSplineDef.h>

/// Cuts a curve into one arc for each span of its domain. The caller releases each arc with delete and the array with
/// delete[]. A definition that is empty or not well formed gives null and 0.
///
/// The arcs are never rational. A rational curve is first replaced by the cubic through `degree + 1` points of each
/// span, parametrised by chord length over the same domain. That is an APPROXIMATION, which is not refined to any
/// tolerance: a unit circle is off by about 2e-3.
VELM_GEOMETRY_API void GetPPFromGkBs3(const VELMBSplineDef3D& curve, GLIB_PP_Arc*** arcs, int* count);
VELM_GEOMETRY_API void GetPPFromGkBs2(const VELMBSplineDef2D& curve, GLIB_PP_Arc*** arcs, int* count);

/// Whether the lines p1 + t1 * d1 and p2 + t2 * d2 meet, within the zero of GLIB_Shared in each of three coordinates.
/// The directions may have any length; lines count as parallel while the sine of their angle is within the zero.
///
/// `point` may be null; otherwise its first three coordinates receive the point on the first line. Parallel and skew
/// lines leave it alone and give parameters of 0.
VELM_GEOMETRY_API bool Intersect3DLines(const GLIB_Point& p1, const GLIB_Point& d1, const GLIB_Point& p2,
                                        const GLIB_Point& d2, double* t1, double* t2, GLIB_Point* point);
