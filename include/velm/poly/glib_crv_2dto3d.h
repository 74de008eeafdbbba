// The curve in space that a p-curve, a curve in the (u, v) of a surface, traces on that surface.
//
// Every overload returns a new registered curve, or a null handle. `domain` may be null; otherwise it receives the
// range of the result, and [0, 0] when there is none.
//
// On a plane or on nets, points are snapped by a default controller, and the snapper is LEFT WITHOUT A CONTROLLER once
// snapping has begun; it must not serve two calls at once. On the other surfaces it uses, and keeps, its own.
#pragma once

#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMSnapper.h>
#include <velm/spline/VELMBSplineNetDef.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>

/// Exact: the B-spline curve with the p-curve's knots, weights and periodic flag. It is the CONTROL points that are
/// snapped. Two of them give a line instead, whose parameter is the distance from the first. Null, and a report, for a
/// p-curve of fewer points, or of more that is not well formed.
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Plane3Def& plane,
                                                   VELMSnapper3D& snapper, double unusedTolerance, Gk_Domain* domain);

/// An APPROXIMATION: a clamped cubic, never periodic, through snapped samples of the trace, the surface's point at the
/// p-curve's (u, v). It starts from equal steps of each span of the p-curve, 10 of them, or 9 for a p-curve of degree
/// 1, or on a net the p-curve's degree times the sum of the net's, up to 10. Where the cubic strays from the trace by
/// more than `tolerance`, or than the tolerance of GLIB_Shared where that is less or `tolerance` is not positive, more
/// samples are taken there. A cubic that is returned without a report was measured against the trace over every step
/// between its samples, both ways, and found within that tolerance. Where refinement stops short of it, the cubic is
/// still returned, and that is reported: where more samples stop bringing it nearer, where the tolerance is finer than
/// the numbers of the trace can show (far from 0, a step of the parameter's last digit moves its points by that
/// much), or where it would take more than 1024 times as many samples as it started from
/// (on two nets, 64 times), or more than a fixed amount of work for each of them. Where the p-curve turns a corner the
/// cubic has a triple knot.
///
/// The result has the p-curve's range and ends at the images of its ends, but its parameter follows the chord length,
/// so the two agree at the ends only.
///
/// A sample that is nearer than `tolerance` to the last one kept is left out, and the final sample takes the place of
/// the one before it; so is a sample that coincides with the last one, or whose chord-length knot would come within
/// `Gk_Def::FuzzKnot` of the range's length of the last one.
///
/// The handle is null when
/// - the middle and the end of the curve both lie within the zero of GLIB_Shared of its start, as they also do on a
///   loop that is run twice;
/// - fewer than two different samples remain, or one is not finite;
/// - the p-curve's range is too narrow for its numbers to keep the knots apart or, on a net, degenerate;
/// - the p-curve is not well formed, which is reported.
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const VELMBSplineNetDef3D& net,
                                                   VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain);
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Cone3Def& cone,
                                                   VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain);
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Ellipsoid3Def& ellipsoid,
                                                   VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain);
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_SpunSurface3Def& spun,
                                                   VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain);

/// The same approximation of one curve that is given on two nets, such as an edge between two faces. Both p-curves
/// must RUN THE SAME WAY; that is not tested. The result has the range of the first, and only the first is tested for
/// being a mere point.
///
/// The side that needs fewer samples is sampled, the first on a tie, and each sample gives way to the midpoint between
/// it and the nearest point of the other side, which is looked for from the point at the same share of its range.
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve1, const VELMBSplineNetDef3D& net1,
                                                   const VELMBSplineDef2D& pcurve2, const VELMBSplineNetDef3D& net2,
                                                   VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain);
