/*
 * Describes a pole as a point in space together with the segment of the parameter plane, parallel
 * to the u or v axis, that collapses into it.
 */
#include <velm/base/gk_domain.h>
#include <velm/base/gk_error.h>
#include <velm/surface/gk_surfpole.h>

Gk_SurfacePole::Gk_SurfacePole(const VELMPoint3D& point, const VELMPoint2D& start, const VELMPoint2D& end)
    : m_point(point), m_start(start), m_end(end), m_runsAlongU(std::abs(start[0] - end[0]) > Gk_Def::FuzzSnap) {
  // A segment from (0, 2) to (6, 2) runs along u, so across is 1 and the two v values must agree.
  const int across = m_runsAlongU ? 1 : 0;
  VELM_CHECK(std::abs(start[across] - end[across]) < Gk_Def::FuzzSnap, "gk_surfpole", m_runsAlongU ? 36 : 38,
             "the two ends of a pole in the parameter plane must differ in one parameter only");
}

bool Gk_SurfacePole::isElement(const VELMPoint2D& uv, const VELMPoint2D& tol) const {
  const int along = m_runsAlongU ? 0 : 1, across = 1 - along;
  // The ends may come in either order, so they are sorted first.
  const Gk_Domain extent(std::min(m_start[along], m_end[along]), std::max(m_start[along], m_end[along]), tol[along]);
  return Gk_Func::equal(uv[across], m_start[across], tol[across]) && extent.isContained(uv[along]);
}

void Gk_SurfacePole::apply(const Gk_BiLinMap& map) {
  m_start = map.apply(m_start);
  m_end = map.apply(m_end);
  // A cross map swaps u and v, and with them the segment's direction.
  if (map.isCross()) m_runsAlongU = !m_runsAlongU;
}
