/*
 * Builds and solves the tridiagonal system that links the control entries of a cubic spline to its
 * points at the knots. The constructor derives one row from four neighbouring knot intervals,
 * multiply() goes from entries to points, and solve() goes back by elimination without row
 * exchanges. Periodic systems also use the first lower and last upper coefficient, as corners of
 * the matrix. The period recorded by the constructor makes solve() work on the rows of one period
 * and repeat the result; without it, all rows form the cycle.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/gk_tridiagsys.h>

#include <vector>

#include "spline/basis_kernel.h"
#include "spline/control_entry.h"

using velm::detail::addScaled;

namespace {

constexpr const char* kSource = "gk_tridiagsys";

// The band as a product: a unit lower matrix with `factors` below its diagonal, and an upper one with `pivots` on its
// diagonal and the band's own upper coefficients above.
struct BandFactors {
  // Each factor divides by the pivot above it, which must already be final, so the rows go in
  // ascending order. With 1, 4, 1 in each row, factors[1] is 0.25 and pivots[1] is 3.75. The
  // corner lower[0] is not read; solveCyclic() adds its effect.
  BandFactors(const VELMDynamicArray<double>& lower, const VELMDynamicArray<double>& diagonal,
              const VELMDynamicArray<double>& upper)
      : factors(diagonal.size()), pivots(diagonal.begin(), diagonal.end()) {
    for (int i = 1; i < diagonal.size(); ++i) {
      factors[i] = lower[i] / pivots[i - 1];
      pivots[i] -= upper[i - 1] * factors[i];
    }
  }

  template <class Values>
  Values eliminated(const Values& b) const {
    Values y = b.Copy();
    for (int i = 1; i < y.size(); ++i) addScaled(y[i], -factors[i], y[i - 1]);
    return y;
  }

  // A zero pivot spoils the rows computed after it but stays stored, so back substitution reaches
  // it and throws here.
  template <class Entry>
  void divideByPivot(int i, Entry& entry) const {
    if (pivots[i] == 0) velm::detail::throwBadData();
    velm::detail::scaleEntry(entry, 1 / pivots[i]);
  }

  std::vector<double> factors;
  std::vector<double> pivots;
};

}  // namespace

Gk_TriDiagSys::Gk_TriDiagSys(const Gk_Partition& knots, bool periodic) {
  const VELMDynamicArray<double> steps = knots.knotIntrvls(periodic);
  // Any positive length serves beyond the ends; a long one keeps the diagonal of the outer rows strong.
  const double beyond = knots.brk(knots.n_brk() - 1) - knots.brk(0);
  const auto step = [&](int i) { return i >= 0 && i < steps.size() ? steps[i] : beyond; };
  const auto isZero = [&](int i) { return Gk_Func::equal(step(i), 0, knots.knotTol()); };
  for (int i = 1; i < steps.size(); ++i) {
    // The three coefficients add up to 1, so equal entries give equal points. Four equal intervals
    // give 1/6, 2/3, 1/6.
    const double a = step(i - 2), b = step(i - 1), c = step(i), d = step(i + 1);
    // With b and c both zero the formulas would divide by zero. With a and b zero they would give
    // 1, 0, 0, a row without a diagonal. Such rows just pass their value through.
    if (isZero(i) || (isZero(i - 1) && isZero(i - 2)))
      addEquation(0, 1, 0);
    else
      addEquation(c * c / ((a + b + c) * (b + c)), (b * (c + d) / (b + c + d) + c * (a + b) / (a + b + c)) / (b + c),
                  b * b / ((b + c + d) * (b + c)));
  }
  if (!periodic) return;
  // The domain's first point passes through its row, which for a triple break is the one before its last copy.
  const int first = knots.begin(), last = knots.end();
  m_periodStart = knots.knotIndex(first) - 1 - (knots.mltp(first) == 3 ? 1 : 0);
  m_period = knots.knotIndex(last) - knots.knotIndex(first);
  if (m_periodStart < 0 || m_period < 1 || m_periodStart + m_period > nRow()) m_periodStart = m_period = 0;
}

// Takes an index at most one period outside the rows. With 7 rows and a period of 5, row -1
// becomes 4 and row 7 becomes 2.
int Gk_TriDiagSys::wrapped(int row, int n) const {
  const int period = m_period > 0 && m_period <= n ? m_period : n;
  return row < 0 ? row + period : row >= n ? row - period : row;
}

Gk_TriDiagSys Gk_TriDiagSys::Copy() const {
  Gk_TriDiagSys copy;
  for (int r = 0; r < nRow(); ++r) copy.addEquation(m_lower[r], m_diagonal[r], m_upper[r]);
  copy.m_periodStart = m_periodStart;
  copy.m_period = m_period;
  return copy;
}

void Gk_TriDiagSys::addEquation(double lower, double diagonal, double upper) {
  m_lower.add(lower);
  m_diagonal.add(diagonal);
  m_upper.add(upper);
}

// The recorded period counts rows that have now shifted, so it is dropped, and a periodic solve
// then takes all remaining rows as one cycle. A bad index changes nothing.
bool Gk_TriDiagSys::remove(int row) {
  if (!VELM_CHECK(row >= 0 && row < nRow(), kSource, "the tridiagonal system has no row at this index")) return false;
  for (auto* coefficients : {&m_upper, &m_diagonal, &m_lower}) coefficients->removeAt(row);
  m_periodStart = m_period = 0;
  return true;
}

void Gk_TriDiagSys::reverse() {
  for (auto* coefficients : {&m_upper, &m_diagonal, &m_lower}) std::ranges::reverse(*coefficients);
  // A row's neighbours change sides when the order turns round, so its lower and upper
  // coefficients trade places.
  std::ranges::swap_ranges(m_lower, m_upper);
  // The first point of the reversed domain is the last one of the period.
  if (m_period > 0) m_periodStart = nRow() - 1 - (m_periodStart + m_period);
}

bool Gk_TriDiagSys::debug(VELMStreamFormatter& out) const {
  for (int r = 0; r < nRow(); ++r) {
    for (int column = 1; column < r; ++column) out << "      ";
    out << m_lower[r] << out.separator() << m_diagonal[r] << out.separator() << m_upper[r] << out.endl();
  }
  return true;
}

template <class Values>
Values Gk_TriDiagSys::multiply(const Gk_TriDiagSys& system, const Values& x, bool periodic) {
  const int n = system.nRow();
  if (!VELM_CHECK(x.size() == n, kSource, "the vector needs one entry for each row of the tridiagonal system"))
    return {};
  Values b = x.Copy();
  for (int i = 0; i < n; ++i) {
    velm::detail::scaleEntry(b[i], system.m_diagonal[i]);
    // The neighbours come from x, because b is overwritten row by row. Without `periodic` the two
    // corner coefficients are ignored.
    if (periodic || i < n - 1) addScaled(b[i], system.m_upper[i], x[system.wrapped(i + 1, n)]);
    if (periodic || i > 0) addScaled(b[i], system.m_lower[i], x[system.wrapped(i - 1, n)]);
  }
  return b;
}

template <class Values>
Values Gk_TriDiagSys::solve(const Gk_TriDiagSys& system, const Values& b, bool periodic) {
  // A right-hand side of the wrong size falls through to solveCyclic(), whose check reports it.
  if (periodic && system.m_period > 0 && b.size() == system.nRow()) return solveOnePeriod(system, b);
  if (periodic) return solveCyclic(system, b);
  const int last = system.nRow() - 1;
  if (!VELM_CHECK(b.size() == last + 1, kSource,
                  "the right-hand side needs one entry for each row of the tridiagonal system"))
    return {};
  const BandFactors band(system.m_lower, system.m_diagonal, system.m_upper);
  Values x = band.eliminated(b);
  for (int i = last; i >= 0; --i) {
    if (i < last) addScaled(x[i], -system.m_upper[i], x[i + 1]);
    band.divideByPivot(i, x[i]);
  }
  return x;
}

// Values of b outside the period's rows have no influence on the result.
template <class Values>
Values Gk_TriDiagSys::solveOnePeriod(const Gk_TriDiagSys& system, const Values& b) {
  const int start = system.m_periodStart, period = system.m_period;
  Gk_TriDiagSys cycle;
  Values values;
  for (int r = start; r < start + period; ++r) {
    cycle.addEquation(system.m_lower[r], system.m_diagonal[r], system.m_upper[r]);
    values.add(velm::detail::independentCopy(b[r]));
  }
  const Values solution = solveCyclic(cycle, values);
  Values x;
  // The remainder of a negative number is negative in C++, hence the added period. With start 1
  // and period 5, entry 0 takes solution 4 and entry 6 takes solution 0.
  for (int i = 0; i < b.size(); ++i)
    x.add(velm::detail::independentCopy(solution[((i - start) % period + period) % period]));
  return x;
}

// The two corners fill the last column of the upper factor and the last row of the lower one.
template <class Values>
Values Gk_TriDiagSys::solveCyclic(const Gk_TriDiagSys& system, const Values& b) {
  const int last = system.nRow() - 1;
  if (!VELM_CHECK(b.size() == last + 1, kSource,
                  "the right-hand side needs one entry for each row of the tridiagonal system") ||
      last < 0)
    return {};
  const VELMDynamicArray<double>&lower = system.m_lower, &upper = system.m_upper;
  BandFactors band(lower, system.m_diagonal, upper);
  Values x = band.eliminated(b);

  std::vector<double> lastColumn(last);
  double lastRow = 0;
  for (int i = 0; i < last; ++i) {
    lastColumn[i] = i == 0 ? lower[0] : -band.factors[i] * lastColumn[i - 1];
    lastRow = (i == 0 ? upper[last] : -upper[i - 1] * lastRow) / band.pivots[i];
    // The last pivot loses the product of the full last row and last column. BandFactors took off
    // the part from the band alone, this line takes the corners' part, and the mixed terms follow
    // after the loop. For three rows of 1, 4, 1 it runs 3.733, 3.483, 3.467 and ends at 3.6.
    band.pivots[last] -= lastRow * lastColumn[i];
    addScaled(x[last], -lastRow, x[i]);
  }
  // A single row is its own neighbour on both sides, so both corners fall on the diagonal, as in
  // multiply().
  if (last == 0)
    band.pivots[0] += lower[0] + upper[0];
  else
    band.pivots[last] -= band.factors[last] * lastColumn[last - 1] + lastRow * upper[last - 1];

  // The last unknown comes first, since the rows above need it for their lastColumn term.
  band.divideByPivot(last, x[last]);
  for (int i = last - 1; i >= 0; --i) {
    addScaled(x[i], -upper[i], x[i + 1]);
    addScaled(x[i], -lastColumn[i], x[last]);
    band.divideByPivot(i, x[i]);
  }
  return x;
}

// The templates are defined in this source file, so other sources can link only against the types
// listed below. A new control type needs its own line; solveOnePeriod() is instantiated through
// solve().
#define VELM_INSTANTIATE_FOR(Values)                                                                    \
  template VELM_GEOMETRY_API Values Gk_TriDiagSys::multiply(const Gk_TriDiagSys&, const Values&, bool); \
  template VELM_GEOMETRY_API Values Gk_TriDiagSys::solve(const Gk_TriDiagSys&, const Values&, bool);    \
  template VELM_GEOMETRY_API Values Gk_TriDiagSys::solveCyclic(const Gk_TriDiagSys&, const Values&)

VELM_INSTANTIATE_FOR(VELMPolygonWeight2D);
VELM_INSTANTIATE_FOR(VELMPolygonWeight3D);
VELM_INSTANTIATE_FOR(VELMPolygonNetWeight3D);
