#pragma once

#include <velm/base/gk_def.h>
#include <velm/base/gk_linmap.h>

#include <algorithm>

/// An interval of one parameter, with the tolerance of its comparisons.
///
/// The default domain is unbounded: it contains everything, its bounds and length read 0, and only extend() takes it
/// for empty. The constructors keep the bounds in the order given. A negative tolerance argument means the domain's
/// own.
class VELM_BASE_API Gk_Domain {
 public:
  enum EndCondition { Unbounded = 0, Bounded = 1 };

  Gk_Domain() = default;
  Gk_Domain(double low, double high, double tol = Gk_Def::FuzzKnot) : Gk_Domain(Bounded, low, high, tol) {}
  Gk_Domain(EndCondition ends, double low, double high, double tol)
      : m_low(low), m_high(high), m_tol(tol), m_ends(ends) {}

  double low() const { return m_low; }
  double high() const { return m_high; }
  double tolerance() const { return m_tol; }
  double length() const { return m_high - m_low; }
  bool isBounded() const { return m_ends == Bounded; }
  /// Bounded, and by finite numbers.
  bool isFinite() const { return isBounded() && std::isfinite(length()); }
  /// Bounded, and no longer than the tolerance.
  bool isDegenerate() const { return isBounded() && std::abs(length()) <= m_tol; }

  bool isBelow(double t, double tol = -1) const { return isBounded() && t < m_low - orOwn(tol); }
  bool isAbove(double t, double tol = -1) const { return isBounded() && t > m_high + orOwn(tol); }
  bool isLow(double t, double tol = -1) const { return isBounded() && Gk_Func::equal(t, m_low, orOwn(tol)); }
  bool isHigh(double t, double tol = -1) const { return isBounded() && Gk_Func::equal(t, m_high, orOwn(tol)); }
  bool isBoundary(double t, double tol = -1) const { return isLow(t, tol) || isHigh(t, tol); }
  bool isContained(double t, double tol = -1) const {
    return !isBounded() || (m_low - orOwn(tol) <= t && t <= m_high + orOwn(tol));
  }
  /// Whether this domain contains `inner`.
  bool isContained(const Gk_Domain& inner, double tol = -1) const;
  bool isSame(const Gk_Domain& other, double tol = -1) const;

  /// The parameter at `fraction` of the way from low to high; exact at both ends.
  double locate(double fraction) const { return (1 - fraction) * m_low + fraction * m_high; }
  /// The nearest parameter of the domain.
  double stick(double t) const { return isBounded() ? std::min(std::max(t, m_low), m_high) : t; }
  /// `t` moved into the domain by whole lengths. A contained value stays, the high end included.
  double principalParam(double t) const { return isContained(t) ? t : wrap(t); }

  /// The map that takes this domain onto `target`; a mere shift when this one has no length.
  Gk_LinMap mapTo(const Gk_Domain& target) const;
  /// The common part; for disjoint domains the bound of this one that is nearer to `other`.
  Gk_Domain intersection(const Gk_Domain& other) const;

  /// Maps the bounds, keeping low <= high.
  Gk_Domain& apply(const Gk_LinMap& map);
  /// Grows to hold the argument, and tells whether that changed anything.
  bool extend(double t);
  bool extend(const Gk_Domain& other);

 private:
  double orOwn(double tol) const { return tol < 0 ? m_tol : tol; }
  double wrap(double t) const;

  double m_low = 0;
  double m_high = 0;
  double m_tol = Gk_Def::FuzzKnot;
  EndCondition m_ends = Unbounded;
};
