#pragma once

#include <velm/base/VELMStreamFormatter.h>

/// The change of parameter t -> scale * t + shift.
class Gk_LinMap {
 public:
  Gk_LinMap() = default;
  Gk_LinMap(double scale, double shift) : m_scale(scale), m_shift(shift) {}

  double scale() const { return m_scale; }
  double shift() const { return m_shift; }
  bool isReversing() const { return m_scale < 0; }

  double apply(double t) const { return m_scale * t + m_shift; }
  /// The parameter that apply() takes to `t`.
  double invert(double t) const { return (t - m_shift) / m_scale; }
  Gk_LinMap inverse() const { return {1 / m_scale, invert(0)}; }

  /// Becomes t -> this(other(t)), or with `after` t -> other(this(t)).
  Gk_LinMap& compose(const Gk_LinMap& other, bool after) {
    return *this = Gk_LinMap(m_scale * other.m_scale, after ? other.apply(m_shift) : apply(other.m_shift));
  }

  /// Becomes t -> this(-t).
  Gk_LinMap& negate() {
    m_scale = -m_scale;
    return *this;
  }

 private:
  double m_scale = 1;
  double m_shift = 0;
};

inline VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_LinMap& map) {
  return out << out.margin() << "Gk_LinMap : " << map.scale() << out.separator() << map.shift() << out.endl();
}
