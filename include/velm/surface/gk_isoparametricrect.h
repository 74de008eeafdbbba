#pragma once

#include <velm/curve/gk_arc.h>
#include <velm/surface/gk_boundedsurface.h>

/// The boundary of a bounded surface, as arcs of its exact iso curves.
///
/// The arcs run from corner to corner, counter-clockwise in the parameter plane, starting along u at the lowest corner.
/// A side that is only a point is left out, and so is every side of a surface without iso curves. A direction that is
/// unbounded has no sides at its ends; the sides along it cover their curve's principal range, if it has one.
class VELM_GEOMETRY_API Gk_IsoParametricRect {
 public:
  /// The arcs are made now, and do not follow later changes of the surface.
  explicit Gk_IsoParametricRect(const Gk_BoundedSurface3Handle& surface);

  /// An array of its own, whose arcs SHARE their curves with those of this rectangle.
  VELMDynamicArray<Gk_Arc3> getBoundary() const { return m_boundary.Copy(); }
  Gk_BoundedSurface3Handle getSurface() const { return m_surface; }

 private:
  Gk_BoundedSurface3Handle m_surface;
  VELMDynamicArray<Gk_Arc3> m_boundary;
};
