#include "poly/flat_spline.h"

#include <velm/base/gk_error.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>

#include "numerics/limits.h"
#include "poly/flat_block.h"

namespace velm::detail {
namespace {

/// Whether each point of entry a is within the tolerance of its partner in b. `miss` grows to the greatest distance.
bool agree(const RemovalRule& rule, const double* a, const double* b, double& miss) {
  for (int k = 0; k < rule.points; ++k) {
    double distanceSquared = 0;
    for (int c = 0; c < rule.dim; ++c, ++a, ++b) distanceSquared += (*a - *b) * (*a - *b);
    miss = std::max(miss, std::sqrt(distanceSquared));
    if (!(std::sqrt(distanceSquared) <= rule.tol)) return false;
  }
  return true;
}

std::ptrdiff_t widthOf(const RemovalRule& rule) { return std::ptrdiff_t{rule.points} * rule.dim; }

/// Solves for the entries `first` to `last` of the spline that has one more copy of u removed, `gone` having been
/// removed before. The solution runs inwards from both sides, and is taken only if the two halves meet.
bool removeOneCopy(const RemovalRule& rule, const double* knots, double* entries, double u, int first, int last,
                   int gone, std::vector<double>& work, double& miss) {
  const std::ptrdiff_t width = widthOf(rule);
  const auto entry = [&](int k) { return entries + k * width; };
  work.assign(entry(first - 1), entry(last + 2));
  const auto solved = [&](int k) { return work.data() + (k - first + 1) * width; };
  const auto ratio = [&](int k) { return (u - knots[k]) / (knots[k + rule.degree + 1 + gone] - knots[k]); };

  int i = first, j = last;
  for (; j - i > gone; ++i, --j) {
    const double left = ratio(i), right = ratio(j - gone);
    for (std::ptrdiff_t c = 0; c < width; ++c) {
      solved(i)[c] = (entry(i)[c] - (1 - left) * solved(i - 1)[c]) / left;
      solved(j)[c] = (entry(j)[c] - right * solved(j + 1)[c]) / (1 - right);
    }
  }
  if (j - i < gone) {
    if (!agree(rule, solved(i - 1), solved(j + 1), miss)) return false;
  } else {
    // One equation is left over: the middle entry must be the blend of its new neighbours.
    const double middle = ratio(i);
    for (std::ptrdiff_t c = 0; c < width; ++c)
      solved(i)[c] = middle * solved(j + 1)[c] + (1 - middle) * solved(i - 1)[c];
    if (!agree(rule, entry(i), solved(i), miss)) return false;
  }
  std::copy(solved(first), solved(i), entry(first));
  std::copy(solved(j + 1), solved(last + 1), entry(j + 1));
  return true;
}

struct OuterKnots {
  bool atStart;
  bool atEnd;
};

/// Which ends of the usual full vector the multiplicities include.
OuterKnots outerKnotsOf(const FlatKnots& knots, int entryCount) {
  const long long missing =
      entryCount + 1LL + knots.degree - std::accumulate(knots.mults.begin(), knots.mults.end(), 0LL);
  if (missing != 1) return {missing != 2, missing != 2};
  const bool atStart = knots.mults.front() > knots.degree;
  return {atStart, !atStart};
}

/// A FlatSpline as RemoveCurveKnot() takes it; without knots unless it is well formed.
struct Expanded {
  explicit Expanded(const FlatSpline& spline) : rule(spline.rule) {
    // A negative multiplicity counts no copies: the record has no knot vector to remove from.
    if (std::ranges::any_of(spline.mults, [](int mult) { return mult < 0; })) return;
    const FlatKnots flat{rule.degree, spline.values, spline.mults};
    const Gk_Partition partition = flat.partition(spline.count);
    if (!partition.isWellFormed(spline.count)) return;
    const VELMDynamicArray<double> full = partition.knotList(true);
    knots.assign(full.begin(), full.end());
    firstIndex = outerKnotsOf(flat, spline.count).atStart ? 0 : 1;
    if (spline.periodic && !(partition.isClamped(true) && partition.isClamped(false))) rule.fixedEntries = rule.degree;
  }

  RemovalRule rule;
  std::vector<double> knots;
  int firstIndex = 0;  ///< where the copies that the multiplicities count begin
};

/// Algorithm A5.8 with the test of the rule's own tolerance on the solved entries, whose greatest miss goes to `miss`.
/// Without weights that miss bounds how far the removal moves the shape, since the basis functions make a partition of
/// unity.
int solveRemoval(const RemovalRule& rule, int count, double* knots, double* entries, double u, int r, int wanted, int s,
                 double& miss) {
  const int p = rule.degree;
  if (p < 1 || p >= count || s < 1 || s > p + 1 || r >= count || r < p + s) return 0;
  std::vector<double> work;
  int gone = 0;
  for (; gone < std::min(wanted, s); ++gone) {
    const int first = r - p - gone, last = r - s + gone;
    if (first < rule.fixedEntries || last >= count - rule.fixedEntries) break;
    if (!removeOneCopy(rule, knots, entries, u, first, last, gone, work, miss)) break;
  }
  if (gone == 0) return 0;

  // The entries that have become superfluous stand around the middle of those that changed.
  const std::ptrdiff_t width = widthOf(rule);
  const int firstGone = (2 * r - s - p) / 2 - (gone - 1) / 2;
  std::copy(entries + (firstGone + gone) * width, entries + count * width, entries + firstGone * width);
  std::copy(knots + r + 1, knots + count + p + 1, knots + r + 1 - gone);
  return gone;
}

/// A spline whose entries are `width` numbers, in a full knot vector.
struct SplineView {
  int degree;
  int count;
  const double* knots;
  const double* entries;
  std::ptrdiff_t width;
};

/// De Boor's algorithm at u, which lies within the domain. The point is the last entry of `out`.
void evaluate(const SplineView& spline, double u, std::vector<double>& out) {
  const int p = spline.degree;
  const double* first = spline.knots + p + 1;
  const double* last = spline.knots + spline.count;
  const int span =
      std::clamp(static_cast<int>(std::upper_bound(first, last, u) - spline.knots) - 1, p, spline.count - 1);
  out.assign(spline.entries + (span - p) * spline.width, spline.entries + (span + 1) * spline.width);
  for (int level = 1; level <= p; ++level) {
    for (int j = p; j >= level; --j) {
      const double from = spline.knots[span - p + j], to = spline.knots[span + 1 + j - level];
      const double ratio = to > from ? (u - from) / (to - from) : 0;
      for (std::ptrdiff_t c = 0; c < spline.width; ++c)
        out[j * spline.width + c] = (1 - ratio) * out[(j - 1) * spline.width + c] + ratio * out[j * spline.width + c];
    }
  }
}

/// How far the shape of `after` lies from that of `before` where u is: the Cartesian distance of a curve's points, or
/// for rows a bound on the distance of any surface whose second direction blends them with weights that do not
/// change sign.
double distanceAt(const RemovalRule& rule, const double* after, const double* before) {
  const int spatial = rule.rational ? rule.dim - 1 : rule.dim;
  const double originWeight = rule.rational ? before[spatial] : 1;
  double worst = 0, weightChange = 0, spread = 0;
  for (int k = 0; k < rule.points; ++k) {
    const double* a = after + std::ptrdiff_t{k} * rule.dim;
    const double* b = before + std::ptrdiff_t{k} * rule.dim;
    const double wa = rule.rational ? a[spatial] : 1, wb = rule.rational ? b[spatial] : 1;
    double squared = 0, fromOrigin = 0;
    for (int c = 0; c < spatial; ++c) {
      squared += (a[c] / wa - b[c] / wb) * (a[c] / wa - b[c] / wb);
      const double offset = b[c] / wb - before[c] / originWeight;
      fromOrigin += offset * offset;
    }
    worst = std::max(worst, std::sqrt(squared));
    spread = std::max(spread, std::sqrt(fromOrigin));
    if (rule.rational) weightChange = std::max(weightChange, std::abs(wa - wb) / std::min(std::abs(wa), std::abs(wb)));
  }
  // The blend of rows shifts with their weights, by no more than twice the change of their shares times their spread.
  if (rule.points > 1 && rule.rational) worst += 2 * weightChange * 2 * spread;
  return std::isnan(worst) ? INFINITY : worst;
}

/// The work of one sample of the shape: de Boor's algorithm blends each point of an entry p (p + 1) / 2 times in either
/// spline, and the distance takes one more look at it.
std::int64_t sampleCost(const RemovalRule& rule) {
  // Two evaluations, of the spline after the removal and of the one it is held to, each of which takes the degree + 1
  // entries around its place and blends them p (p + 1) / 2 times.
  return std::int64_t{rule.points} * (rule.degree + 1) * (rule.degree + 2);
}

/// The greatest distanceAt() over samples from a to b, many to each stretch between the knots of either spline, and at
/// `first`; once it is above `limit`, the first that is. Infinite, without a sample, where `work`, if given, does not
/// afford them all; otherwise it is charged with the samples taken.
double deviation(const RemovalRule& rule, const SplineView& after, const SplineView& before, double a, double b,
                 double first, double limit, Budget* work) {
  const int steps = 3 * (rule.degree + 1);
  // A stretch that is empty or not made of numbers cannot be measured, and the removal does not go.
  if (!(a < b)) return INFINITY;
  std::vector<double> cuts{a, b};
  for (const SplineView* spline : {&after, &before}) {
    const double* first = spline->knots + spline->degree;
    const double* last = spline->knots + spline->count + 1;
    const double *from = std::upper_bound(first, last, a), *to = std::lower_bound(first, last, b);
    if (from < to) cuts.insert(cuts.end(), from, to);
  }
  std::ranges::sort(cuts);
  const std::int64_t cost = sampleCost(rule);
  if (work) {
    std::int64_t needed = 1;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) needed += cuts[i + 1] > cuts[i] ? steps + 1 : 0;
    if (!work->affords(needed * cost)) return INFINITY;
  }
  std::vector<double> afterPoint, beforePoint;
  const auto distance = [&](double u) {
    if (work) work->charge(cost);
    evaluate(after, u, afterPoint);
    evaluate(before, u, beforePoint);
    return distanceAt(rule, afterPoint.data() + rule.degree * after.width,
                      beforePoint.data() + rule.degree * before.width);
  };
  // A removal moves the shape most near its knot, which is looked at first.
  double worst = distance(first);
  if (!(worst <= limit)) return worst;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (!(cuts[i + 1] > cuts[i])) continue;
    for (int k = 0; k <= steps; ++k) {
      const double u = cuts[i] + (cuts[i + 1] - cuts[i]) * k / steps;
      worst = std::max(worst, distance(u));
      if (!(worst <= limit)) return worst;
    }
  }
  return worst;
}

}  // namespace

/// Bounds on how far the removals of a sweep have moved the shape, each over the stretch of parameters whose entries
/// it changed. A removal moves the shape only there, so at any parameter the shape has moved no farther than the sum
/// of the bounds whose stretches hold it.
class MoveBounds {
 public:
  /// The sum of the bounds whose stretches meet [a, b]. A sweep runs forwards, so those that end before a, which
  /// are skipped without a look, are nearly all.
  double over(double a, double b) const {
    double sum = 0;
    for (auto it = m_byEnd.lower_bound(a); it != m_byEnd.end(); ++it)
      if (it->second.start <= b) sum += it->second.bound;
    return sum;
  }
  void add(double a, double b, double bound) { m_byEnd.emplace(b, Stretch{a, bound}); }

 private:
  struct Stretch {
    double start;
    double bound;
  };
  std::multimap<double, Stretch> m_byEnd;
};

int RemoveCurveKnot(const RemovalRule& rule, int count, double* knots, double* entries, double u, int r, int wanted,
                    int s, const RemovalReference* reference, double budget, double& worst) {
  const int p = rule.degree;
  const std::ptrdiff_t width = widthOf(rule);
  if (p < 1 || p >= count || s < 1 || s > p + 1 || r >= count || r < p + s) return 0;
  if (width < 1 || (rule.rational && rule.dim < 2)) return 0;  // Entries without a point have no shape to keep.
  RemovalReference given;
  if (!reference) {
    given = {std::vector<double>(knots, knots + count + p + 1), std::vector<double>(entries, entries + count * width),
             count};
    reference = &given;
  }
  const SplineView before{p, reference->count, reference->knots.data(), reference->entries.data(), width};
  RemovalRule solving = rule;
  solving.tol = INFINITY;  // Whether a copy may go is decided on the shape.

  // Each copy goes on its own, and comes back if the shape moves too far; a removal reaches from entry r - p - s on.
  // What is saved of the spline before each copy goes also covers the stretch that the copy changes.
  const int from = std::max(0, r - 3 * p - 3);
  std::vector<double> savedKnots, savedEntries;
  int gone = 0;
  for (; gone < std::min(wanted, s); ++gone) {
    const int now = count - gone, at = r - gone, copies = s - gone;
    savedKnots.assign(knots + from, knots + now + p + 1);
    savedEntries.assign(entries + from * width, entries + now * width);
    const double a = knots[std::max(at - p, p)], b = knots[std::min(at - copies + p + 1, now)];
    double miss = 0;
    if (solveRemoval(solving, now, knots, entries, u, at, 1, copies, miss) == 0) break;
    // Where the bound of the solution is enough, the shape need not be sampled. Without bounds by stretch, all the
    // removals so far count.
    const double near = reference->bounds ? reference->bounds->over(a, b) : worst;
    if (!rule.rational && near + miss <= budget) {
      worst = reference->bounds ? std::max(worst, near + miss) : worst + miss;
      if (reference->bounds) reference->bounds->add(a, b, miss);
      continue;
    }
    const double inside = limits::kKnotRemovalSampledShare * budget;
    const SplineView after{p, now - 1, knots, entries, width};
    // In a sweep, the step from the spline as it stood just before is measured first: it spans only the knots near
    // this copy, and with the bounds of the removals so far over the stretch it bounds the movement. Where that is
    // not enough, the movement from the spline as given is measured, over all the knots that went from the stretch.
    if (reference->bounds && near < inside) {
      const SplineView previous{p, now - from, savedKnots.data(), savedEntries.data(), width};
      const double step = deviation(rule, after, previous, a, b, u, inside - near, reference->work);
      if (near + step <= inside) {
        worst = std::max(worst, near + step);
        reference->bounds->add(a, b, step);
        continue;
      }
    }
    const double moved = deviation(rule, after, before, a, b, u, inside, reference->work);
    if (!(moved <= inside)) {
      std::ranges::copy(savedKnots, knots + from);
      std::ranges::copy(savedEntries, entries + from * width);
      break;
    }
    worst = std::max(worst, moved);
    if (reference->bounds) reference->bounds->add(a, b, moved);
  }
  return gone;
}

double* FlatKnots::newKnotVector(bool clamp) const {
  long long count = 0;
  for (const int mult : mults) count += std::max(mult, 0);
  if (!VELM_CHECK(count <= Gk_Partition::kMaxListedKnots, "flat_spline",
                  "a knot vector of more than four million knots is not listed"))
    return nullptr;
  std::vector<double> knots;
  if (values.empty()) return newArrayOf(knots);
  if (clamp && mults.front() != degree + 1LL) knots.push_back(values.front());
  for (std::size_t i = 0; i < values.size(); ++i) knots.insert(knots.end(), std::max(mults[i], 0), values[i]);
  if (clamp && mults.back() != degree + 1LL) knots.push_back(values.back());
  return newArrayOf(knots);
}

Gk_Partition FlatKnots::partition(int entryCount) const {
  if (values.empty()) return Gk_Partition(degree);
  const auto [atStart, atEnd] = outerKnotsOf(*this, entryCount);
  std::vector<int> inner(mults.begin(), mults.end());
  // An outer knot that was the only copy of its value takes its break with it.
  const int first = atStart && inner.front() > 0 && --inner.front() == 0 ? 1 : 0;
  const int last = atEnd && inner.back() > 0 && --inner.back() == 0 ? 1 : 0;
  const int n = static_cast<int>(inner.size()) - first - last;
  return {degree, values.data() + first, n, inner.data() + first, n, false, Gk_Def::FuzzKnot};
}

void FlatSpline::removeCopies(int i, int wanted, const RemovalReports& reports) const {
  const auto knotCount = std::ssize(mults);
  const bool beforeLast = VELM_CHECK(i < knotCount - 1, reports.source, reports.pastTheInnerKnots,
                                     "there is no inner knot at this index: it lies past the last one");
  VELM_CHECK(i < 0 || i >= knotCount || wanted <= mults[i], reports.source, reports.tooManyCopies,
             "a knot cannot lose more copies than it has");
  const bool afterFirst = VELM_CHECK(i > 0, reports.source, reports.beforeTheInnerKnots,
                                     "there is no inner knot at this index: it lies before the first one");
  Expanded full(*this);
  if (!afterFirst || !beforeLast || full.knots.empty()) return;
  const int r = std::accumulate(mults.begin(), mults.begin() + i + 1, full.firstIndex - 1);
  const RemovalReference reference{full.knots, entries, count};
  double worst = 0;
  const int gone = RemoveCurveKnot(full.rule, count, full.knots.data(), entries.data(), values[i], r, wanted, mults[i],
                                   &reference, rule.tol - moved, worst);
  moved += worst;
  count -= gone;
  entries.resize(count * widthOf(rule));
  if ((mults[i] -= gone) > 0) return;
  mults.erase(mults.begin() + i);
  values.erase(values.begin() + i);
}

// A removal reaches only a little way past its knot. So it is shown just that much of the spline, and the rest, which
// it would otherwise have to close up each time, is brought forward once, as the sweep comes to it.
void FlatSpline::removeExtraCopies() const {
  Expanded full(*this);
  if (full.knots.empty()) return;
  const std::ptrdiff_t width = widthOf(rule);
  const int order = rule.degree + 1;
  int shown = 0, gone = 0;
  const auto show = [&](int target) {
    if (gone > 0) {
      std::copy(entries.begin() + (shown + gone) * width, entries.begin() + (target + gone) * width,
                entries.begin() + shown * width);
      for (int k = shown + order; k < target + order; ++k) full.knots[k] = full.knots[k + gone];
    }
    shown = target;
  };

  // Each removal is measured against the spline as it was given, over the stretch that it changes. Where many copies
  // in a row go, that stretch spans ever more of the given knots, and the sweep's work would grow with the square of
  // the count. A sample costs as much as the points of an entry, and grows with the square of the degree; so the work
  // is bounded by that of one sample for each of its entries, past which the copies that would need more stay.
  Budget work(limits::kKnotSweepWork, std::int64_t{count} * sampleCost(rule));
  MoveBounds bounds;
  const RemovalReference reference{full.knots, entries, count, &work, &bounds};
  double worst = 0;
  int r = full.firstIndex - 1 + mults[0];
  for (std::size_t i = 1; i + 1 < mults.size(); ++i) {
    r += mults[i];
    show(std::min(r + order, count - gone));
    const int removed = RemoveCurveKnot(full.rule, shown, full.knots.data(), entries.data(), values[i], r, mults[i],
                                        mults[i], &reference, rule.tol - moved, worst);
    mults[i] -= removed;
    r -= removed;
    shown -= removed;
    gone += removed;
  }
  moved += worst;
  count -= gone;
  show(count);
  entries.resize(count * width);
  // Knots that lost every copy go, but for the ends.
  for (std::size_t i = mults.size() - 1; i-- > 1;) {
    if (mults[i] > 0) continue;
    mults.erase(mults.begin() + static_cast<std::ptrdiff_t>(i));
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace velm::detail
