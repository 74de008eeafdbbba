#pragma once

#include <velm/base/gk_domain.h>
#include <velm/spline/gk_bilinmap.h>

/// A rectangle of the parameter plane; by default unbounded in both directions. Each operation is Gk_Domain's, in u
/// and in v.
class VELM_GEOMETRY_API Gk_Span {
 public:
  Gk_Span() = default;
  Gk_Span(const Gk_Domain& u, const Gk_Domain& v) : m_u(u), m_v(v) {}
  Gk_Span(const double u[2], const double v[2]) : m_u(u[0], u[1]), m_v(v[0], v[1]) {}

  const Gk_Domain& uDomain() const { return m_u; }
  const Gk_Domain& vDomain() const { return m_v; }
  VELMPoint2D low() const { return {m_u.low(), m_v.low()}; }
  VELMPoint2D high() const { return {m_u.high(), m_v.high()}; }
  /// Corners 0 to 3 run counter-clockwise from low(); any other is the origin.
  VELMPoint2D corner(int i) const;
  VELMPoint2D getExtents() const { return {std::abs(m_u.length()), std::abs(m_v.length())}; }
  void GetDoubles(double u[2], double v[2]) const;

  bool isFinite() const { return m_u.isFinite() && m_v.isFinite(); }
  bool isDegenerate() const { return m_u.isDegenerate() || m_v.isDegenerate(); }
  bool isInside(const Gk_Span& outer) const { return outer.Contains(*this); }
  bool Contains(const Gk_Span& inner) const { return m_u.isContained(inner.m_u) && m_v.isContained(inner.m_v); }
  bool IsSameAs(const Gk_Span& other, double tol) const {
    return m_u.isSame(other.m_u, tol) && m_v.isSame(other.m_v, tol);
  }

  VELMPoint2D stick(const VELMPoint2D& uv) const { return {m_u.stick(uv[0]), m_v.stick(uv[1])}; }
  Gk_Span intersection(const Gk_Span& other) const {
    return {m_u.intersection(other.m_u), m_v.intersection(other.m_v)};
  }

  bool extend(const VELMPoint2D& uv);
  bool extend(const Gk_Span& other);
  /// Becomes the rectangle between the images of low() and high(). An unbounded direction stays unbounded.
  void apply(const Gk_BiLinMap& map);

 private:
  Gk_Domain m_u;
  Gk_Domain m_v;
};
