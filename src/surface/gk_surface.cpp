/*
 * Dresses a base surface in a linear map of its parameters and an optional reversal of its normal.
 * Parameters and spans from the caller go back through the inverse map to the base; the spans,
 * nets, poles and derivatives it returns come forward through the map. Create() enters wrappers in
 * a shared table keyed by the base's identifier, which the reference counting and the destructor
 * also use, while clone() builds one directly.
 */
#include <velm/base/gk_error.h>
#include <velm/surface/gk_surface.h>
#include <velm/surface/gk_surfacecallback.h>

#include "curve/registry.h"

namespace {

Gk_Span mapped(Gk_Span span, const Gk_BiLinMap& map) {
  span.apply(map);
  return span;
}

}  // namespace

Gk_Surface3* Gk_Surface3::Create(const Gk_BaseSurface3Handle& base, bool forward, const Gk_BiLinMap& map) {
  if (!VELM_CHECK(base.IsValid(), "gk_surface", "a wrapper needs a base surface, and the handle given is empty"))
    return nullptr;
  // Only the base's identifier is the key: the map and the direction reach the factory alone and
  // take no part in the lookup.
  return _mapIdToSurface.findOrAdd(base->GetPersistentIdentifier(),
                                   [&] { return new Gk_Surface3(base, forward, map); });
}

Gk_Surface3* Gk_Surface3::Get(std::uint64_t key) { return _mapIdToSurface.find(key); }

void Gk_Surface3::ReleaseIdToSurfaceMap() { _mapIdToSurface.clear(); }

// The wrapper passes itself along with the key, as one built by clone() never went through
// findOrAdd().
Gk_Surface3::~Gk_Surface3() { _mapIdToSurface.remove(m_base->GetPersistentIdentifier(), this); }

void Gk_Surface3::RaiseReference() { _mapIdToSurface.raise(this); }

void Gk_Surface3::LowerReference() { _mapIdToSurface.lower(this); }

Gk_Surface3Handle Gk_Surface3::Copy() const {
  const Gk_BaseSurface3Handle base = m_base->clone();
  return base.IsValid() ? Create(base, m_forward, m_map) : nullptr;
}

Gk_BaseSurface3Handle Gk_Surface3::clone() const {
  const Gk_BaseSurface3Handle base = m_base->clone();
  return base.IsValid() ? new Gk_Surface3(base, m_forward, m_map) : nullptr;
}

void Gk_Surface3::carryOut(Gk_Flat3* flat) const {
  if (!flat) return;
  flat->apply(m_map);
  if (!m_forward) flat->flipNormal();
}

VELMPoint3D Gk_Surface3::eval(const VELMPoint2D& uv, Gk_Flat3* flat) const {
  // A host's own kind of surface may leave the normal alone, and it must not be flipped once more with every call.
  if (flat) flat->forgetNormal();
  const VELMPoint3D point = m_base->eval(m_map.invert(uv), flat);
  carryOut(flat);
  return point;
}

VELMPoint2D Gk_Surface3::invert(const VELMPoint3D& point, Gk_Flat3* flat) const {
  if (flat) flat->forgetNormal();
  const VELMPoint2D uv = m_map.apply(m_base->invert(point, flat));
  carryOut(flat);
  return uv;
}

Gk_Span Gk_Surface3::principalSpan() const {
  return mapped({m_base->uPrincipalRange(), m_base->vPrincipalRange()}, m_map);
}

VELMBSplineNetDef3D Gk_Surface3::bspline(const Gk_ApproxInfo* approx, Gk_SurfApproxInfoHandle* info) const {
  return m_base->bspline(approx, info).apply(m_map);
}

VELMBSplineNetDef3D Gk_Surface3::bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                                         Gk_SurfApproxInfoHandle* info) const {
  VELMBSplineNetDef3D net = m_base->bspline(mapped(span, m_map.inverse()), approx, info).apply(m_map);
  // The base writes its record in its own parameters, so both spans need the map too; a null info
  // or an empty handle is passed over.
  if (Gk_SurfApproxInfo* record = info ? info->get() : nullptr) {
    record->setSpan(mapped(record->getSpan(), m_map));
    record->setOriginalSpan(mapped(record->getOriginalSpan(), m_map));
  }
  return net;
}

VELMResult Gk_Surface3::GetBoundingBox(Gk_Span span, VELMBox3D& box) const {
  return m_base->GetBoundingBox(mapped(span, m_map.inverse()), box);
}

void Gk_Surface3::traverse(Gk_SurfaceCallback3* callback) const {
  // The callback takes in this map before the base is visited, so that handlers further in see it.
  if (callback) callback->apply(m_map, m_forward);
  m_base->traverse(callback);
}

bool Gk_Surface3::snapToPoint(const VELMPoint3D& point, VELMPoint2D& uv) {
  VELMPoint2D inner = m_map.invert(uv);
  // On failure uv keeps the caller's value.
  if (!m_base->snapToPoint(point, inner)) return false;
  uv = m_map.apply(inner);
  return true;
}

VELMDynamicArray<Gk_SurfacePole> Gk_Surface3::getPoles() const {
  // The loop changes poles in place, so it works on a copy of the base's array.
  VELMDynamicArray<Gk_SurfacePole> poles = m_base->getPoles().Copy();
  for (Gk_SurfacePole& pole : poles) pole.apply(m_map);
  return poles;
}

void Gk_Surface3::dump(VELMStreamFormatter& out) const {
  out << "#Forward :" << (m_forward ? "true" : "false") << out.endl() << m_map;
  m_base->dump(out);
}
