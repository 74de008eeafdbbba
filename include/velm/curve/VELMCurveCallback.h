#pragma once

#include <velm/base/VELMMorph.h>
#include <velm/base/gk_domain.h>
#include <velm/export.h>

class VELMBaseCurve2D;
class VELMBaseCurve3D;
class VELMBSCurveDef2D;
class VELMBSCurveDef3D;
class VELMCurveCallback2D;
class VELMCurveCallback3D;
class VELMEllipseDef2D;
class VELMEllipseDef3D;
class VELMIntersectionCurveDef3D;
class VELMLineDef2D;
class VELMLineDef3D;
class VELMSPCurveDef3D;

/// The kind of a curve.
class VELMCurveType {
 public:
  /// No curve of this library is of the kind `Circle`: its circles are ellipses.
  enum Enum { Other = 0, Line = 1, Ellipse = 2, Circle = 3, BSpline = 4, Intersection = 5, SPCurve = 6 };

  VELMCurveType(Enum type = Other) : m_type(type) {}
  Enum getType() const { return m_type; }

 private:
  Enum m_type;
};

namespace velm::detail {

template <int Dim>
using CurveCallbackOf = ByDimension<Dim, VELMCurveCallback2D, VELMCurveCallback3D>;

/// What a curve visitor carries on its way to a definition.
template <int Dim>
class CurveVisit {
 public:
  /// Over the unbounded domain, with a tolerance of `Gk_Def::FuzzPos`.
  CurveVisit() = default;
  CurveVisit(const Gk_Domain& domain, double tolerance, const VELMMorph<Dim>& transform)
      : m_transform(transform), m_domain(domain), m_tolerance(tolerance) {}
  CurveVisit(const CurveVisit&) = default;
  CurveVisit& operator=(const CurveVisit&) = default;
  virtual ~CurveVisit() = default;

  /// Each wrapper on the way hands in its map, from the outermost in, and the visitor's map follows it to the
  /// definition. In 3D a wrapper's map runs from its own parameter to its base curve's, so the visitor's becomes
  /// t -> map(getMap()(t)): the outermost wrapper's point at t is the definition's at getMap()(t). In 2D the maps run
  /// the other way, and the visitor's becomes t -> getMap()(map(t)): the definition's point at u is the outermost
  /// wrapper's at getMap()(u).
  void apply(const Gk_LinMap& map) { m_map.compose(map, /*after=*/Dim == 3); }
  const Gk_LinMap& getMap() const { return m_map; }
  const Gk_Domain& getDomain() const { return m_domain; }

 protected:
  VELMMorph<Dim> m_transform;
  Gk_LinMap m_map;
  Gk_Domain m_domain;
  double m_tolerance = Gk_Def::FuzzPos;
};

}  // namespace velm::detail

/// A visitor, which a curve's traverse() calls once, with the curve's own definition. An overload that a subclass
/// leaves alone reports an assertion. A visitor serves one traversal.
class VELM_GEOMETRY_API VELMCurveCallback3D : public velm::detail::CurveVisit<3> {
 public:
  using CurveVisit::CurveVisit;

  virtual void doCallback(const VELMSPCurveDef3D& def);
  virtual void doCallback(const VELMIntersectionCurveDef3D& def);
  virtual void doCallback(const VELMBSCurveDef3D& def);
  virtual void doCallback(const VELMEllipseDef3D& def);
  virtual void doCallback(const VELMLineDef3D& def);
  /// For a curve without a definition of these kinds.
  virtual void doDefaultCallback(const VELMBaseCurve3D* curve);
};

/// The 2D twin of VELMCurveCallback3D.
class VELM_GEOMETRY_API VELMCurveCallback2D : public velm::detail::CurveVisit<2> {
 public:
  using CurveVisit::CurveVisit;

  virtual void doCallback(const VELMBSCurveDef2D& def);
  virtual void doCallback(const VELMEllipseDef2D& def);
  virtual void doCallback(const VELMLineDef2D& def);
  /// Visits the curve's B-spline form over the visitor's domain, which becomes that of the form.
  virtual void doDefaultCallback(const VELMBaseCurve2D* curve);
};

/// Records the kind of the visited curve.
class VELMCurveTypeCallback3D : public VELMCurveCallback3D {
 public:
  VELMCurveTypeCallback3D() : VELMCurveCallback3D({}, -1, {}) {}

  void doCallback(const VELMSPCurveDef3D&) override { m_type = VELMCurveType::SPCurve; }
  void doCallback(const VELMIntersectionCurveDef3D&) override { m_type = VELMCurveType::Intersection; }
  void doCallback(const VELMBSCurveDef3D&) override { m_type = VELMCurveType::BSpline; }
  void doCallback(const VELMEllipseDef3D&) override { m_type = VELMCurveType::Ellipse; }
  void doCallback(const VELMLineDef3D&) override { m_type = VELMCurveType::Line; }
  void doDefaultCallback(const VELMBaseCurve3D*) override { m_type = VELMCurveType::Other; }
  VELMCurveType::Enum getType() const { return m_type.getType(); }

  VELMCurveType m_type;
};

class VELMCurveTypeCallback2D : public VELMCurveCallback2D {
 public:
  VELMCurveTypeCallback2D() : VELMCurveCallback2D({}, -1, {}) {}

  void doCallback(const VELMBSCurveDef2D&) override { m_type = VELMCurveType::BSpline; }
  void doCallback(const VELMEllipseDef2D&) override { m_type = VELMCurveType::Ellipse; }
  void doCallback(const VELMLineDef2D&) override { m_type = VELMCurveType::Line; }
  void doDefaultCallback(const VELMBaseCurve2D*) override { m_type = VELMCurveType::Other; }
  VELMCurveType::Enum getType() const { return m_type.getType(); }

  VELMCurveType m_type;
};
