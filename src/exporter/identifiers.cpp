// The wrappers' identifiers, and the way back from their keys.
#include <velm/curve/VELMCurve.h>
#include <velm/exporter/VELMGkGeometryExporter.h>
#include <velm/surface/gk_surface.h>

// Fills identifiers with an object's persistent number, its kind, the exporter and a class word,
// and finds the object again from a key. Each class has a lookup of its own, so a key must go to
// the getter for the kind that it was made from.
void VELMCurve3D::GetIdentifier(const VELMGeometryExporter* exporter, VELMIdentifier& id, const char* classWord) const {
  id = {GetPersistentIdentifier(), VELMGeometryExporter::VELMGeometryTypeCurve, exporter,
        classWord ? classWord : "VELMCurve3D"};
}

void VELMCurve2D::GetIdentifier(const VELMGeometryExporter* exporter, VELMIdentifier& id) const {
  id = {GetPersistentIdentifier(), VELMGeometryExporter::VELMGeometryTypePCurve, exporter, "VELMCurve2D"};
}

void Gk_Surface3::GetIdentifier(const VELMGeometryExporter* exporter, VELMIdentifier& id) const {
  id = {GetPersistentIdentifier(), VELMGeometryExporter::VELMGeometryTypeSurface, exporter, "Gk_Surface3"};
}

// The unnamed flag has no effect on the lookup, here or in the two getters below.
VELMCurve3D* VELMGkGeometryExporter::GetCurve(std::uint64_t key, bool) const { return VELMCurve3D::Get(key); }

VELMCurve2D* VELMGkGeometryExporter::GetPCurve(std::uint64_t key, bool) const { return VELMCurve2D::Get(key); }

Gk_Surface3* VELMGkGeometryExporter::GetSurface(std::uint64_t key, bool) const { return Gk_Surface3::Get(key); }
