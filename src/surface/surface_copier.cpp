#include "surface/surface_copier.h"

#include <velm/surface/gk_plane.h>

namespace velm::detail {

void SurfaceCopier::doCallback(const Gk_Plane3Def& def, bool) { m_copy = new Gk_Plane3(def); }

}  // namespace velm::detail
