#pragma once

#include <velm/poly/glib_pp_arc.h>
#include <velm/spline/VELMBSplineDef.h>

#include <memory>
#include <vector>

namespace velm::detail {

using ArcList = std::vector<std::unique_ptr<GLIB_PP_Arc>>;

/// The arcs that GetPPFromGkBs3() and GetPPFromGkBs2() hand over.
ArcList arcsOf(const VELMBSplineDef3D& curve);
ArcList arcsOf(const VELMBSplineDef2D& curve);

}  // namespace velm::detail
