#pragma once

#include <velm/surface/gk_basesurf.h>

#include <array>
#include <optional>

/// A blend that was given no type is concave.
enum class VELMConstRadiusRBBlendType : std::int32_t { Unknown = 0, Convex = 1, Concave = 2 };

/// The blend that a ball of constant radius sweeps between two surfaces as it rolls along a spine. It is carried as
/// DATA ONLY: nothing evaluates, transforms or dumps it. Copies share the two surfaces and the spine.
class VELM_GEOMETRY_API VELMConstRadiusRBBlendDef {
 public:
  VELMConstRadiusRBBlendDef() = default;
  /// `radii` holds one for each surface. Null is reported, and stands for two zeros.
  VELMConstRadiusRBBlendDef(const Gk_Surface3Handle& first, const Gk_Surface3Handle& second,
                            const VELMCurve3DHandle& spine, const double* radii, VELMConstRadiusRBBlendType type);
  VELMConstRadiusRBBlendDef(const VELMConstRadiusRBBlendDef&) = default;
  VELMConstRadiusRBBlendDef& operator=(const VELMConstRadiusRBBlendDef&) = default;

  const Gk_Surface3Handle& FirstSupportSurface() const { return m_first; }
  const Gk_Surface3Handle& SecondSupportSurface() const { return m_second; }
  const VELMCurve3DHandle& GetSpineCurve() const { return m_spine; }
  /// Writes two numbers.
  void GetRadii(double* radii) const;
  VELMConstRadiusRBBlendType GetType() const { return m_type; }
  void SetSpineExtents(const VELMPoint3D& start, const VELMPoint3D& end) { m_spineExtents = {start, end}; }
  /// Fails, and writes nothing, when none have been set.
  VELMResult GetSpineExtents(VELMPoint3D& start, VELMPoint3D& end) const;

  /// Always fails, with an empty box.
  virtual VELMResult GetBoundingBox(const Gk_Span& span, VELMBox3D& box) const;
  virtual ~VELMConstRadiusRBBlendDef() = default;
  void Apply(const VELMMorph3D& /*morph*/) {}
  void Dump(VELMStreamFormatter& /*out*/) const {}

 private:
  Gk_Surface3Handle m_first;
  Gk_Surface3Handle m_second;
  VELMCurve3DHandle m_spine;
  std::array<double, 2> m_radii{};
  VELMConstRadiusRBBlendType m_type = VELMConstRadiusRBBlendType::Concave;
  std::optional<std::array<VELMPoint3D, 2>> m_spineExtents;
};

/// A blend in the place of a surface, for visitors to pick up. Every point and parameter pair that it answers is the
/// origin, it fills no derivative record, its B-spline form is empty and its box fails.
class VELM_GEOMETRY_API VELMConstRadiusRBBlend : public velm::detail::BoxedSurface, public VELMConstRadiusRBBlendDef {
 public:
  using VELMConstRadiusRBBlendDef::VELMConstRadiusRBBlendDef;
  VELMConstRadiusRBBlend() = default;

  /// A new blend without references: put it into a handle.
  Gk_BaseSurface3* Copy() const;
  Gk_BaseSurface3Handle clone() const override { return Copy(); }
  Gk_SurfaceType3::Enum GetGkSurfaceType3() const override { return Gk_SurfaceType3::RollingBallBlend; }
  VELMPoint3D eval(const VELMPoint2D& /*uv*/, Gk_Flat3* /*flat*/ = nullptr) const override { return {}; }
  VELMPoint2D invert(const VELMPoint3D& /*point*/, Gk_Flat3* /*flat*/ = nullptr) const override { return {}; }
  Gk_Domain uPrincipalRange() const override { return {}; }
  Gk_Domain vPrincipalRange() const override { return {}; }
  using Gk_BaseSurface3::bspline;
  VELMBSplineNetDef3D bspline(const Gk_Span&, const Gk_ApproxInfo*, Gk_SurfApproxInfoHandle*) const override {
    return {};
  }
  using BoxedSurface::GetBoundingBox;
  void apply(const VELMMorph3D& morph) override { Apply(morph); }
  void traverse(Gk_SurfaceCallback3* callback) const override;
  /// One that snaps nothing.
  VELMSnapper3D* getSnapper() const override;
};
