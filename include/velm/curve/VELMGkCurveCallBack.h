#pragma once

#include <velm/curve/VELMEllipse.h>
#include <velm/curve/VELMIntersectionCurveDef.h>
#include <velm/curve/VELMSPCurveDef.h>

#include <memory>

namespace velm::detail {

/// A visitor that keeps an independent copy of the last definition of each kind. The accessors give null for a kind
/// that it has not met, and their pointers die with the visitor or with its next visit of that kind.
template <int Dim>
class DefinitionKeeper : public CurveCallbackOf<Dim> {
 public:
  using Ellipse = ByDimension<Dim, VELMEllipseDef2D, VELMEllipseDef3D>;

  using CurveCallbackOf<Dim>::doCallback;
  void doCallback(const BSCurveDefOf<Dim>& def) override {
    m_bspline = std::make_unique<BSplineDefOf<Dim>>(def.Copy());
  }
  void doCallback(const Ellipse& def) override { m_ellipse = std::make_unique<Ellipse>(def); }
  void doCallback(const LineDefOf<Dim>& def) override { m_line = std::make_unique<LineDefOf<Dim>>(def); }
  /// Keeps nothing, and reports nothing.
  void doDefaultCallback(const BaseCurveOf<Dim>* /*curve*/) override {}

  const BSplineDefOf<Dim>* getBSplineDef() const { return m_bspline.get(); }
  const LineDefOf<Dim>* getLineDef() const { return m_line.get(); }
  const Ellipse* getEllipseDef() const { return m_ellipse.get(); }

 private:
  std::unique_ptr<BSplineDefOf<Dim>> m_bspline;
  std::unique_ptr<LineDefOf<Dim>> m_line;
  std::unique_ptr<Ellipse> m_ellipse;
};

}  // namespace velm::detail

class VELMGkCurveCallBack2D : public velm::detail::DefinitionKeeper<2> {};

class VELMGkCurveCallBack3D : public velm::detail::DefinitionKeeper<3> {
 public:
  using DefinitionKeeper::doCallback;
  /// These two copies share their surfaces and the parameter curve with the visited curve.
  void doCallback(const VELMSPCurveDef3D& def) override { m_spCurve = std::make_unique<VELMSPCurveDef3D>(def); }
  void doCallback(const VELMIntersectionCurveDef3D& def) override {
    m_intersection = std::make_unique<VELMIntersectionCurveDef3D>(def);
  }

  const VELMIntersectionCurveDef3D* getIntersectionCurveDef() const { return m_intersection.get(); }
  const VELMSPCurveDef3D* getSPCurveDef() const { return m_spCurve.get(); }

 private:
  std::unique_ptr<VELMIntersectionCurveDef3D> m_intersection;
  std::unique_ptr<VELMSPCurveDef3D> m_spCurve;
};

/// Measures the arc of a visited circle over a range of its own angle, whatever wrappers lie between. Any other
/// ellipse leaves the length as it is, 0 at first; a curve of another kind is reported too.
class VELMLengthApproximator : public VELMCurveCallback3D {
 public:
  explicit VELMLengthApproximator(const Gk_Domain& angles) : m_angles(angles) {}

  using VELMCurveCallback3D::doCallback;
  void doCallback(const VELMEllipseDef3D& def) override {
    if (def.isCircle()) m_length = def.majorRadius() * m_angles.length();
  }
  double length() const { return m_length; }

 private:
  Gk_Domain m_angles;
  double m_length = 0;
};
