#pragma once

#include <velm/surface/gk_offsetsurface.h>
#include <velm/surface/gk_surfacecallback.h>

namespace velm::detail {

/// A visitor that goes through an offset, and through any offsets under it, to the ground: the definition of the
/// innermost reference. All of them move along the ground's normal, so they amount to one distance.
class OffsetVisitor : public Gk_SurfaceCallback3 {
 public:
  using Gk_SurfaceCallback3::Gk_SurfaceCallback3;

  void descend(const Gk_OffsetSurface3Def& offset) {
    addLevel(offset);
    if (offset.ReferenceSurface().IsValid()) offset.ReferenceSurface()->traverse(this);
  }
  using Gk_SurfaceCallback3::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& def, bool) override { descend(def); }

  /// The number of offsets passed.
  int levels() const { return m_levels; }
  /// Their sum, along Su x Sv of the surface reached.
  double distance() const { return side() * m_distance; }

 protected:
  void addLevel(const Gk_OffsetSurface3Def& offset) {
    ++m_levels;
    m_distance += side() * offset.offset();
  }
  /// 1 if the outermost offset's normal is Su x Sv of the surface reached, else -1.
  double side() const { return isForward() == getMap().isForward() ? 1 : -1; }

 private:
  int m_levels = 0;
  double m_distance = 0;
};

}  // namespace velm::detail
