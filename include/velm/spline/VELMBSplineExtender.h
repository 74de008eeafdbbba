#pragma once

#include <velm/spline/VELMBSpline.h>
#include <velm/spline/VELMBSplineNetDef.h>

/// Extends or trims an independent copy of a curve.
///
/// Each operation moves only the ends that differ from the range by more than `Gk_Def::FuzzReal` in its own direction,
/// and none for an unbounded range. An end that moves is clamped, and makes a periodic curve open. The result is false,
/// and `out` a plain copy, when the curve is not well formed, would become infinite, or nothing of it would remain. A
/// bounded range whose bounds are not both finite numbers is reported and refused alike, for nets too.
class VELM_GEOMETRY_API VELMBSpline3DExtender : public VELMBSpline3D {
 public:
  explicit VELMBSpline3DExtender(const VELMBSpline3D& curve) : VELMBSpline3D(curve.Copy()) {}
  VELMBSpline3DExtender(const VELMBSpline3DExtender& other) : VELMBSpline3D(other.Copy()) {}
  VELMBSpline3DExtender& operator=(const VELMBSpline3DExtender&) = default;

  /// Continues the polynomials of the end spans, and keeps the shape over the old domain. The weights of a rational
  /// curve are continued too, and may fall to 0 and below on a long extension.
  bool Extend(const Gk_Domain& range, VELMBSpline3D& out) const;
  bool Trim(const Gk_Domain& range, VELMBSpline3D& out) const;
};

/// Does to one direction of a surface, or to both, what VELMBSpline3DExtender does to a curve. Every operation that
/// succeeds clears BOTH periodic flags and finds the poles anew.
class VELM_GEOMETRY_API VELMBSplineSurfExtender : public VELMBSplineNetDef3D {
 public:
  explicit VELMBSplineSurfExtender(const VELMBSplineNetDef3D& net) : VELMBSplineNetDef3D(net.Copy()) {}
  VELMBSplineSurfExtender(const VELMBSplineSurfExtender& other) : VELMBSplineNetDef3D(other.Copy()) {}
  VELMBSplineSurfExtender& operator=(const VELMBSplineSurfExtender&) = default;

  /// These work on `net` ALONE, not on the extender's own. They give it new storage, or leave it as it is and fail.
  bool ExtendU(const Gk_Domain& range, VELMBSplineNetDef3D& net) const;
  bool ExtendV(const Gk_Domain& range, VELMBSplineNetDef3D& net) const;
  bool TrimU(const Gk_Domain& range, VELMBSplineNetDef3D& net) const;
  bool TrimV(const Gk_Domain& range, VELMBSplineNetDef3D& net) const;

  /// These start from the extender's own net, and only write `out`.
  bool ExtendUV(const Gk_Span& range, VELMBSplineNetDef3D& out) const;
  bool TrimUV(const Gk_Span& range, VELMBSplineNetDef3D& out) const;
};
