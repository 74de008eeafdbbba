/*
 * Makes a new surface from whichever definition the callback receives and leaves it in m_copy,
 * where a further callback would replace it. The kinds built on another surface or on a profile
 * curve go through clone(), while the others are constructed straight from their definition.
 */
#include "surface/surface_copier.h"

#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_offsetsurface.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

namespace velm::detail {

// The surface built here is a temporary that ends with the statement, so m_copy takes the result
// of clone() and not the temporary itself.
void SurfaceCopier::doCallback(const Gk_OffsetSurface3Def& def, bool) { m_copy = Gk_OffsetSurface3(def).clone(); }

void SurfaceCopier::doCallback(const Gk_SweptSurface3Def& def, bool) { m_copy = Gk_SweptSurface3(def).clone(); }

void SurfaceCopier::doCallback(const Gk_SpunSurface3Def& def, bool) { m_copy = Gk_SpunSurface3(def).clone(); }

void SurfaceCopier::doCallback(const Gk_Torus3Def& def, bool) { m_copy = new Gk_Torus3(def); }

void SurfaceCopier::doCallback(const Gk_Cone3Def& def, bool) { m_copy = new Gk_Cone3(def); }

void SurfaceCopier::doCallback(const Gk_Ellipsoid3Def& def, bool) { m_copy = new Gk_Ellipsoid3(def); }

void SurfaceCopier::doCallback(const Gk_BSSurface3Def& def, bool) { m_copy = new Gk_BSSurface3(def); }

void SurfaceCopier::doCallback(const Gk_Plane3Def& def, bool) { m_copy = new Gk_Plane3(def); }

}  // namespace velm::detail
