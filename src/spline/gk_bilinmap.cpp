#include <velm/base/gk_def.h>
#include <velm/base/gk_error.h>
#include <velm/spline/gk_bilinmap.h>

#include <cmath>

#include "numerics/limits.h"

namespace {

constexpr const char* kSource = "src/gk_bilinmap";

bool isZero(double x) { return Gk_Func::equal(x, 0, Gk_Def::FuzzReal); }

double snapped(double x) { return isZero(x) ? 0 : x; }

// The slope x of an inverse's row, which multiplies an image of size `size`, or 0 where its term is lost to rounding
// beside the row's other term, `other` times an image of size `otherSize`. The terms are weighed, not the slopes: a
// steep or a flat map has all its slopes far from 1, and its images of u and v may differ in size by as much.
double snappedBeside(double x, double size, double other, double otherSize) {
  return std::abs(x) * size <= velm::detail::limits::kEpsilon * std::abs(other) * otherSize ? 0 : x;
}

double sizeOf(const Gk_LinMapExt& row) { return std::abs(row.uSlope()) + std::abs(row.vSlope()); }

// Whether an output that takes `slope` and `other` depends on the other's input alone: `slope` is within the tolerance
// of 0 and `other` is not, or else `slope` is lost beside `other`, as it is at any scale in a steep or a flat map.
bool isLostBeside(double slope, double other) {
  return other != 0 && ((isZero(slope) && !isZero(other)) || std::abs(slope) <= Gk_Def::FuzzReal * std::abs(other));
}

Gk_LinMapExt rowAfter(const Gk_LinMapExt& row, const Gk_BiLinMap& first) {
  const Gk_LinMapExt &u = first.getUMap(), &v = first.getVMap();
  return {row.uSlope() * u.uSlope() + row.vSlope() * v.uSlope(), row.uSlope() * u.vSlope() + row.vSlope() * v.vSlope(),
          row.apply({u.abscissa(), v.abscissa()})};
}

}  // namespace

bool Gk_LinMapExt::isUMap() const { return isLostBeside(m_vSlope, m_uSlope); }

bool Gk_LinMapExt::isVMap() const { return isLostBeside(m_uSlope, m_vSlope); }

bool Gk_LinMapExt::operator==(const Gk_LinMapExt& other) const {
  return isZero(m_uSlope - other.m_uSlope) && isZero(m_vSlope - other.m_vSlope) &&
         isZero(m_abscissa - other.m_abscissa);
}

double Gk_BiLinMap::determinant() const {
  return m_uRow.uSlope() * m_vRow.vSlope() - m_vRow.uSlope() * m_uRow.vSlope();
}

bool Gk_BiLinMap::isSingular() const {
  const double scale = std::abs(m_uRow.uSlope() * m_vRow.vSlope()) + std::abs(m_vRow.uSlope() * m_uRow.vSlope());
  return !(std::abs(determinant()) > Gk_Def::FuzzReal * scale);
}

VELMPoint2D Gk_BiLinMap::invert(const VELMPoint2D& uv) const {
  const double det = determinant();
  VELM_CHECK(!isSingular(), kSource, 80, "a singular parameter map has no inverse");
  if (det == 0) return uv;
  const double x = uv[0] - m_uRow.abscissa(), y = uv[1] - m_vRow.abscissa();
  const auto solved = [det](double numerator) {
    return isZero(numerator) ? snapped(numerator / det) : numerator / det;
  };
  return {solved(x * m_vRow.vSlope() - y * m_uRow.vSlope()), solved(y * m_uRow.uSlope() - x * m_vRow.uSlope())};
}

Gk_BiLinMap Gk_BiLinMap::inverse() const {
  const double det = determinant();
  VELM_CHECK(!isSingular(), kSource, "a singular parameter map has no inverse");
  if (det == 0) return {};
  const double a = m_uRow.uSlope(), b = m_uRow.vSlope(), c = m_uRow.abscissa();
  const double d = m_vRow.uSlope(), e = m_vRow.vSlope(), f = m_vRow.abscissa();
  const double uSize = sizeOf(m_uRow), vSize = sizeOf(m_vRow);
  return {Gk_LinMapExt(snappedBeside(e / det, uSize, b / det, vSize), snappedBeside(-b / det, vSize, e / det, uSize),
                       (f * b - c * e) / det),
          Gk_LinMapExt(snappedBeside(-d / det, uSize, a / det, vSize), snappedBeside(a / det, vSize, d / det, uSize),
                       (c * d - f * a) / det)};
}

Gk_BiLinMap& Gk_BiLinMap::compose(const Gk_BiLinMap& other, bool after) {
  const Gk_BiLinMap& first = after ? *this : other;
  const Gk_BiLinMap& second = after ? other : *this;
  return *this = Gk_BiLinMap(rowAfter(second.m_uRow, first), rowAfter(second.m_vRow, first));
}

bool Gk_BiLinMap::isForward() const {
  VELM_CHECK(!isSingular(), kSource, 292, "a singular parameter map has no orientation");
  return determinant() > 0;
}

bool Gk_BiLinMap::isCross() const {
  if (m_uRow.isUMap() && m_vRow.isVMap()) return false;
  return VELM_CHECK(m_uRow.isVMap() && m_vRow.isUMap(), kSource, 321,
                    "this parameter map mixes u and v, so it neither keeps nor swaps them");
}

VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_BiLinMap& /*map*/) {
  VELM_CHECK(false, kSource, 330, "a bilinear parameter map cannot be written to a stream");
  return out;
}
