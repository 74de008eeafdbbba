// The one way in which the library bounds the work of a search or a refinement.
#pragma once

#include <cstdint>
#include <limits>

namespace velm::detail {

/// A limit on work that grows with the input, never with its values: at least `least` units, plus `perElement` for
/// each element of the input (a control point, a knot span, a sample, whatever the operation names).
struct WorkLimit {
  std::int64_t least;
  std::int64_t perElement;

  /// The units allowed for an input of `elements` elements, saturating instead of overflowing.
  constexpr std::int64_t forCount(std::int64_t elements) const {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max() / 2;
    if (elements < 0) elements = 0;
    if (perElement > 0 && elements > (kMost - least) / perElement) return kMost;
    return least + perElement * elements;
  }
};

/// The work that one bounded operation may still do. The operation charges it by the work that it bounds (an
/// evaluation, a sample, a cell cut) and asks whether it is spent; what it does once it is spent (keep the best so far,
/// refuse, keep what it did not measure) is the operation's own, and its header says so.
class Budget {
 public:
  constexpr explicit Budget(std::int64_t units) : m_left(units) {}
  constexpr Budget(const WorkLimit& limit, std::int64_t elements) : m_left(limit.forCount(elements)) {}

  constexpr void charge(std::int64_t units = 1) { m_left -= units; }
  /// Whether nothing is left.
  constexpr bool spent() const { return m_left <= 0; }
  /// Whether `units` more may be charged without going past the limit.
  constexpr bool affords(std::int64_t units) const { return units <= m_left; }
  constexpr std::int64_t left() const { return m_left > 0 ? m_left : 0; }

 private:
  std::int64_t m_left;
};

}  // namespace velm::detail
