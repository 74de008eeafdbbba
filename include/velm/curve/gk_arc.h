#pragma once

#include <velm/curve/VELMCurve.h>
#include <velm/curve/gk_ray.h>

/// A bounded piece of a curve, with its two end points. Copies SHARE the curve.
///
/// An arc without a defined curve is its start point: it has no length and no B-spline form.
class VELM_GEOMETRY_API Gk_Arc3 {
 public:
  Gk_Arc3() = default;
  Gk_Arc3(const VELMPoint3D& point, const Gk_Domain& domain) : m_domain(domain), m_start(point), m_end(point) {}
  /// These two report a curve that is missing or not defined.
  Gk_Arc3(const VELMCurve3DHandle& curve, const Gk_Domain& domain);
  Gk_Arc3(const VELMCurve3DHandle& curve, const Gk_Domain& domain, const VELMPoint3D& start, const VELMPoint3D& end);
  Gk_Arc3(const Gk_Arc3&) = default;
  Gk_Arc3& operator=(const Gk_Arc3&) = default;
  virtual ~Gk_Arc3() = default;

  /// The point at -t becomes the former point at t. This reverses the curve FOR ALL who share it, other arcs included.
  virtual void negate();
  /// The curve's box over `range`, whatever the arc's domain.
  virtual VELMResult GetBoundingBox(Gk_Domain range, VELMBox3D& box) const;
  virtual VELMBSplineDef3D bspline(double tolerance) const;
  /// Writes nothing.
  virtual void dump(VELMStreamFormatter& /*out*/) const {}

  bool isDefined() const { return m_curve.IsValid() && m_curve->isDefined(); }
  const VELMCurve3DHandle& getCurve() const { return m_curve; }
  const Gk_Domain& domain() const { return m_domain; }
  const VELMPoint3D& start() const { return m_start; }
  const VELMPoint3D& end() const { return m_end; }
  double length() const { return isDefined() ? m_curve->length(m_domain) : 0; }

  Gk_Ray3 eval(double t) const { return {this, t}; }
  /// The curve's own inversion, moved into the domain by whole periods if the curve is closed. What still lies outside
  /// goes to the nearer end, unless the arc's ends meet: nearer in space on a closed curve, else by parameter.
  Gk_Ray3 invert(const VELMPoint3D& point) const { return {this, point}; }

 private:
  VELMCurve3DHandle m_curve;
  Gk_Domain m_domain;
  VELMPoint3D m_start;
  VELMPoint3D m_end;
};
