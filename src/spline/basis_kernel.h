// The one evaluator of the B-spline basis. It reads a partition in place and, up to a generous degree, allocates
// nothing. Whatever the partition holds, it stays inside it.
#pragma once

#include <velm/base/gk_error.h>
#include <velm/spline/gk_partition.h>

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <utility>

#include "spline/small_buffer.h"

namespace velm::detail {

/// Throws Gk_Exception "Bad data".
[[noreturn, gnu::cold, gnu::noinline]] inline void throwBadData() { throw Gk_Exception("Bad data"); }

/// The break that starts the interval of t: never before begin(), and always before end(). Throws when there is none.
///
/// The interval is the one that really holds t, however close t lies to its end: a parameter a hair below a break is
/// never worked on the next interval's polynomial, whose extrapolation backwards is ill-conditioned when that
/// interval is itself shorter than the knot tolerance (a multiple knot written with rounding noise). A parameter at
/// an inner break belongs to the interval that starts there.
[[gnu::always_inline]] inline const Gk_BreakPt* findInterval(const Gk_Partition& knots, double t) {
  const int degree = knots.degree(), lastSpan = knots.n_knots() - degree;
  if (degree < 1 || lastSpan < degree) throwBadData();
  // begin() and end(), which with this many knots need no test of the index.
  const Gk_BreakPt *start = &knots.breaks().front(), *last = &knots.breaks().back();
  while (start->knotsSoFar() < degree) ++start;
  while (last != start && last[-1].knotsSoFar() > lastSpan) --last;
  if (start == last) throwBadData();

  for (std::size_t width = last - start; width > 1; width -= width / 2)
    start += start[width / 2].value() <= t ? width / 2 : 0;
  return start;
}

/// t, or the end of the domain that t passes by no more than the knot tolerance. Such a parameter is at that end, as
/// knots within the tolerance are one knot: extrapolating the end interval instead would be ill-conditioned where that
/// interval is itself shorter than the tolerance, and a hair beyond the end would give a point far from it.
/// `interval` is findInterval()'s answer for t.
inline double atDomainEnd(const Gk_Partition& knots, const Gk_BreakPt* interval, double t) {
  if (t >= interval->value() && t <= interval[1].value()) [[likely]]
    return t;
  const double reach = std::max(0.0, knots.knotTol());
  if (t < interval->value()) return interval->value() - t <= reach ? interval->value() : t;
  return t - interval[1].value() <= reach ? interval[1].value() : t;
}

/// The degree of a kernel that takes it from its partition.
inline constexpr int kAnyDegree = 0;
/// The highest degree with a kernel of its own, whose loops the compiler unrolls.
inline constexpr int kHighestUnrolledDegree = 5;

/// The degree + 1 basis functions that do not vanish around one parameter, with their derivatives if asked for.
/// Function j weighs control entry firstEntry() + j, which exists if the partition carries() the entries.
///
/// `kDegree`, when it is not kAnyDegree, is the partition's degree, known at compile time: the kernel then works the
/// very same operations in the very same order as the general one, so the two agree to the last bit, but its loops
/// unroll and its work space is exactly as large as it needs. withBasisDegree() chooses one.
template <int kDegree = kAnyDegree>
class BasisOf {
  static_assert(kDegree >= 0 && kDegree <= kHighestUnrolledDegree);

 public:
  /// The values alone. An interval of no length contributes nothing.
  BasisOf(const Gk_Partition& knots, double t) : m_degree(knots.degree()), m_work(workSize(0)) {
    t = gatherKnots(knots, t);
    if (left()[0] == right()[0]) [[unlikely]]
      eachDegree(1, [this, t](int j) { raiseValues</*kKnotsMayMeet=*/true>(j, t); });
    else
      eachDegree(1, [this, t](int j) { raiseValues(j, t); });
  }

  /// Derivatives up to `order` too, though none above the degree. An interval of no length throws.
  BasisOf(const Gk_Partition& knots, double t, int order)
      : m_degree(knots.degree()), m_order(std::max(0, std::min(order, degree()))), m_work(workSize(m_order)) {
    t = gatherKnots(knots, t);
    if (left()[0] == right()[0]) throwBadData();
    // The k-th derivatives are the values of degree p - k, differenced once for each further degree. The first
    // difference shares its quotients with the values' own step.
    eachDegree(1, [this, t](int j) {
      const int newRow = degree() - j + 1;
      raiseDerivatives(j, newRow + 1);
      if (newRow <= m_order) {
        raiseValues(j, t, writableRow(newRow));
        startDerivatives(j, writableRow(newRow));
      } else {
        raiseValues(j, t);
      }
    });
  }

  int degree() const {
    if constexpr (kDegree == kAnyDegree)
      return m_degree;
    else
      return kDegree;
  }
  /// The highest derivative held.
  int order() const {
    // Never above the degree; a degree known at compile time says so to the compiler too.
    if constexpr (kDegree == kAnyDegree)
      return m_order;
    else
      return std::min(m_order, kDegree);
  }
  /// The knot index of the interval's start.
  int span() const { return m_span; }
  int firstEntry() const { return m_span - degree() + 1; }
  /// The k-th derivatives of the degree + 1 functions.
  const double* row(int k) const { return m_work.data() + rowOffset(k); }

  /// Of the values.
  double sumOfSquares() const { return std::inner_product(row(0), row(0) + degree() + 1, row(0), 0.0); }

  /// The k-th derivative of the spline whose control point firstEntry() is `points[0]`.
  template <class Point>
  Point combine(int k, const Point* points) const {
    const double* factors = row(k);
    Point sum = points[0] * factors[0];
    for (int j = 1; j <= degree(); ++j) sum += points[j] * factors[j];
    return sum;
  }

 private:
  // Room for the knots on either side and for four rows, up to degree 31.
  static constexpr std::size_t kInlineSize = std::size_t{6} * 32;
  // Room for the knots and for every derivative up to the degree.
  static constexpr std::size_t kFixedSize = std::size_t{kDegree + 3} * (kDegree + 1);

  // A work space of a size fixed at compile time, which needs no test on the way in or out.
  struct FixedBuffer {
    explicit FixedBuffer(std::size_t /*count*/) {}
    double* data() { return m_data; }
    const double* data() const { return m_data; }
    double m_data[kFixedSize];
  };
  using WorkSpace = std::conditional_t<kDegree == kAnyDegree, SmallBuffer<double, kInlineSize>, FixedBuffer>;

  std::size_t workSize(int order) const {
    return static_cast<std::size_t>(order + 3) * static_cast<std::size_t>(degree() + 1);
  }
  std::size_t rowOffset(int k) const {
    return static_cast<std::size_t>(k + 2) * static_cast<std::size_t>(degree() + 1);
  }
  double* writableRow(int k) { return m_work.data() + rowOffset(k); }

  // Calls step(j) for j = first, ..., degree(): one copy for each j when the degree is a constant.
  template <class Step>
  [[gnu::always_inline]] void eachDegree(int first, Step step) const {
    if constexpr (kDegree == kAnyDegree) {
      for (int j = first; j <= m_degree; ++j) step(j);
    } else {
      [&]<int... kDegrees>(std::integer_sequence<int, kDegrees...>) {
        ((kDegrees >= first ? step(kDegrees) : void()), ...);
      }
      (std::make_integer_sequence<int, kDegree + 1>());
    }
  }
  double* left() { return m_work.data(); }
  double* right() { return m_work.data() + degree() + 1; }

  // left[j] is the j-th knot down from the interval's start, right[j] the j-th up from its end. Returns the parameter
  // to work with: t, or the end of the domain if it lies within the tolerance beyond it.
  [[nodiscard]] double gatherKnots(const Gk_Partition& knots, double t) {
    const Gk_BreakPt* below = findInterval(knots, t);
    const Gk_BreakPt* above = below + 1;
    t = atDomainEnd(knots, below, t);
    const int span = below->knotsSoFar() - 1;
    double *lower = left(), *upper = right();
    eachDegree(1, [&](int j) {
      while (below->knotsSoFar() - below->multiplicity() > span - j + 1) --below;
      while (above->knotsSoFar() <= span + j) ++above;
      lower[j - 1] = below->value();
      upper[j - 1] = above->value();
    });
    m_span = span;
    writableRow(0)[0] = 1;
    return t;
  }

  // The values of degree j from those of degree j - 1 (Cox and de Boor), keeping the j quotients of the old values by
  // their knot spans in `shares` if it is given. Sorted knots meet only around an interval of no length.
  template <bool kKnotsMayMeet = false>
  [[gnu::always_inline]] void raiseValues(int j, double t, double* shares = nullptr) {
    double* values = writableRow(0);
    const double *above = right(), *below = left() + j - 1;
    double carry = 0;
    for (int r = 0; r < j; ++r) {
      const double high = above[r], low = below[-r];
      if (kKnotsMayMeet && high == low) continue;
      // The reciprocal does not wait for the values of the degree below, so the divisions of all the degrees can run
      // at once; only a multiplication and an addition lie between one degree and the next.
      const double inverse = 1 / (high - low);
      const double share = values[r] * inverse;
      if (shares) shares[r] = share;
      values[r] = carry + (high - t) * share;
      carry = (t - low) * share;
    }
    values[j] = carry;
  }

  // The first derivatives of degree j, in place of the quotients that raiseValues() kept for degree j.
  [[gnu::always_inline]] static void startDerivatives(int j, double* row) {
    double carry = 0;
    for (int r = 0; r < j; ++r) {
      const double share = j * row[r];
      row[r] = carry - share;
      carry = share;
    }
    row[j] = carry;
  }

  // Takes the derivative rows from `first` up, which are of degree j - 1, to degree j.
  [[gnu::always_inline]] void raiseDerivatives(int j, int first) {
    const double *above = right(), *below = left() + j - 1;
    for (int k = first; k <= order(); ++k) {
      const double* source = row(k);
      double* target = writableRow(k);
      double carry = 0;
      for (int r = 0; r < j; ++r) {
        const double share = j * source[r] * (1 / (above[r] - below[-r]));
        target[r] = carry - share;
        carry = share;
      }
      target[j] = carry;
    }
  }

  int m_degree;
  int m_order = 0;
  int m_span = 0;
  WorkSpace m_work;
};

/// The kernel for any degree.
using Basis = BasisOf<>;

/// Calls `work` with std::integral_constant<int, D>, where D is `degree` if it is at most `kHighest` and kAnyDegree if
/// not, and returns what it returns. A BasisOf<D> then evaluates a partition of that degree.
template <int kHighest = kHighestUnrolledDegree, int kFirst = 1, class Work>
[[gnu::always_inline]] inline decltype(auto) withBasisDegree(int degree, Work&& work) {
  static_assert(kHighest <= kHighestUnrolledDegree);
  if constexpr (kFirst > kHighest)
    return work(std::integral_constant<int, kAnyDegree>());
  else if (degree == kFirst)
    return work(std::integral_constant<int, kFirst>());
  else
    return withBasisDegree<kHighest, kFirst + 1>(degree, std::forward<Work>(work));
}

/// `knots`, once they are known to carry `entryCount` control entries. Throws when they do not.
inline const Gk_Partition& carrying(const Gk_Partition& knots, int entryCount) {
  if (!knots.carries(entryCount)) throwBadData();
  return knots;
}

}  // namespace velm::detail
