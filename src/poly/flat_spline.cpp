#include "poly/flat_spline.h"

#include <velm/base/gk_error.h>

#include <velm/base/gk_error.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "poly/flat_block.h"

namespace velm::detail {
namespace {

/// Whether each point of entry a is within the tolerance of its partner in b.
bool agree(const RemovalRule& rule, const double* a, const double* b) {
  for (int k = 0; k < rule.points; ++k) {
    double distanceSquared = 0;
    for (int c = 0; c < rule.dim; ++c, ++a, ++b) distanceSquared += (*a - *b) * (*a - *b);
    if (!(std::sqrt(distanceSquared) <= rule.tol)) return false;
  }
  return true;
}

std::ptrdiff_t widthOf(const RemovalRule& rule) { return std::ptrdiff_t{rule.points} * rule.dim; }

/// Solves for the entries `first` to `last` of the spline that has one more copy of u removed, `gone` having been
/// removed before. The solution runs inwards from both sides, and is taken only if the two halves meet.
bool removeOneCopy(const RemovalRule& rule, const double* knots, double* entries, double u, int first, int last,
                   int gone, std::vector<double>& work) {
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
    if (!agree(rule, solved(i - 1), solved(j + 1))) return false;
  } else {
    // One equation is left over: the middle entry must be the blend of its new neighbours.
    const double middle = ratio(i);
    for (std::ptrdiff_t c = 0; c < width; ++c)
      solved(i)[c] = middle * solved(j + 1)[c] + (1 - middle) * solved(i - 1)[c];
    if (!agree(rule, entry(i), solved(i))) return false;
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

}  // namespace

double* FlatKnots::newKnotVector(bool clamp) const {
  long long count = 0;
  for (const int mult : mults) count += std::max(mult, 0);
  if (!VELM_CHECK(count <= Gk_Partition::kMaxListedKnots, "flat_spline")) return nullptr;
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

int RemoveCurveKnot(const RemovalRule& rule, int count, double* knots, double* entries, double u, int r, int wanted,
                    int s) {
  const int p = rule.degree;
  if (p < 1 || p >= count || s < 1 || s > p + 1 || r >= count || r < p + s) return 0;
  std::vector<double> work;
  int gone = 0;
  for (; gone < std::min(wanted, s); ++gone) {
    const int first = r - p - gone, last = r - s + gone;
    if (first < rule.fixedEntries || last >= count - rule.fixedEntries) break;
    if (!removeOneCopy(rule, knots, entries, u, first, last, gone, work)) break;
  }
  if (gone == 0) return 0;

  // The entries that have become superfluous stand around the middle of those that changed.
  const std::ptrdiff_t width = widthOf(rule);
  const int firstGone = (2 * r - s - p) / 2 - (gone - 1) / 2;
  std::copy(entries + (firstGone + gone) * width, entries + count * width, entries + firstGone * width);
  std::copy(knots + r + 1, knots + count + p + 1, knots + r + 1 - gone);
  return gone;
}

void FlatSpline::removeCopies(int i, int wanted, const RemovalReports& reports) const {
  const auto knotCount = std::ssize(mults);
  const bool beforeLast = VELM_CHECK(i < knotCount - 1, reports.source, reports.pastTheInnerKnots);
  VELM_CHECK(i < 0 || i >= knotCount || wanted <= mults[i], reports.source, reports.tooManyCopies);
  const bool afterFirst = VELM_CHECK(i > 0, reports.source, reports.beforeTheInnerKnots);
  Expanded full(*this);
  if (!afterFirst || !beforeLast || full.knots.empty()) return;
  const int r = std::accumulate(mults.begin(), mults.begin() + i + 1, full.firstIndex - 1);
  const int gone = RemoveCurveKnot(full.rule, count, full.knots.data(), entries.data(), values[i], r, wanted, mults[i]);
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

  int r = full.firstIndex - 1 + mults[0];
  for (std::size_t i = 1; i + 1 < mults.size(); ++i) {
    r += mults[i];
    show(std::min(r + order, count - gone));
    const int removed =
        RemoveCurveKnot(full.rule, shown, full.knots.data(), entries.data(), values[i], r, mults[i] - 1, mults[i]);
    mults[i] -= removed;
    r -= removed;
    shown -= removed;
    gone += removed;
  }
  count -= gone;
  show(count);
  entries.resize(count * width);
}

}  // namespace velm::detail
