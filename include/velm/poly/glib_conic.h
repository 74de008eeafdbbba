#pragma once

#include <velm/curve/VELMBSCurve.h>
#include <velm/poly/glib_point.h>

/// The conic arc from `start` to `end`, with those tangents, that passes through `through`: one rational quadratic
/// segment over [0, 1] whose middle control point is the apex, where the two tangent lines meet. The length and sense
/// of the tangents do not matter.
///
/// `through` is expected inside the triangle of the ends and the apex. Across the chord from the apex, or behind the
/// apex, no arc between the tangents passes through it: the conic that does leaves its ends away from the apex, as
/// the other arc, or runs through infinity (a NEGATIVE middle weight). That is reported, and the handle is NULL.
///
/// Where there is no such arc the result is the straight LINE from `start` to `end`, of degree 1, and nothing is
/// reported: for tangents that are parallel or skew, and for a point on the chord, on a tangent line, off the plane, or
/// not in line with the apex and some point of the chord.
VELM_GEOMETRY_API VELMBSCurve3DHandle Bola_2_Spline(const VELMPoint3D& start, const VELMPoint3D& startTangent,
                                                    const VELMPoint3D& end, const VELMPoint3D& endTangent,
                                                    const VELMPoint3D& through);
/// The same from points of dimension 3.
VELM_GEOMETRY_API VELMBSCurve3DHandle Bola_2_Spline(const GLIB_Point& start, const GLIB_Point& startTangent,
                                                    const GLIB_Point& end, const GLIB_Point& endTangent,
                                                    const GLIB_Point& through);
