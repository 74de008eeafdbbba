#pragma once

#include <velm/base/VELMDynamicArray.h>
#include <velm/base/gk_domain.h>
#include <velm/export.h>

#include <span>

/// One distinct knot value with its multiplicity.
class Gk_BreakPt {
 public:
  Gk_BreakPt() = default;
  Gk_BreakPt(double value, int multiplicity) : m_value(value), m_multiplicity(multiplicity) {}

  double value() const { return m_value; }
  int multiplicity() const { return m_multiplicity; }
  /// Within a partition, the number of knots up to and including this break's.
  int knotsSoFar() const { return m_knotsSoFar; }

  /// Whether this break lies before `other` by more than `tol`.
  bool IsLess(const Gk_BreakPt& other, double tol) const { return other.m_value - m_value > tol; }
  bool operator==(const Gk_BreakPt&) const = delete;

 private:
  friend class Gk_Partition;

  double m_value = 0;
  int m_multiplicity = 0;
  int m_knotsSoFar = 0;
};

/// The knot vector of a B-spline, held as distinct breaks with multiplicities.
///
/// The two outermost knots of the usual full vector are left out, so a clamped end has multiplicity `degree()`, not
/// `degree() + 1`, and a spline has `n_knots() - degree() + 1` control points:
///
///     const double knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
///     Gk_Partition cubic(3, knots, 9, /*dropEnds=*/true, Gk_Def::FuzzKnot);  // (0,3) (0.5,1) (1,3)
///
/// A break index counts breaks; a knot index counts every copy of them. A break that does not exist reads as (0, 0).
/// Copies share their breaks, but not their degree and tolerance; use Copy() for an independent partition.
class VELM_GEOMETRY_API Gk_Partition {
 public:
  /// These keep one number in a file from exhausting time or memory. A degree outside 0 to kMaxDegree is stored as 0,
  /// which no operation accepts. More knots than kMaxListedKnots are never written out copy by copy.
  static constexpr int kMaxDegree = 1024;
  static constexpr int kMaxListedKnots = 1 << 22;

  explicit Gk_Partition(int degree = 0, double knotTol = Gk_Def::FuzzKnot)
      : m_degree(degree < 0 || degree > kMaxDegree ? 0 : degree), m_knotTol(knotTol) {}
  /// From a flat knot vector, less its two outer knots with `dropEnds`. Knots within `Gk_Def::FuzzKnot` of the first
  /// of their run, relative to the whole range, make one break.
  Gk_Partition(int degree, const double* knots, int n, bool dropEnds, double knotTol);
  /// From breaks, taken as they are; `lowerEnds` takes one off both end multiplicities. Unequal counts are reported,
  /// and the lesser holds.
  Gk_Partition(int degree, const double* values, int nValues, const int* mults, int nMults, bool lowerEnds,
               double knotTol);
  [[nodiscard]] Gk_Partition Copy() const;

  int degree() const { return m_degree; }
  double knotTol() const { return m_knotTol; }
  void setKnotTol(double tol) { m_knotTol = tol; }

  std::span<const Gk_BreakPt> breaks() const { return {m_breaks.begin(), m_breaks.end()}; }
  int n_brk() const { return m_breaks.size(); }
  double brk(int i) const { return has(i) ? m_breaks[i].m_value : 0; }
  int mltp(int i) const { return has(i) ? m_breaks[i].m_multiplicity : 0; }
  int n_knots() const { return m_breaks.empty() ? 0 : m_breaks.back().m_knotsSoFar; }

  /// The knot index of the last copy of break i; -1 for a negative i.
  int knotIndex(int i) const { return (has(i) ? m_breaks[i].m_knotsSoFar : i < 0 ? 0 : n_knots()) - 1; }
  /// The break that holds knot k: -1 before the first knot, the last break after the last. `offset` receives
  /// k - knotIndex() of that break.
  int breakIndex(int k, int* offset = nullptr) const;
  /// The value of knot k, with the same rule outside the vector.
  double knot(int k) const { return brk(breakIndex(k)); }
  /// The break that holds the knot j places after the last copy of break i, or before it for a negative j.
  int jthKnotIndexFromIthBreakPoint(int i, int j) const { return j == 0 ? i : breakIndex(knotIndex(i) + j); }
  double jthKnotValueFromIthBreakPoint(int i, int j) const { return brk(jthKnotIndexFromIthBreakPoint(i, j)); }

  /// The breaks at which the domain starts and ends: those where `degree()` knots have been counted from either side.
  /// They are no breaks at all when the degree is below 1 or above the number of knots; the domain is then [0, 0].
  int begin() const {
    int i = m_degree < 1 ? -1 : 0;
    while (has(i) && m_breaks[i].m_knotsSoFar < m_degree) ++i;
    return i;
  }
  int end() const {
    int i = m_degree < 1 ? n_brk() : n_brk() - 1;
    while (has(i) && n_knots() - knotIndex(i - 1) - 1 < m_degree) --i;
    return i;
  }
  Gk_Domain domain() const { return {brk(begin()), brk(end()), m_knotTol}; }
  bool isClamped(bool atStart) const { return mltp(atStart ? begin() : end()) == m_degree; }

  /// Whether there is a degree and more than two breaks. A single Bezier span fails this; see isWellFormed().
  bool isValid() const { return m_degree != 0 && n_brk() > 2; }
  /// Whether no multiplicity exceeds the degree.
  bool HasValidKnotMultiplicities() const;
  /// Whether these knots are as many as `pointCount` control points need, and enough for one span. Constant time.
  bool carries(int pointCount) const {
    return m_degree >= 1 && pointCount > m_degree && pointCount - 1 == n_knots() - m_degree;
  }
  /// The test that data from outside must pass before it is edited: carries(), finite and increasing breaks of
  /// positive multiplicity, and a domain of some length. A multiplicity may exceed the degree. Two breaks closer than
  /// the least normal double (a step of denormal size) fail it too: no basis function can be worked out across them.
  bool isWellFormed(int pointCount) const;

  /// The value at fraction t from knot i to knot i + degree.
  double knotToInsert(int i, double t) const;
  /// The parameter that belongs to the place at fraction t from control point i to the next (Greville abscissae).
  double guessKnotCPData(int i, double t) const;

  /// Every copy of every break; `withEnds` repeats the outer two, which gives the usual full vector. Too many
  /// knots are reported, and give an empty list.
  VELMDynamicArray<double> knotList(bool withEnds) const;
  VELMDynamicArray<float> fKnotList(bool withEnds) const;
  /// The breaks as two arrays. `periodic` adds the outer knots that continue the period, else `withEnds` repeats the
  /// outer two.
  void breakMultList(VELMDynamicArray<double>& values, VELMDynamicArray<int>& mults, bool periodic,
                     bool withEnds) const;
  /// The n_knots() - 1 steps from each knot to the next, which are the same for a periodic spline.
  VELMDynamicArray<double> knotIntrvls(bool periodic) const;
  /// A copy with every interval cut into equal parts by simple breaks, so that it has about n breaks, if it had fewer.
  [[nodiscard]] Gk_Partition ensureNumBreaks(int n) const;

  /// Whether a break lies within the tolerance of x. `index` receives the nearest such break, or else the place to
  /// insert x.
  bool find(double x, int* index) const;
  /// find(), and the break that was found MOVES onto x, unless that would take it onto or past a neighbour. After
  /// this, insert() and merge(), sorted break values are still strictly increasing.
  bool bsearch(double x, int* index);

  /// Adds m copies of x, to the break that bsearch() finds or as a new one, and returns that break's index.
  int insert(double x, int m);
  /// Adds k to break i's multiplicity and returns the sum.
  int raiseMltp(int i, int k);
  bool remove(int i);
  /// Takes in the breaks of `other`; a break that both have gets the greater multiplicity.
  void merge(const Gk_Partition& other);
  /// Raises the degree and every multiplicity by one.
  void raiseDegree();

  /// Every value v becomes -v.
  void reverse();
  /// Maps the values and scales the tolerance. A decreasing map is reported: reverse() first.
  void apply(const Gk_LinMap& map);
  void reparametrize(const Gk_Domain& target) { apply(domain().mapTo(target)); }

  /// Adds `degree()` knots at each end that continue a period of n control points, however short it is.
  Gk_Partition& makePeriodic(int n);
  /// Drops the knots that the domain between the breaks t0 and t1 does not need, and tells how many went at each end.
  Gk_Partition& makeOpen(double t0, double t1, int* nLo, int* nHi, int unused = 0);

 private:
  bool has(int i) const { return i >= 0 && i < n_brk(); }
  void append(double value, int multiplicity) { insertAt(n_brk(), value, multiplicity); }
  void insertAt(int i, double value, int multiplicity);
  void recountFrom(int i);
  void keepKnots(int first, int last);

  VELMDynamicArray<Gk_BreakPt> m_breaks;
  int m_degree;
  double m_knotTol;
};

VELM_GEOMETRY_API VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_Partition& partition);
