/*
 * Builds the definition of a blend from two surfaces, a spine and two radii, and lets the surface
 * built on it be copied and visited. The radii are read out of the caller's array during
 * construction, so that array need not live on. The spine extents are optional, and a query for
 * them fails while they are unset.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMSnapper.h>
#include <velm/surface/VELMConstRadiusRBBlend.h>
#include <velm/surface/gk_surfacecallback.h>

#include "surface/spline_form.h"

namespace {

std::array<double, 2> radiiFrom(const double* radii) {
  // When the check returns false, the empty braces make both radii 0 and construction carries on.
  if (!VELM_CHECK(radii != nullptr, "VELMConstRadiusRBBlend",
                  "a rolling-ball blend needs its two radii, and the array given is null"))
    return {};
  return {radii[0], radii[1]};
}

}  // namespace

VELMConstRadiusRBBlendDef::VELMConstRadiusRBBlendDef(const Gk_Surface3Handle& first, const Gk_Surface3Handle& second,
                                                     const VELMCurve3DHandle& spine, const double* radii,
                                                     VELMConstRadiusRBBlendType type)
    : m_first(first), m_second(second), m_spine(spine), m_radii(radiiFrom(radii)), m_type(type) {}

// `radii` must have room for two doubles.
void VELMConstRadiusRBBlendDef::GetRadii(double* radii) const { std::copy(m_radii.begin(), m_radii.end(), radii); }

VELMResult VELMConstRadiusRBBlendDef::GetSpineExtents(VELMPoint3D& start, VELMPoint3D& end) const {
  // On failure, start and end keep the values the caller had in them.
  if (!m_spineExtents) return VELMResult::Failure;
  start = m_spineExtents->front();
  end = m_spineExtents->back();
  return VELMResult::Ok;
}

VELMResult VELMConstRadiusRBBlendDef::GetBoundingBox(const Gk_Span&, VELMBox3D& box) const {
  return velm::detail::noBox(box);
}

Gk_BaseSurface3* VELMConstRadiusRBBlend::Copy() const { return new VELMConstRadiusRBBlend(*this); }

void VELMConstRadiusRBBlend::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

VELMSnapper3D* VELMConstRadiusRBBlend::getSnapper() const { return new VELMSnapper3D; }
