/*
 * Remembers the surface that was visited last: a copy of its definition, its kind and its
 * orientation. The overloads here all go through one template that replaces the earlier result, so
 * a second visit overwrites the first.
 */
#include <velm/surface/VELMConstRadiusRBBlend.h>
#include <velm/surface/VELMGkSurfCallBack.h>
#include <velm/surface/gk_bssurface.h>
#include <velm/surface/gk_cone.h>
#include <velm/surface/gk_ellipsoid.h>
#include <velm/surface/gk_offsetsurface.h>
#include <velm/surface/gk_plane.h>
#include <velm/surface/gk_spunsurface.h>
#include <velm/surface/gk_sweptsurface.h>
#include <velm/surface/gk_torus.h>

template <class Def>
void VELMGkSurfCallBack::keep(const Def& def, Kind kind, bool forward) {
  // Copying comes first: if it throws, the earlier definition, kind and orientation all stay as
  // they were. After that m_kind must change too, as it tells which definition m_def holds.
  m_def = std::make_shared<const Def>(def);
  m_kind = kind;
  setForward(forward);
}

void VELMGkSurfCallBack::doCallback(const VELMConstRadiusRBBlendDef& def, bool forward) {
  keep(def, RollingBallBlend, forward);
}

void VELMGkSurfCallBack::doCallback(const Gk_OffsetSurface3Def& def, bool forward) { keep(def, Offset, forward); }

void VELMGkSurfCallBack::doCallback(const Gk_SweptSurface3Def& def, bool forward) { keep(def, Swept, forward); }

void VELMGkSurfCallBack::doCallback(const Gk_SpunSurface3Def& def, bool forward) { keep(def, Spun, forward); }

void VELMGkSurfCallBack::doCallback(const Gk_Torus3Def& def, bool forward) { keep(def, Torus, forward); }

void VELMGkSurfCallBack::doCallback(const Gk_Cone3Def& def, bool forward) {
  // Both kinds store a Gk_Cone3Def, so a cylinder's definition is read back as a cone's.
  keep(def, def.isCylinder() ? Cylinder : Cone, forward);
}

void VELMGkSurfCallBack::doCallback(const Gk_Ellipsoid3Def& def, bool forward) { keep(def, Ellipsoid, forward); }

void VELMGkSurfCallBack::doCallback(const Gk_BSSurface3Def& def, bool forward) { keep(def, BSpline, forward); }

void VELMGkSurfCallBack::doCallback(const Gk_Plane3Def& def, bool forward) { keep(def, Plane, forward); }
