#pragma once

#include <velm/surface/gk_basesurf.h>

class VELMGeometryExporter;
class VELMIdentifier;

namespace velm::detail {
template <class Wrapper>
class Registry;
}

/// The unit in which surfaces are shared and named: a surface, shared and never copied, with a sense and a change of
/// parameters. The map takes the wrapped surface's parameters to the wrapper's, and must keep or cross the axes.
/// Parameters, ranges, derivatives, poles and B-spline forms are all in the wrapper's parameters; only GetSpan() and
/// getSpanForAllFaces() speak in the wrapped surface's.
///
/// A process-wide registry holds at most one wrapper for each surface, under that surface's persistent identifier,
/// until the wrapper dies. A dying wrapper removes its own entry only, never that of another wrapper of the same key
/// (one registered after ReleaseIdToSurfaceMap(), say). Create() makes a new wrapper under the registry's lock, so
/// threads that ask for one surface at once all get the same wrapper.
///
/// Threads may share a surface: each may Create() or Get() its wrapper, put it into a handle of its own, use it and
/// let it go, while the others do the same. A lookup never hands out a wrapper whose last handle is gone, and what it
/// hands out stays alive until the calling thread has put it into a handle, provided the thread does so before eight
/// more of its own Create() and Get() calls (from one thread, or in one thread before another takes it, a plain pointer
/// is as safe as ever). A wrapper whose last handle goes while another thread is still to take it leaves the registry
/// at once and dies when that thread's later lookups have pushed it out, or lives on, registered again, in the handle
/// that the thread takes.
class VELM_GEOMETRY_API Gk_Surface3 : public velm::detail::BoxedSurface {
 public:
  /// The registered wrapper of `base`, made if there is none. An existing wrapper comes back as it is, WHATEVER SENSE
  /// AND MAP are asked for; so does a registered wrapper given as `base`. An empty handle is reported and gives null.
  /// No handle holds a new wrapper yet: put the result into one at once, or it is never released.
  [[nodiscard]] static Gk_Surface3* Create(const Gk_BaseSurface3Handle& base, bool forward, const Gk_BiLinMap& map);
  /// The registered wrapper, or null.
  static Gk_Surface3* Get(std::uint64_t key);
  /// Empties the registry; the wrappers live on.
  static void ReleaseIdToSurfaceMap();
  Gk_Surface3& operator=(const Gk_Surface3&) = delete;
  ~Gk_Surface3() override;
  void RaiseReference() override;
  void LowerReference() override;

  /// The name under which an exporter finds this wrapper, while it is registered.
  void GetIdentifier(const VELMGeometryExporter* exporter, VELMIdentifier& id) const;
  const Gk_BaseSurface3Handle& getBase() const { return m_base; }
  const Gk_BiLinMap& getMap() const { return m_map; }
  /// Whether the normal is the wrapper's own Su x Sv, not its opposite.
  bool GetFaceSense() const { return m_forward; }
  void SetFaceSense(bool forward) { m_forward = forward; }
  /// The face sense, or its opposite around a left-handed surface.
  bool isForward() const { return m_forward == m_base->IsRightHandedUV(); }

  /// A registered wrapper, with the same sense and map, over a clone of the surface; empty when that cannot be cloned.
  Gk_Surface3Handle Copy() const;
  /// As Copy(), but not registered.
  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return m_base->GetGkSurfaceType3(); }
  bool isAnalytic() const override { return m_base->isAnalytic(); }

  VELMPoint3D eval(const VELMPoint2D& uv, Gk_Flat3* flat = nullptr) const override;
  VELMPoint2D invert(const VELMPoint3D& point, Gk_Flat3* flat = nullptr) const override;
  Gk_Domain uPrincipalRange() const override { return principalSpan().uDomain(); }
  Gk_Domain vPrincipalRange() const override { return principalSpan().vDomain(); }

  /// The net does not carry the sense.
  using Gk_BaseSurface3::bspline;
  VELMBSplineNetDef3D bspline(const Gk_ApproxInfo* approx, Gk_SurfApproxInfoHandle* info) const override;
  VELMBSplineNetDef3D bspline(const Gk_Span& span, const Gk_ApproxInfo* approx,
                              Gk_SurfApproxInfoHandle* info) const override;
  /// Asks the wrapped surface through Gk_BaseSurface3, where many kinds report that they have no box.
  VELMResult GetBoundingBox(Gk_Span span, VELMBox3D& box) const override;

  /// Transforms the wrapped surface, for all its holders.
  void apply(const VELMMorph3D& morph) override { m_base->apply(morph); }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  VELMSnapper3D* getSnapper() const override { return m_base->getSnapper(); }
  /// `uv` is in the wrapper's parameters, before and after; it changes only with a snap.
  bool snapToPoint(const VELMPoint3D& point, VELMPoint2D& uv) override;
  VELMDynamicArray<Gk_SurfacePole> getPoles() const override;
  /// The sense, the map and the wrapped surface. The map has no text form, which it reports.
  void dump(VELMStreamFormatter& out) const override;

  /// The wrapped surface's.
  std::uint64_t GetPersistentIdentifier() const override { return m_base->GetPersistentIdentifier(); }
  Gk_Span GetSpan() const override { return m_base->GetSpan(); }
  Gk_Span getSpanForAllFaces() const override { return m_base->getSpanForAllFaces(); }

 protected:
  /// Shares the wrapped surface, and is not registered.
  Gk_Surface3(const Gk_Surface3&) = default;

 private:
  Gk_Surface3(const Gk_BaseSurface3Handle& base, bool forward, const Gk_BiLinMap& map)
      : m_base(base), m_map(map), m_forward(forward) {}

  Gk_Span principalSpan() const;
  void carryOut(Gk_Flat3* flat) const;

  friend class velm::detail::Registry<Gk_Surface3>;
  static velm::detail::Registry<Gk_Surface3> _mapIdToSurface;

  velm::detail::SharedCount m_count;

  Gk_BaseSurface3Handle m_base;
  Gk_BiLinMap m_map;
  bool m_forward;
};
