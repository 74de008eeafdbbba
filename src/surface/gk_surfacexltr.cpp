/*
 * Turns the surface that a visit reaches into a wrapped copy: each handler sends its definition
 * through rebuild(), which copies it and wraps the copy with the map gathered on the way, and
 * getSurface() hands out the result if it is defined.
 */
#include <velm/surface/gk_surfacexltr.h>

#include "surface/surface_copier.h"

Gk_Surface3Handle Gk_SurfaceXltr::getSurface() const {
  return m_result.IsValid() && m_result->isDefined() ? m_result : Gk_Surface3Handle();
}

template <class Def>
void Gk_SurfaceXltr::rebuild(const Def& def, bool forward) {
  velm::detail::SurfaceCopier copier;
  copier.doCallback(def, forward);
  // Equal flags make a forward wrapper: a definition handed over reversed (false) on a reversed
  // path (false) comes out forward.
  m_result = copier.copy().IsValid() ? Gk_Surface3::Create(copier.copy(), forward == isForward(), getMap()) : nullptr;
}

void Gk_SurfaceXltr::doCallback(const Gk_OffsetSurface3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_SweptSurface3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_SpunSurface3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_Torus3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_Cone3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_Ellipsoid3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_BSSurface3Def& def, bool forward) { rebuild(def, forward); }

void Gk_SurfaceXltr::doCallback(const Gk_Plane3Def& def, bool forward) { rebuild(def, forward); }
