// The one evaluator of the B-spline basis. It reads a partition in place and, up to a generous degree, allocates
// nothing. Whatever the partition holds, it stays inside it.
#pragma once

#include <velm/base/gk_error.h>
#include <velm/spline/gk_partition.h>

#include <algorithm>
#include <cstring>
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
[[gnu::always_inline]] inline double atDomainEnd(const Gk_Partition& knots, const Gk_BreakPt* interval, double t) {
  if (t >= interval->value() && t <= interval[1].value()) [[likely]]
    return t;
  const double reach = std::max(0.0, knots.knotTol());
  if (t < interval->value()) return interval->value() - t <= reach ? interval->value() : t;
  return t - interval[1].value() <= reach ? interval[1].value() : t;
}

/// The degree of a kernel that takes it from its partition.
inline constexpr int kAnyDegree = 0;
/// The highest degree with a kernel of its own, whose loops the compiler unrolls and whose numbers stay in registers.
/// Models from other systems bring many curves of degree 6 to 11; each copy costs some tens of kilobytes of code.
inline constexpr int kHighestUnrolledDegree = 12;

/// The degree + 1 basis functions that do not vanish around one parameter, with their derivatives if asked for.
/// Function j weighs control entry firstEntry() + j, which exists if the partition carries() the entries.
///
/// `kDegree`, when it is not kAnyDegree, is the partition's degree, known at compile time: the kernel then works the
/// very same operations in the very same order as the general one, so the two agree to the last bit, but its loops
/// unroll and its work space is exactly as large as it needs. withBasisDegree() chooses one.
/// The sum of `points[j] * factors[j]` for j from 0 to `degree`: a point or derivative of a spline from one row of its
/// basis functions.
template <class Point>
Point combineRow(const double* factors, int degree, const Point* points) {
  Point sum = points[0] * factors[0];
  for (int j = 1; j <= degree; ++j) sum += points[j] * factors[j];
  return sum;
}

template <int kDegree = kAnyDegree>
class BasisOf {
  static_assert(kDegree >= 0 && kDegree <= kHighestUnrolledDegree);

 public:
  /// The values alone. An interval of no length contributes nothing.
  [[gnu::always_inline]] BasisOf(const Gk_Partition& knots, double t) : m_degree(knots.degree()), m_work(workSize(0)) {
    t = gatherKnots(knots, t);
    if (knot(0) == knot(1)) [[unlikely]] {
      eachDegree(
          1, [ this, t ](int j) __attribute__((always_inline)) { raiseValuesAcrossMeetingKnots(j, t); });
    } else {
      eachDegree(
          1, [ this, t ](int j) __attribute__((always_inline)) {
            invertSpans(j);
            raiseValues(j, t);
          });
    }
  }

  /// Derivatives up to `order` too, though none above the degree. An interval of no length throws.
  BasisOf(const Gk_Partition& knots, double t, int order)
      : m_degree(knots.degree()), m_order(std::max(0, std::min(order, degree()))), m_work(workSize(m_order)) {
    t = gatherKnots(knots, t);
    if (knot(0) == knot(1)) throwBadData();
    // The k-th derivatives are the values of degree p - k, differenced once for each further degree. The first
    // difference shares its quotients with the values' own step.
    eachDegree(
        1, [ this, t ](int j) __attribute__((always_inline)) {
          const int newRow = degree() - j + 1;
          invertSpans(j);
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
    return combineRow(row(k), degree(), points);
  }

 private:
  // The work space holds the 2p knots around the interval, the p reciprocals of the knot spans of one degree, and the
  // rows of derivatives.
  static constexpr std::size_t workSize(int degree, int order) {
    return static_cast<std::size_t>(3 * degree) +
           static_cast<std::size_t>(order + 1) * static_cast<std::size_t>(degree + 1);
  }
  // Room for the five rows of a record of size 5 up to degree 31, on the stack.
  static constexpr std::size_t kInlineSize = workSize(31, 4);
  // Room for every derivative up to the degree.
  static constexpr std::size_t kFixedSize = workSize(kDegree, kDegree);

  // A work space of a size fixed at compile time, which needs no test on the way in or out.
  struct FixedBuffer {
    explicit FixedBuffer(std::size_t /*count*/) {}
    double* data() { return m_data; }
    const double* data() const { return m_data; }
    double m_data[kFixedSize];
  };
  using WorkSpace = std::conditional_t<kDegree == kAnyDegree, SmallBuffer<double, kInlineSize>, FixedBuffer>;

  std::size_t workSize(int order) const { return workSize(degree(), order); }
  std::size_t rowOffset(int k) const {
    return static_cast<std::size_t>(3 * degree()) +
           static_cast<std::size_t>(k) * static_cast<std::size_t>(degree() + 1);
  }
  double* writableRow(int k) { return m_work.data() + rowOffset(k); }

  // Calls step(j) for j = first, ..., degree(): one copy for each j when the degree is a constant.
  template <class Step>
  [[gnu::always_inline]] void eachDegree(int first, Step step) const {
    if constexpr (kDegree == kAnyDegree) {
      for (int j = first; j <= m_degree; ++j) step(j);
    } else {
      [&]<int... kDegrees>(std::integer_sequence<int, kDegrees...>) __attribute__((always_inline)) {
        ((kDegrees >= first ? step(kDegrees) : void()), ...);
      }
      (std::make_integer_sequence<int, kDegree + 1>());
    }
  }
  // The knots around the interval in increasing order: knot(0) starts the interval, knot(1) ends it, knot(i - degree)
  // ... knot(0) are the degree knots up to its start and knot(1) ... knot(degree) those from its end.
  double* knots() { return m_work.data() + degree() - 1; }
  double knot(int i) { return knots()[i]; }
  double* inverses() { return m_work.data() + 2 * degree(); }

  // Fills the knots around the interval. Returns the parameter to work with: t, or the end of the domain if it lies
  // within the tolerance beyond it.
  [[nodiscard, gnu::always_inline]] double gatherKnots(const Gk_Partition& partition, double t) {
    const Gk_BreakPt* below = findInterval(partition, t);
    const Gk_BreakPt* above = below + 1;
    t = atDomainEnd(partition, below, t);
    const int span = below->knotsSoFar() - 1;
    double* around = knots();
    eachDegree(
        1, [&](int j) __attribute__((always_inline)) {
          while (below->knotsSoFar() - below->multiplicity() > span - j + 1) --below;
          while (above->knotsSoFar() <= span + j) ++above;
          around[1 - j] = below->value();
          around[j] = above->value();
        });
    m_span = span;
    writableRow(0)[0] = 1;
    return t;
  }

  // Two numbers that one instruction divides.
  using Pair = double __attribute__((vector_size(2 * sizeof(double))));

  // The reciprocals of the j spans of j + 1 knots that the functions of degree j have, from the one that ends with
  // the interval on. They wait for nothing else, so that all of one degree are divided together, and those of the
  // next degree while this one's are used.
  [[gnu::always_inline]] void invertSpans(int j) {
    const double *high = knots() + 1, *low = knots() + 1 - j;
    // Two at a time where the degree is known, as its knots stay in registers. The kernel for any degree keeps them in
    // memory, where a pair loaded at once waits for the two stores that wrote it.
    constexpr bool kPaired = kDegree != kAnyDegree;
    double* inverse = inverses();
    int r = 0;
    for (; kPaired && r + 1 < j; r += 2) {
      const Pair above = {high[r], high[r + 1]}, below = {low[r], low[r + 1]};
      const Pair quotient = 1 / (above - below);
      std::memcpy(inverse + r, &quotient, sizeof quotient);
    }
    for (; r < j; ++r) inverse[r] = 1 / (high[r] - low[r]);
  }

  // The values of degree j from those of degree j - 1 (Cox and de Boor), with the reciprocals of invertSpans(j),
  // keeping the j quotients of the old values by their knot spans in `shares` if it is given.
  [[gnu::always_inline]] void raiseValues(int j, double t, double* shares = nullptr) {
    double* values = writableRow(0);
    const double *high = knots() + 1, *low = knots() + 1 - j, *inverse = inverses();
    double carry = 0;
    for (int r = 0; r < j; ++r) {
      const double share = values[r] * inverse[r];
      if (shares) shares[r] = share;
      values[r] = carry + (high[r] - t) * share;
      carry = (t - low[r]) * share;
    }
    values[j] = carry;
  }

  // raiseValues() where the interval has no length, and so knots may meet: a span of no length contributes nothing.
  void raiseValuesAcrossMeetingKnots(int j, double t) {
    double* values = writableRow(0);
    const double *high = knots() + 1, *low = knots() + 1 - j;
    double carry = 0;
    for (int r = 0; r < j; ++r) {
      if (high[r] == low[r]) continue;
      const double share = values[r] * (1 / (high[r] - low[r]));
      values[r] = carry + (high[r] - t) * share;
      carry = (t - low[r]) * share;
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

  // Takes the derivative rows from `first` up, which are of degree j - 1, to degree j, with the reciprocals of
  // invertSpans(j). Row k was started at degree p - k + 1, before it is read here; where the order is not known at
  // compile time, the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  [[gnu::always_inline]] void raiseDerivatives(int j, int first) {
    const double* inverse = inverses();
    for (int k = first; k <= order(); ++k) {
      const double* source = row(k);
      double* target = writableRow(k);
      double carry = 0;
      for (int r = 0; r < j; ++r) {
        const double share = j * source[r] * inverse[r];
        target[r] = carry - share;
        carry = share;
      }
      target[j] = carry;
    }
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

/// The rows of a BasisOf, worked by the copy for the partition's degree in a function of its own and kept as plain
/// numbers. It serves callers that combine the rows in loops of their own, such as those over a net, whose two
/// degrees would otherwise need a copy of the caller for every pair. Its interface is BasisOf's.
class BasisRows {
 public:
  /// As BasisOf(knots, t).
  BasisRows(const Gk_Partition& knots, double t) : m_rows(rowsSize(knots.degree(), 0)) {
    withBasisDegree(knots.degree(), [&](auto degree) { fillValues<decltype(degree)::value>(knots, t); });
  }
  /// As BasisOf(knots, t, order).
  BasisRows(const Gk_Partition& knots, double t, int order)
      : m_rows(rowsSize(knots.degree(), std::max(0, std::min(order, knots.degree())))) {
    withBasisDegree(knots.degree(), [&](auto degree) { fillRows<decltype(degree)::value>(knots, t, order); });
  }

  int degree() const { return m_degree; }
  int order() const { return m_order; }
  int span() const { return m_span; }
  int firstEntry() const { return m_span - m_degree + 1; }
  const double* row(int k) const { return m_rows.data() + static_cast<std::ptrdiff_t>(k) * (m_degree + 1); }

  template <class Point>
  Point combine(int k, const Point* points) const {
    return combineRow(row(k), degree(), points);
  }

 private:
  static std::size_t rowsSize(int degree, int order) {
    return static_cast<std::size_t>(order + 1) * static_cast<std::size_t>(std::max(degree, 0) + 1);
  }

  template <int kDegree>
  [[gnu::noinline, gnu::flatten]] void fillValues(const Gk_Partition& knots, double t) {
    keep(BasisOf<kDegree>(knots, t));
  }
  template <int kDegree>
  [[gnu::noinline, gnu::flatten]] void fillRows(const Gk_Partition& knots, double t, int order) {
    keep(BasisOf<kDegree>(knots, t, order));
  }
  template <class Kernel>
  [[gnu::always_inline]] void keep(const Kernel& basis) {
    m_degree = basis.degree();
    m_order = basis.order();
    m_span = basis.span();
    for (int k = 0; k <= basis.order(); ++k)
      std::copy_n(basis.row(k), basis.degree() + 1, m_rows.data() + k * (basis.degree() + 1));
  }

  int m_degree = 0;
  int m_order = 0;
  int m_span = 0;
  // As many rows as BasisOf keeps on the stack.
  SmallBuffer<double, std::size_t{5} * 32> m_rows;
};

/// `knots`, once they are known to carry `entryCount` control entries. Throws when they do not.
inline const Gk_Partition& carrying(const Gk_Partition& knots, int entryCount) {
  if (!knots.carries(entryCount)) throwBadData();
  return knots;
}

}  // namespace velm::detail
