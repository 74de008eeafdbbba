/*
 * Compares, maps and grows parameter intervals. A domain that is not bounded counts as unlimited
 * in containment and intersection, but as a blank start in extend, where the first value becomes
 * both ends.
 */
#include <velm/base/gk_domain.h>

bool Gk_Domain::isContained(const Gk_Domain& inner, double tol) const {
  return !isBounded() || (inner.isBounded() && isContained(inner.m_low, tol) && isContained(inner.m_high, tol));
}

bool Gk_Domain::isSame(const Gk_Domain& other, double tol) const {
  if (!isBounded() || !other.isBounded()) return m_ends == other.m_ends;
  return isLow(other.m_low, tol) && isHigh(other.m_high, tol);
}

double Gk_Domain::wrap(double t) const {
  // Written as a negation so that a NaN length also returns here, before fmod divides by it.
  if (!(length() > 0)) return m_low;
  const double offset = std::fmod(t - m_low, length());
  // fmod keeps the sign of its first argument: on [2, 5], t = 1 gives the offset -1, which becomes
  // 2 and leads to 4.
  return stick(m_low + (offset < 0 ? offset + length() : offset));
}

Gk_LinMap Gk_Domain::mapTo(const Gk_Domain& target) const {
  // From [0, 2] to [10, 14] the scale is 2 and the shift 10. A domain of zero length takes scale
  // 1, which avoids the division and still sends low to low.
  const double scale = length() == 0 ? 1 : target.length() / length();
  return {scale, target.m_low - scale * m_low};
}

Gk_Domain Gk_Domain::intersection(const Gk_Domain& other) const {
  if (!other.isBounded()) return *this;
  if (!isBounded()) return other;
  return {stick(other.m_low), stick(other.m_high), m_tol};
}

Gk_Domain& Gk_Domain::apply(const Gk_LinMap& map) {
  if (!isBounded()) return *this;
  m_low = map.apply(m_low);
  m_high = map.apply(m_high);
  // A reversing map swaps the ends: t -> -t turns [1, 2] into -1 and -2, reordered to [-2, -1].
  if (m_high < m_low) std::swap(m_low, m_high);
  return *this;
}

bool Gk_Domain::extend(double t) {
  if (isBounded() && m_low <= t && t <= m_high) return false;
  *this = isBounded() ? Gk_Domain(std::min(m_low, t), std::max(m_high, t), m_tol) : Gk_Domain(t, t, m_tol);
  return true;
}

bool Gk_Domain::extend(const Gk_Domain& other) {
  if (!other.isBounded()) return false;
  // Both calls are made before the results are joined, as || would skip the second once the first
  // had extended.
  const bool lowered = extend(other.m_low);
  const bool raised = extend(other.m_high);
  return lowered || raised;
}
