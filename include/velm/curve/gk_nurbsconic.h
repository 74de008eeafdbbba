#pragma once

#include <velm/spline/gk_partition.h>

class Gk_BaseSurface3;
class Gk_Span;
class VELMBSplineNetDef3D;

/// The exact rational B-spline form of whatever turns through a range of angles.
///
/// The range is cut into n equal arcs, each of which is sampled at its ends and its middle and becomes two cubic
/// spans: 2n + 1 samples and breaks, 4n + 1 control points. The spline's parameter is NOT the angle. Within an arc it
/// is the tangent of half the angle from the middle, shifted so that the arcs join and the first middle keeps its
/// value.
///
/// A range of up to kMaxTurns full turns has arcs over the whole of it, so that the form's ends are the range's ends,
/// as for a face of a few turns. A finite range beyond that (by more than `Gk_Def::FuzzReal`) stands for its first
/// turn, from its low end: what turns through it passes nowhere else, and so the form has no more than a turn's arcs,
/// however wide the range. Every form made of these arcs, those below and those of ellipses and spun surfaces, reports
/// such a range, and goes on with its first turn.
///
/// The library's ellipses, cones, tori, ellipsoids and spun surfaces build their B-spline forms with arcs of at most a
/// quarter turn. To find where an angle lies on such a form, map it over the range that the form was asked for; the
/// net's points are in model units, like the surface's:
///
///     const Gk_NurbsConic quarters(Gk_Def::VELMPI / 2);
///     const Gk_Domain range(0, Gk_Def::VELMPI / 2);
///     quarters.mapAngle(0, range);                    // 0.3712, the form's first knot
///     quarters.mapAngle(Gk_Def::VELMPI / 4, range);   // 0.7854: the middle of an arc keeps its value
///     quarters.mapAngle(Gk_Def::VELMPI / 2, range);   // 1.1996, the form's last knot
///
/// mapParam() goes back, from a parameter of paramPrtn(range) to the angle.
class VELM_GEOMETRY_API Gk_NurbsConic {
 public:
  /// The turns of a range that are converted as they are: 16, or 64 quarter turns, so that a net of such arcs both
  /// ways has at most 257 by 257 control points.
  static constexpr int kMaxTurns = 16;
  /// A range that needs more arcs than this, as for a tiny maximal angle, is taken for bad data.
  static constexpr int kMaxArcs = 4096;

  constexpr explicit Gk_NurbsConic(double maxAngle) : m_maxAngle(maxAngle) {}

  /// The fewest arcs of at most the maximal angle, without any tolerance. 0 for a range that is empty, reversed or
  /// unbounded, or that takes more than kMaxArcs; its partition and arrays are then empty, and its maps change
  /// nothing.
  int numArcs(const Gk_Domain& range) const;
  /// Cubic, with triple breaks at the arcs' ends and simple ones at their middles.
  Gk_Partition paramPrtn(const Gk_Domain& range) const;
  /// The angles of the samples.
  VELMDynamicArray<double> angles(const Gk_Domain& range) const;
  /// One entry for each control point: the weight of sample i at 2i, and 0 in between.
  VELMDynamicArray<double> weights(const Gk_Domain& range) const;

  /// The spline's parameter at `angle`. An angle outside a range of one full turn, or outside the first turn of a range
  /// beyond kMaxTurns, first moves by whole turns into it.
  double mapAngle(double angle, const Gk_Domain& range) const;
  /// The angle at a parameter of `knots`, which came from paramPrtn().
  double mapParam(double param, const Gk_Partition& knots) const;

  /// The net of a surface whose curves along v are ellipses with v for their angle: exact over the span's v range, and
  /// in u the cubic through the curves at `uParams`, at least two and increasing. The surface is sampled at map(v).
  ///
  /// In all three forms, a null surface gives an empty net. So do, with a report, unfit parameters and a range
  /// without arcs.
  VELMBSplineNetDef3D bsplineVConic(const Gk_BaseSurface3* surface, const Gk_Span& span, const double* uParams,
                                    int count, const Gk_LinMap& map) const;
  /// The same with u and v exchanged.
  VELMBSplineNetDef3D bsplineUConic(const Gk_BaseSurface3* surface, const Gk_Span& span, const double* vParams,
                                    int count) const;
  /// Exact in both directions. More than 256 times 256 arcs are taken for bad data.
  VELMBSplineNetDef3D bsplineUVConic(const Gk_BaseSurface3* surface, const Gk_Span& span) const;

 private:
  double m_maxAngle;
};
