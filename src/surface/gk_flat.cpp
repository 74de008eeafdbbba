/*
 * Keeps a surface point and its partial derivatives as a square table, where entry (i, j) is the
 * derivative of order i in u and j in v, together with a normal that is either set or worked out
 * from the first derivatives. Small tables live inside the object and larger ones in m_large. The
 * apply() functions carry the table through a motion of space or a change of parameters, and
 * extractDeriv() fills it from homogeneous derivatives.
 */
#include <velm/base/gk_def.h>
#include <velm/base/gk_error.h>
#include <velm/surface/gk_flat.h>

#include <memory>
#include <utility>

#include "surface/flat_filling.h"

Gk_Flat3::Gk_Flat3(int size) : m_size(std::max(size, 0)), m_large(m_size > kSmallSize ? index(m_size, 0) : 0) {
  makeSmallEntries(nullptr);
}

Gk_Flat3::Gk_Flat3(const Gk_Flat3& other)
    : m_size(other.m_size), m_large(other.m_large), m_normal(other.m_normal), m_isNormalSet(other.m_isNormalSet) {
  makeSmallEntries(other.m_small.points);
}

Gk_Flat3& Gk_Flat3::operator=(const Gk_Flat3& other) {
  if (this == &other) return *this;
  m_size = other.m_size;
  m_large = other.m_large;
  // Reads m_size, so the size must be assigned before this call.
  makeSmallEntries(other.m_small.points);
  m_normal = other.m_normal;
  m_isNormalSet = other.m_isNormalSet;
  return *this;
}

void Gk_Flat3::makeSmallEntries(const VELMPoint3D* from) {
  if (m_size > kSmallSize) return;
  // The points' destructors do nothing, so an entry of an earlier size may be made anew over.
  const std::size_t count = index(m_size, 0);
  if (from)
    for (std::size_t i = 0; i < count; ++i) std::construct_at(m_small.points + i, from[i]);
  else
    for (std::size_t i = 0; i < count; ++i) std::construct_at(m_small.points + i);
}

Gk_Flat3::Gk_Flat3(const VELMPoint3D& location, const VELMPoint3D& uDeriv, const VELMPoint3D& vDeriv) : Gk_Flat3(2) {
  entry(0, 0) = location;
  entry(1, 0) = uDeriv;
  entry(0, 1) = vDeriv;
}

Gk_Flat3::Gk_Flat3(const VELMPoint3D& location, const VELMPoint3D& uDeriv, const VELMPoint3D& vDeriv,
                   const VELMPoint3D& normal)
    : Gk_Flat3(location, uDeriv, vDeriv) {
  setNormal(normal);
}

Gk_Flat3::Gk_Flat3(const VELMMatrixOfVELMPoint3D& derivatives, const VELMPoint3D& normal)
    : Gk_Flat3(derivatives.rows()) {
  // A 3 x 2 matrix gives size 3: columns 0 and 1 are copied, and column 2 keeps its default
  // entries.
  for (int i = 0; i < m_size; ++i)
    for (int j = 0; j < std::min(m_size, derivatives.columns()); ++j) entry(i, j) = derivatives.elem(i, j);
  setNormal(normal);
}

VELMPoint3D Gk_Flat3::normal() const {
  if (m_isNormalSet) return m_normal;
  const VELMPoint3D across = uDeriv().VectorProduct(vDeriv());
  const double length = across.Length();
  // A cross product no longer than FuzzReal is returned undivided, so the result is not a unit
  // vector where the derivatives are parallel or vanish.
  return length > Gk_Def::FuzzReal ? across / length : across;
}

// Unlike the const overload, this one stores what it finds, so later changes to the entries do not
// move the normal until it is forgotten or set again.
VELMPoint3D Gk_Flat3::normal() {
  setNormal(std::as_const(*this).normal());
  return m_normal;
}

void Gk_Flat3::apply(const VELMMorph3D& morph) {
  if (m_size == 0) return;
  // Entry (0, 0) alone is a position; the others are directions, which a translation must leave as
  // they are.
  for (int i = 0; i < m_size; ++i)
    for (int j = 0; j < m_size; ++j) entry(i, j).Transform(morph, /*asDirection=*/i + j > 0);
  if (m_isNormalSet) m_normal = morph.mapDirection(m_normal).Normalize() * m_normal.Length();
}

void Gk_Flat3::apply(const Gk_BiLinMap& map) {
  if (!map.isForward()) flipNormal();
  const bool crossed = map.isCross();
  if (crossed)
    for (int i = 0; i < m_size; ++i)
      for (int j = 0; j < i; ++j) std::swap(entry(i, j), entry(j, i));

  // By the chain rule, a derivative is divided by the slope of its parameter once per order.
  // Slopes 2 in u and 4 in v multiply entry (1, 1) by 1/2 * 1/4 = 1/8 and entry (0, 0) by 1.
  const double perU = 1 / (crossed ? map.getUMap().vSlope() : map.getUMap().uSlope());
  const double perV = 1 / (crossed ? map.getVMap().uSlope() : map.getVMap().vSlope());
  double rowFactor = 1;
  for (int i = 0; i < m_size; ++i, rowFactor *= perU) {
    double factor = rowFactor;
    for (int j = 0; j < m_size; ++j, factor *= perV) entry(i, j) *= factor;
  }
}

void Gk_Flat3::extractDeriv(const VELMMatrixOfVELMWeightPoint3D& homogeneous) {
  VELM_CHECK(homogeneous.rows() <= m_size, "gk_surfdir", 146,
             "the derivative record holds fewer orders in u than were given, and keeps the first ones");
  VELM_CHECK(homogeneous.columns() <= m_size, "gk_surfdir", 147,
             "the derivative record holds fewer orders in v than were given, and keeps the first ones");
  const int rows = std::min(m_size, homogeneous.rows()), columns = std::min(m_size, homogeneous.columns());
  if (rows == 0 || columns == 0) return;
  // A point at infinity has no Cartesian derivatives.
  if (!VELM_CHECK(homogeneous.elem(0, 0).GetWeight() != 0, "gk_surfdir", 150,
                  "the point lies at infinity (its weight is 0), so it has no derivatives in space"))
    return;
  // The old normal belongs to the old derivatives. The returns above come before this, so they
  // leave the record as it was.
  forgetNormal();
  velm::detail::divideByWeight(
      *this, rows, columns,
      homogeneous.rows() - 1, [&](int k, int l) -> const auto& { return homogeneous.elem(k, l); });
}

VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_Flat3& flat) {
  out << out.margin() << "Gk_Flat3 : " << flat.size() << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  for (int i = 0; i < flat.size(); ++i) {
    for (int j = 0; j < flat.size(); ++j) out << flat.derivative(i, j) << out.separator();
    out << out.endl();
  }
  return out << "Normal: " << flat.m_normal << out.endl();
}
