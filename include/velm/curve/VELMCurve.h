#pragma once

#include <velm/curve/VELMBaseCurve.h>

class VELMGeometryExporter;
class VELMIdentifier;

namespace velm::detail {

template <class Wrapper>
class Registry;
template <class Wrapper>
void lowerUnregistered(Wrapper* wrapper);

/// A base curve, shared and never copied, behind a linear change of parameter. Parameters, ranges, derivatives and
/// B-spline forms are all in the wrapper's own parameter; only getDomain() and SetDomain() speak in the base curve's.
///
/// THE MAP'S DIRECTION DIFFERS: in 3D it takes the wrapper's parameter to the base curve's, in 2D the base curve's to
/// the wrapper's.
template <int Dim>
class VELM_GEOMETRY_API MappedCurve : public BaseCurveOf<Dim> {
 public:
  using Point = PointOf<Dim>;
  using Derivatives = CurveDerivativesOf<Dim>;
  using BaseHandle = VELMHandle<BaseCurveOf<Dim>>;

  MappedCurve(const MappedCurve&) = delete;
  MappedCurve& operator=(const MappedCurve&) = delete;

  const BaseHandle& getBase() const { return m_base; }
  const Gk_LinMap& getMap() const { return m_map; }
  /// The point at -t becomes the former point at t, for every holder of this wrapper.
  void negate();
  /// Whether the wrapper runs against its base curve.
  bool isNegate() const { return m_map.isReversing(); }

  bool isDefined() const override { return m_base.IsValid() && m_base->isDefined(); }
  Point eval(double t, Derivatives* derivatives) const override;
  double invert(const Point& point, Derivatives* derivatives) const override;
  double invertNewton(const Point& point, Derivatives* derivatives, double start) const override;
  bool snapToPoint(const Point& point, double t) override;
  double length(const Gk_Domain& range) const override;
  Gk_Domain principalRange() const override;
  VELMResult GetBoundingBox(const Gk_Domain& range, VELMBox<Dim>& box) const override;
  using BaseCurveOf<Dim>::bspline;
  BSplineDefOf<Dim> bspline(const Gk_Domain& range, double tolerance, double* error) const override;
  Gk_Domain getDomain() const override { return m_base->getDomain(); }
  /// Composes the map into the visitor's, then traverses the base curve.
  void traverse(CurveCallbackOf<Dim>* visitor) const override;
  ByDimension<Dim, VELMSnapper2D, VELMSnapper3D>* getSnapper() const override { return m_base->getSnapper(); }
  void dump(VELMStreamFormatter& out) const override;
  /// The base curve's.
  std::uint64_t GetPersistentIdentifier() const override { return m_base->GetPersistentIdentifier(); }

 protected:
  MappedCurve(const BaseHandle& base, const Gk_LinMap& map) : m_base(base), m_map(map) {}

  /// The map from the base curve's parameter to the wrapper's.
  Gk_LinMap outward() const { return Dim == 3 ? m_map.inverse() : m_map; }
  Gk_Domain toBase(Gk_Domain range) const { return range.apply(Dim == 3 ? m_map : m_map.inverse()); }
  double toBase(double t) const { return Dim == 3 ? m_map.apply(t) : m_map.invert(t); }
  double fromBase(double u) const { return Dim == 3 ? m_map.invert(u) : m_map.apply(u); }

  BaseHandle m_base;
  Gk_LinMap m_map;
};

}  // namespace velm::detail

/// The unit in which 3D curves are shared and named: a process-wide registry holds at most one wrapper for each base
/// curve, under that curve's persistent identifier, until the wrapper dies.
///
/// Threads may share a base curve: each may Create() or Get() its wrapper, put it into a handle of its own, use it and
/// let it go, while the others do the same. A lookup never hands out a wrapper whose last handle is gone, and what it
/// hands out stays alive until the calling thread has put it into a handle, provided the thread does so before eight
/// more of its own Create() and Get() calls (from one thread, or in one thread before another takes it, a plain pointer
/// is as safe as ever). A wrapper whose last handle goes while another thread is still to take it leaves the registry
/// at once and dies when that thread's later lookups have pushed it out, or lives on, registered again, in the handle
/// that the thread takes.
// Made only by its own factories, so calls through a pointer to it need no lookup.
class VELM_GEOMETRY_API VELMCurve3D final : public velm::detail::MappedCurve<3> {
 public:
  /// The registered wrapper of `base`, made if there is none. An existing wrapper comes back as it is, WHATEVER MAP is
  /// asked for. A null map stands for the base curve's GetParamMap(). An empty handle is reported and gives null.
  /// No handle holds a new wrapper yet: put the result into one at once, or it is never released.
  [[nodiscard]] static VELMCurve3D* Create(const VELMBaseCurve3DHandle& base, const Gk_LinMap* map);
  /// A new wrapper that the registry does not know, and that no handle holds yet.
  [[nodiscard]] static VELMCurve3D* CreateNotShared(const VELMBaseCurve3DHandle& base, const Gk_LinMap* map);
  /// The registered wrapper, or null.
  static VELMCurve3D* Get(std::uint64_t key);
  /// Empties the registry; the wrappers live on.
  static void ReleaseIdToCurveMap();
  ~VELMCurve3D() override;
  void RaiseReference() override;
  void LowerReference() override;

  /// The name under which an exporter finds this wrapper, while it is registered. A null word stands for "VELMCurve3D".
  void GetIdentifier(const VELMGeometryExporter* exporter, VELMIdentifier& id, const char* classWord = nullptr) const;
  /// A registered wrapper, with the same map, over a clone of the base curve; empty when that cannot be cloned.
  VELMCurve3DHandle Copy() const;
  /// As Copy(), but not registered.
  VELMBaseCurve3DHandle clone() const override;
  /// The B-spline form that the wrapper would have after negate(); `range` is in that reversed parameter.
  VELMBSplineDef3D GetReversedBspline(const Gk_Domain& range, double tolerance) const;

  VELMCurveType::Enum GetVELMCurveType() const override { return m_base->GetVELMCurveType(); }
  bool GetParamScale(double& scale) const override;
  bool GetParamShift(double& shift) const override;
  VELMResult GetLimits(VELMPoint& start, VELMPoint3D& end) const override { return m_base->GetLimits(start, end); }
  /// Transforms the base curve, for all its holders. The point at t becomes the image of the former point at t: the
  /// map follows whatever change the morph makes to the base curve's parameter (that of a line measures length).
  void apply(const VELMMorph3D& morph) override;
  using MappedCurve::bspline;
  VELMBSplineDef3D bspline(double tolerance, double* error) const override;
  void SetDomain(const Gk_Domain& domain) override;

 private:
  VELMCurve3D(const VELMBaseCurve3DHandle& base, const Gk_LinMap& map, bool shared)
      : MappedCurve(base, map), m_shared(shared) {}

  friend class velm::detail::Registry<VELMCurve3D>;
  friend void velm::detail::lowerUnregistered<VELMCurve3D>(VELMCurve3D*);
  static velm::detail::Registry<VELMCurve3D> _mapIdToCurve;

  velm::detail::SharedCount m_count;
  bool m_shared;
};

/// The 2D twin of VELMCurve3D, with a registry of its own, which threads may share in the same way.
class VELM_GEOMETRY_API VELMCurve2D : public velm::detail::MappedCurve<2> {
 public:
  /// As VELMCurve3D::Create(): put the result into a handle at once.
  [[nodiscard]] static VELMCurve2D* Create(const VELMBaseCurve2DHandle& base, Gk_LinMap map);
  static VELMCurve2D* Get(std::uint64_t key);
  static void ReleaseIdToPCurveMap();
  ~VELMCurve2D() override;
  void RaiseReference() override;
  void LowerReference() override;

  void GetIdentifier(const VELMGeometryExporter* exporter, VELMIdentifier& id) const;
  VELMCurve2DHandle Copy() const;
  VELMBaseCurve2DHandle clone() const override;
  /// Transforms the base curve, for all its holders. The map stays.
  void apply(const VELMMorph2D& morph) override { m_base->apply(morph); }

 private:
  VELMCurve2D(const VELMBaseCurve2DHandle& base, const Gk_LinMap& map) : MappedCurve(base, map) {}

  friend class velm::detail::Registry<VELMCurve2D>;
  static velm::detail::Registry<VELMCurve2D> _mapIdToPCurve;

  velm::detail::SharedCount m_count;
};
