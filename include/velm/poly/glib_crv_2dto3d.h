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

/// Exact, and never null: the B-spline curve with the p-curve's knots, weights and periodic flag. It is the CONTROL
/// points that are snapped. Two of them give a line instead, whose parameter is the distance from the first.
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve, const Gk_Plane3Def& plane,
                                                   VELMSnapper3D& snapper, double unusedTolerance, Gk_Domain* domain);

/// An APPROXIMATION: the clamped cubic, never periodic, through snapped samples at equal steps of each span of the
/// p-curve. Their number is fixed, at 10 a span, or 9 for a p-curve of degree 1; on a net it is the p-curve's degree
/// times the sum of the net's, up to 10. Nothing is refined to a tolerance: three turns of a unit helix in one span are
/// off by about 0.3.
///
/// The result has the p-curve's range, but its parameter follows the chord length, so the two agree at the ends only.
///
/// `tolerance` should be positive. A sample that is nearer than that to the last one kept is dropped, EVEN THE FINAL
/// ONE. Samples that remain and still coincide share a multiple knot, where the curve comes to rest and has weights
/// other than 1. At an end of the curve, or when more than three, they throw Gk_Exception "Knot multiplicity is greater
/// than Degree".
///
/// The handle is null when
/// - the middle and the end of the curve both lie within the zero of GLIB_Shared of its start, as they also do on a
///   loop that is run twice;
/// - fewer than two different samples remain, or one is not finite;
/// - the p-curve's range is too narrow to keep the knots apart or, on a net, degenerate;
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
/// it and a near point of the other side. That point is found to about half a step only, so sides that are
/// parametrised differently give a less accurate curve than either would alone.
VELM_GEOMETRY_API VELMCurve3DHandle ConstructCurve(const VELMBSplineDef2D& pcurve1, const VELMBSplineNetDef3D& net1,
                                                   const VELMBSplineDef2D& pcurve2, const VELMBSplineNetDef3D& net2,
                                                   VELMSnapper3D& snapper, double tolerance, Gk_Domain* domain);
