#pragma once

#include <velm/poly/glib_pp_arc.h>
#include <velm/spline/VELMBSplineDef.h>

/// Cuts a curve into one arc for each span of its domain. The caller releases each arc with delete and the array with
/// delete[]. A definition that is empty or not well formed gives null and 0, and so does one of a degree above 15,
/// which is reported: power basis would keep its shape to less than 1e-9 of its size.
///
/// The arcs are never rational. A rational curve whose weights are not all alike is first replaced by a cubic over
/// the same domain, parametrised by chord length, that lies within the tolerance of GLIB_Shared of it as a distance and
/// has its end tangents; where the samples that this may take do not suffice, that is reported. Weights that are all
/// alike are divided out, and such a curve is cut exactly.
VELM_GEOMETRY_API void GetPPFromGkBs3(const VELMBSplineDef3D& curve, GLIB_PP_Arc*** arcs, int* count);
VELM_GEOMETRY_API void GetPPFromGkBs2(const VELMBSplineDef2D& curve, GLIB_PP_Arc*** arcs, int* count);

/// Whether the lines p1 + t1 * d1 and p2 + t2 * d2 meet: whether they pass each other within the zero of GLIB_Shared
/// times the farthest of the distances between p1, p2 and the meeting place. The directions may have any length;
/// lines count as parallel while the sine of their angle is within the zero.
///
/// `point` may be null; otherwise its first three coordinates receive the point on the first line. Parallel and skew
/// lines leave it alone and give parameters of 0.
VELM_GEOMETRY_API bool Intersect3DLines(const GLIB_Point& p1, const GLIB_Point& d1, const GLIB_Point& p2,
                                        const GLIB_Point& d2, double* t1, double* t2, GLIB_Point* point);
