#include <velm/base/gk_def.h>
#include <velm/base/gk_error.h>
#include <velm/spline/gk_bilinmap.h>

#include <cmath>

namespace {

constexpr const char* kSource = "src/gk_bilinmap";

bool isZero(double x) { return Gk_Func::equal(x, 0, Gk_Def::FuzzReal); }

double snapped(double x) { return isZero(x) ? 0 : x; }

// x, or 0 where it is lost beside `other`, the other slope of its row: slopes are compared with each other, since a
// steep or a flat map has all its slopes far from 1.
double snappedBeside(double x, double other) { return std::abs(x) <= Gk_Def::FuzzReal * std::abs(other) ? 0 : x; }

Gk_LinMapExt rowAfter(const Gk_LinMapExt& row, const Gk_BiLinMap& first) {
  const Gk_LinMapExt &u = first.getUMap(), &v = first.getVMap();
  return {row.uSlope() * u.uSlope() + row.vSlope() * v.uSlope(), row.uSlope() * u.vSlope() + row.vSlope() * v.vSlope(),
          row.apply({u.abscissa(), v.abscissa()})};
}

}  // namespace

bool Gk_LinMapExt::isUMap() const { return !isZero(m_uSlope) && isZero(m_vSlope); }

bool Gk_LinMapExt::isVMap() const { return isZero(m_uSlope) && !isZero(m_vSlope); }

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
  VELM_CHECK(!isSingular(), kSource, 80);
  if (det == 0) return uv;
  const double x = uv[0] - m_uRow.abscissa(), y = uv[1] - m_vRow.abscissa();
  const auto solved = [det](double numerator) {
    return isZero(numerator) ? snapped(numerator / det) : numerator / det;
  };
  return {solved(x * m_vRow.vSlope() - y * m_uRow.vSlope()), solved(y * m_uRow.uSlope() - x * m_vRow.uSlope())};
}

Gk_BiLinMap Gk_BiLinMap::inverse() const {
  const double det = determinant();
  VELM_CHECK(!isSingular(), kSource);
  if (det == 0) return {};
  const double a = m_uRow.uSlope(), b = m_uRow.vSlope(), c = m_uRow.abscissa();
  const double d = m_vRow.uSlope(), e = m_vRow.vSlope(), f = m_vRow.abscissa();
  return {Gk_LinMapExt(snappedBeside(e / det, b / det), snappedBeside(-b / det, e / det), (f * b - c * e) / det),
          Gk_LinMapExt(snappedBeside(-d / det, a / det), snappedBeside(a / det, d / det), (c * d - f * a) / det)};
}

Gk_BiLinMap& Gk_BiLinMap::compose(const Gk_BiLinMap& other, bool after) {
  const Gk_BiLinMap& first = after ? *this : other;
  const Gk_BiLinMap& second = after ? other : *this;
  return *this = Gk_BiLinMap(rowAfter(second.m_uRow, first), rowAfter(second.m_vRow, first));
}

bool Gk_BiLinMap::isForward() const {
  VELM_CHECK(!isSingular(), kSource, 292);
  return determinant() > 0;
}

bool Gk_BiLinMap::isCross() const {
  if (m_uRow.isUMap() && m_vRow.isVMap()) return false;
  return VELM_CHECK(m_uRow.isVMap() && m_vRow.isUMap(), kSource, 321);
}

VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_BiLinMap& /*map*/) {
  VELM_CHECK(false, kSource, 330);
  return out;
}
