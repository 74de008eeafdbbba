#pragma once

#include <velm/curve/VELMLine.h>
#include <velm/curve/VELMSnapper.h>

namespace velm::detail {

template <int Dim>
class VELM_GEOMETRY_API LineUtil {
 public:
  /// The line from the first point towards the last, or towards the last but one of a closed polygon, if all points
  /// lie on it; else an empty handle. Its direction is a unit vector. A snapper may correct those two points, and its
  /// controller's tolerance then replaces `Gk_Def::FuzzPos`.
  static VELMHandle<LineOf<Dim>> fitLine(const PolygonOf<Dim>& points, const SnapperOf<Dim>* snapper = nullptr);
};

}  // namespace velm::detail

class VELMLineUtil2D : public velm::detail::LineUtil<2> {};
class VELMLineUtil3D : public velm::detail::LineUtil<3> {};
