/*
 * Stores a knot vector as breaks, each with a value, a multiplicity and the running count of knots
 * up to and including it. Knot indexes are turned into breaks through that running count, so a
 * change to multiplicities or to the order of breaks must be followed by recountFrom before the
 * next index lookup. Lookups by value go through find, which works within the knot tolerance;
 * bsearch adds a side effect, moving the break it finds onto the sought value.
 */
#include <velm/base/gk_error.h>
#include <velm/spline/gk_partition.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kSource = "gk_partition";

// The running count stops here, so that no multiplicity from a file makes a knot index overflow.
constexpr int kMaxKnots = 1 << 29;

// The number of copies is the break's running count less the knots listed so far: multiplicities
// 3, 1, 3 have counts 3, 4, 7 and insert 3, 1 and 3 knots. A negative multiplicity leaves the
// count unchanged and so inserts nothing.
template <class Number>
VELMDynamicArray<Number> expand(const Gk_Partition& partition, bool withEnds) {
  VELMDynamicArray<Number> knots;
  if (!VELM_CHECK(partition.n_knots() <= Gk_Partition::kMaxListedKnots, kSource,
                  "a knot vector of more than four million knots is not listed"))
    return knots;
  knots.reserve(partition.n_knots() + 2);
  for (const Gk_BreakPt& point : partition.breaks())
    knots.insertAt(knots.size(), static_cast<Number>(point.value()), point.knotsSoFar() - knots.size());
  if (withEnds && !knots.empty()) {
    knots.insertAt(0, knots[0]);
    knots.add(knots.back());
  }
  return knots;
}

}  // namespace

Gk_Partition::Gk_Partition(int degree, const double* knots, int n, bool dropEnds, double knotTol)
    : Gk_Partition(degree, knotTol) {
  const int first = dropEnds ? 1 : 0;
  if (n <= 2 * first) return;
  const int last = n - 1 - first;
  const double range = knots[last] - knots[first];
  append(knots[first], 1);
  // Each knot is compared with the first knot of the current break, as a share of the whole range,
  // so a chain of close knots cannot drift along in one break. A zero range would divide by zero;
  // there all knots join one break.
  for (int i = first + 1; i <= last; ++i) {
    if (range == 0 || Gk_Func::equal((m_breaks.back().m_value - knots[i]) / range, 0, Gk_Def::FuzzKnot))
      raiseMltp(n_brk() - 1, 1);
    else
      append(knots[i], 1);
  }
}

Gk_Partition::Gk_Partition(int degree, const double* values, int nValues, const int* mults, int nMults, bool lowerEnds,
                           double knotTol)
    : Gk_Partition(degree, knotTol) {
  VELM_CHECK(nValues == nMults, kSource, "a partition needs one multiplicity for each break value");
  const int n = std::min(nValues, nMults), lowering = lowerEnds ? 1 : 0;
  m_breaks.reserve(n);
  for (int i = 0; i < n; ++i) {
    // Only the first and last break are lowered, and an end left without knots is dropped: 4, 1, 4
    // becomes 3, 1, 3, and a lowered end of 1 disappears.
    if (i > 0 && i < n - 1)
      append(values[i], mults[i]);
    else if (mults[i] > lowering)
      append(values[i], mults[i] - lowering);
  }
}

Gk_Partition Gk_Partition::Copy() const {
  Gk_Partition copy(*this);
  copy.m_breaks = m_breaks.Copy();
  return copy;
}

// Finds the first break whose running count exceeds k. With multiplicities 3, 1, 3, knot 3 gives
// break 1. The offset is counted from the break's last knot, so it is -2 for knot 0 and positive
// only past the end, where the last break is returned.
int Gk_Partition::breakIndex(int k, int* offset) const {
  const auto holder = std::ranges::upper_bound(m_breaks, k, {}, &Gk_BreakPt::m_knotsSoFar);
  const int i = k < 0 ? -1 : std::min(static_cast<int>(holder - m_breaks.begin()), n_brk() - 1);
  if (offset) *offset = k - knotIndex(i);
  return i;
}

bool Gk_Partition::HasValidKnotMultiplicities() const {
  return std::all_of(m_breaks.begin(), m_breaks.end(),
                     [this](const Gk_BreakPt& point) { return point.m_multiplicity <= m_degree; });
}

bool Gk_Partition::isWellFormed(int pointCount) const {
  // The finite test on the whole width also catches ends whose difference overflows. Below, the
  // negated comparison rejects NaN gaps along with those too small for a normal double.
  if (!carries(pointCount) || begin() >= end() || !std::isfinite(brk(n_brk() - 1) - brk(0))) return false;
  for (int i = 0; i < n_brk(); ++i)
    if (mltp(i) < 1 || (i > 0 && !(brk(i) - brk(i - 1) >= std::numeric_limits<double>::min()))) return false;
  return true;
}

double Gk_Partition::knotToInsert(int i, double t) const { return (1 - t) * knot(i) + t * knot(i + m_degree); }

// Blends the mean of knots i to i + degree - 1 with the mean of the knots one further on. For
// degree 3, knots 0, 0, 0, 1 and t = 0.5 the sum is 0.5 and the result 1/6, halfway between 0 and
// 1/3.
double Gk_Partition::guessKnotCPData(int i, double t) const {
  // The two means have all knots in common but their outer ones.
  double sum = knotToInsert(i, t);
  for (int j = 1; j < m_degree; ++j) sum += knot(i + j);
  return sum / std::max(m_degree, 1);
}

VELMDynamicArray<double> Gk_Partition::knotList(bool withEnds) const { return expand<double>(*this, withEnds); }

VELMDynamicArray<float> Gk_Partition::fKnotList(bool withEnds) const { return expand<float>(*this, withEnds); }

void Gk_Partition::breakMultList(VELMDynamicArray<double>& values, VELMDynamicArray<int>& mults, bool periodic,
                                 bool withEnds) const {
  Gk_Partition full = Copy();
  if ((periodic || withEnds) && n_brk() > 0) {
    const int p = m_degree, last = n_knots() - 1;
    // For degree 2 and knots 0 to 5 the period is knot 4 less knot 1, which is 3; the outer knots
    // become 2 - 3 = -1 and 3 + 3 = 6.
    const double period = knot(last + 1 - p) - knot(p - 1);
    const double before = periodic ? knot(last + 1 - 2 * p) - period : brk(0);
    const double after = periodic ? knot(2 * p - 1) + period : brk(n_brk() - 1);
    const auto addOuterKnot = [&full](double value, int neighbour, int place) {
      if (Gk_Func::equal(value, full.brk(neighbour), Gk_Def::FuzzKnot))
        full.raiseMltp(neighbour, 1);
      else
        full.insertAt(place, value, 1);
    };
    // The far end goes first: a knot inserted in front would shift the indexes passed here.
    addOuterKnot(after, n_brk() - 1, n_brk());
    addOuterKnot(before, 0, 0);
  }
  values = VELMDynamicArray<double>();
  mults = VELMDynamicArray<int>();
  for (const Gk_BreakPt& point : full.m_breaks) {
    values.add(point.m_value);
    mults.add(point.m_multiplicity);
  }
}

VELMDynamicArray<double> Gk_Partition::knotIntrvls(bool /*periodic*/) const {
  VELMDynamicArray<double> steps = knotList(false);
  // Working upwards in place is sound because steps[i + 1] still holds its knot when it is read.
  // Knots 0, 0, 1, 3 give 0, 1, 2.
  for (int i = 0; i + 1 < steps.size(); ++i) steps[i] = steps[i + 1] - steps[i];
  steps.RemoveLast();
  return steps;
}

Gk_Partition Gk_Partition::ensureNumBreaks(int n) const {
  if (n_brk() >= n || n_brk() == 0) return Copy();
  const int parts = n / n_brk() + 1;
  Gk_Partition fine(m_degree);
  for (int i = 0; i < n_brk(); ++i) {
    fine.append(brk(i), mltp(i));
    for (int j = 1; j < parts && i + 1 < n_brk(); ++j) fine.append(brk(i) + j * (brk(i + 1) - brk(i)) / parts, 1);
  }
  return fine;
}

// Without a match, the index is the place where x would be inserted, which may be one past the
// last break.
bool Gk_Partition::find(double x, int* index) const {
  // Written out, because the standard searches demand sorted breaks and those from a file may not be.
  int i = 0;
  for (int beyond = n_brk(); i < beyond;) {
    const int middle = i + (beyond - i) / 2;
    if (m_breaks[middle].IsLess(Gk_BreakPt(x, 0), m_knotTol))
      i = middle + 1;
    else
      beyond = middle;
  }
  const bool found = has(i) && Gk_Func::equal(brk(i), x, m_knotTol);
  // Breaks closer than the tolerance may all lie within it of x: the nearest one is found, so that moving it onto x
  // passes no other.
  for (int j = i + 1; found && has(j) && Gk_Func::lesseq(brk(j), x, m_knotTol); ++j)
    if (std::abs(brk(j) - x) < std::abs(brk(i) - x)) i = j;
  if (index) *index = i;
  return found;
}

bool Gk_Partition::bsearch(double x, int* index) {
  int i = 0;
  const bool found = find(x, &i);
  // The values stay strictly increasing, even where the breaks were not sorted.
  if (found && (i == 0 || brk(i - 1) < x) && (i + 1 == n_brk() || x < brk(i + 1))) m_breaks[i].m_value = x;
  if (index) *index = i;
  return found;
}

// On a match the existing break takes the value x as well as the added multiplicity.
int Gk_Partition::insert(double x, int m) {
  int i = 0;
  if (bsearch(x, &i))
    raiseMltp(i, m);
  else
    insertAt(i, x, m);
  return i;
}

int Gk_Partition::raiseMltp(int i, int k) {
  if (!VELM_CHECK(has(i), kSource, "the partition has no break at this index")) return 0;
  // Clamping k before the addition keeps the sum within int. A negative k lowers the multiplicity,
  // and the break stays even when none is left.
  m_breaks[i].m_multiplicity = std::clamp(mltp(i) + std::clamp(k, -kMaxKnots, kMaxKnots), -kMaxKnots, kMaxKnots);
  recountFrom(i);
  return mltp(i);
}

bool Gk_Partition::remove(int i) {
  if (!VELM_CHECK(has(i), kSource, "the partition has no break at this index")) return false;
  m_breaks.removeAt(i);
  recountFrom(i);
  return true;
}

void Gk_Partition::merge(const Gk_Partition& other) {
  // The own breaks come back as they are needed, so that no insertion has to move many.
  const VELMDynamicArray<Gk_BreakPt> incoming = other.m_breaks.Copy(), own = m_breaks.Copy();
  // Running counts are stale from here until the final recount; the searches in between use values
  // only.
  m_breaks.clear();
  const Gk_BreakPt* next = own.begin();
  for (const Gk_BreakPt& point : incoming) {
    while (next != own.end() && !point.IsLess(*next, m_knotTol)) m_breaks.add(*next++);
    int i = 0;
    // A shared break takes the incoming value and the larger multiplicity, not the sum: 1 and 2
    // give 2.
    if (bsearch(point.m_value, &i))
      m_breaks[i].m_multiplicity = std::max(mltp(i), point.m_multiplicity);
    else
      m_breaks.insertAt(i, point);
  }
  while (next != own.end()) m_breaks.add(*next++);
  recountFrom(0);
}

void Gk_Partition::raiseDegree() {
  ++m_degree;
  // Raising each multiplicity with the degree keeps their difference, and so the smoothness at
  // each break.
  for (Gk_BreakPt& point : m_breaks) ++point.m_multiplicity;
  recountFrom(0);
}

void Gk_Partition::reverse() {
  std::reverse(m_breaks.begin(), m_breaks.end());
  for (Gk_BreakPt& point : m_breaks) point.m_value = 0 - point.m_value;  // never a negative zero
  recountFrom(0);
}

void Gk_Partition::apply(const Gk_LinMap& map) {
  VELM_CHECK(!map.isReversing(), kSource, "a partition takes no map that reverses it; reverse the partition first");
  for (Gk_BreakPt& point : m_breaks) point.m_value = map.apply(point.m_value);
  // The tolerance is scaled with the values, so breaks match after the map as they did before.
  m_knotTol *= std::abs(map.scale());
}

Gk_Partition& Gk_Partition::makePeriodic(int n) {
  if (m_degree < 1 || m_degree > n_knots() || n < 1) return *this;
  const int first = breakIndex(m_degree - 1), last = breakIndex(m_degree - 1 + std::min(n, n_knots()));
  const int knotsInPeriod = knotIndex(last) - knotIndex(first);
  if (knotsInPeriod < 1) return *this;
  // Read before any knot is added, because additions in front shift the break indexes.
  const double start = brk(first), stop = brk(last);
  const auto addKnot = [this](double value) {
    int i = 0;
    if (find(value, &i))
      raiseMltp(i, 1);
    else
      insertAt(i, value, 1);
  };
  // Each new knot lies one period from a knot that is there by now, be that an old or a new one.
  for (int j = 0; j < m_degree; ++j) {
    // For degree 2, knots 0, 0, 1, 2, 2 and n = 2, the period holds 3 knots and is 2 long. The
    // passes add 3 and -1, then 4 and -2.
    addKnot(knot(n_knots() - knotsInPeriod) - start + stop);
    addKnot(knot(knotsInPeriod - 1) - stop + start);
  }
  return *this;
}

Gk_Partition& Gk_Partition::makeOpen(double t0, double t1, int* nLo, int* nHi, int /*unused*/) {
  int first = 0, last = 0;
  bsearch(t0, &first);
  bsearch(t1, &last);
  const int p = std::clamp(m_degree, 0, n_knots());
  // Leaves at most degree knots up to and including the break at t0, and likewise from t1 on. For
  // degree 3, knots 0 to 9, t0 = 3 and t1 = 6, one knot goes at each end.
  int front = std::max(knotIndex(first) + 1 - p, 0);
  int back = std::max(n_knots() - 1 - knotIndex(last - 1) - p, 0);
  if (p == 0 || front + back >= n_knots()) front = back = 0;
  keepKnots(front, n_knots() - 1 - back);
  if (nLo) *nLo = front;
  if (nHi) *nHi = back;
  return *this;
}

void Gk_Partition::keepKnots(int first, int last) {
  if (first > last) return;
  // Both reductions rely on the old running counts, so the recount comes last. The tail is removed
  // before the front, while low and high are still valid. Keeping knots 1 to 5 of multiplicities
  // 3, 1, 3 leaves 2, 1, 2.
  const int low = breakIndex(first), high = breakIndex(last);
  m_breaks[high].m_multiplicity -= knotIndex(high) - last;
  m_breaks[low].m_multiplicity -= first - knotIndex(low - 1) - 1;
  m_breaks.RemoveLast(n_brk() - 1 - high);
  m_breaks.removeAt(0, low);
  recountFrom(0);
}

void Gk_Partition::insertAt(int i, double value, int multiplicity) {
  m_breaks.insertAt(i, Gk_BreakPt(value, std::clamp(multiplicity, -kMaxKnots, kMaxKnots)));
  recountFrom(i);
}

// A negative multiplicity counts as none, so the running count never falls.
void Gk_Partition::recountFrom(int i) {
  // Capping at every step, rather than once at the end, stops the count from growing towards
  // overflow over many breaks.
  for (int count = knotIndex(i - 1) + 1; i < n_brk(); ++i)
    m_breaks[i].m_knotsSoFar = count = std::min(count + std::max(mltp(i), 0), kMaxKnots);
}

VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_Partition& partition) {
  out << out.margin() << "#Gk_Partition : " << partition.n_brk() << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  for (const Gk_BreakPt& point : partition.breaks())
    out << "# " << out.margin() << point.value() << " " << point.multiplicity() << out.endl();
  return out << out.endl();
}
