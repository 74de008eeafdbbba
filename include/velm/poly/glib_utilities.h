#pragma once

#include <velm/poly/glib_point.h>

/// Whether the lines p1 + t1 * d1 and p2 + t2 * d2 meet, within the zero of GLIB_Shared in each of three coordinates.
/// The directions may have any length; lines count as parallel while the sine of their angle is within the zero.
///
/// `point` may be null; otherwise its first three coordinates receive the point on the first line. Parallel and skew
/// lines leave it alone and give parameters of 0.
VELM_GEOMETRY_API bool Intersect3DLines(const GLIB_Point& p1, const GLIB_Point& d1, const GLIB_Point& p2,
                                        const GLIB_Point& d2, double* t1, double* t2, GLIB_Point* point);
