#pragma once

#include <velm/spline/gk_bilinmap.h>

/// A segment of the parameter plane, along u or along v, that a surface maps to one point: the apex of a cone, or a
/// collapsed row of a net. Its ends may come in either order.
class VELM_GEOMETRY_API Gk_SurfacePole {
 public:
  Gk_SurfacePole() = default;
  /// Ends that differ in both coordinates are reported, and kept.
  Gk_SurfacePole(const VELMPoint3D& point, const VELMPoint2D& start, const VELMPoint2D& end);

  const VELMPoint3D& getPoint() const { return m_point; }
  const VELMPoint2D& getStartParam() const { return m_start; }
  const VELMPoint2D& getEndParam() const { return m_end; }
  /// Whether the segment runs along u, its ends differing there by more than `Gk_Def::FuzzSnap`.
  bool uOrVFlag() const { return m_runsAlongU; }

  /// Whether `uv` lies on the segment, within one tolerance for u and one for v.
  bool isElement(const VELMPoint2D& uv, const VELMPoint2D& tol) const;
  /// Maps the segment. A crossed map turns one along u into one along v, and the reverse.
  void apply(const Gk_BiLinMap& map);
  /// ALWAYS false.
  bool operator==(const Gk_SurfacePole&) const { return false; }

 private:
  VELMPoint3D m_point;
  VELMPoint2D m_start;
  VELMPoint2D m_end;
  bool m_runsAlongU = false;
};
