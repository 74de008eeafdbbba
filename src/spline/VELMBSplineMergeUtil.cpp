/*
 * Joins two curves into one: merge() raises the lower degree to the other's, clamps both curves,
 * picks the ends that meet, and lets endToEnd() match weights and parameters at the joint. An
 * empty result means that an input or the joined curve is not well formed, or that the degree
 * could not be raised. Degree elevation works on the members themselves, and a reversal is carried
 * over to m_first.
 */
#include <velm/spline/VELMBSplineMergeUtil.h>

#include "spline/joining.h"

namespace velm::detail {
namespace {

struct Arrangement {
  bool secondLeads = false;
  bool reverseFirst = false;
};

template <class WeightPoint>
bool touch(const WeightPoint& a, const WeightPoint& b, double tol) {
  return a.GetCoords().IsWithinTolerance(b.GetCoords(), tol);
}

template <class List>
Arrangement touchingEnds(const Spline<List>& first, const Spline<List>& second, double tol) {
  // If first runs A to B and second runs C to B, the second test holds: second leads and first is
  // reversed, giving C, B, A. If no ends touch, first leads unreversed.
  if (touch(first.front(), second.back(), tol)) return {.secondLeads = true, .reverseFirst = false};
  if (touch(first.back(), second.back(), tol)) return {.secondLeads = true, .reverseFirst = true};
  return {.secondLeads = false, .reverseFirst = touch(first.front(), second.front(), tol)};
}

// The first spline gives way in its weights, the second in its parameters.
template <class List>
Spline<List> endToEnd(Spline<List> first, Spline<List> second, bool secondLeads) {
  const Gk_Domain fixed = first.knots.domain(), moving = second.knots.domain();
  if (secondLeads) {
    matchWeight(first.entries, first.front(), second.back());
    // With first on [5, 7] and second on [0, 2], second moves to [3, 5] here, or to [7, 9] when it
    // follows.
    second.knots = shifted(second.knots, moving.high(), fixed.low());
    second.knots.setKnotTol(first.knots.knotTol());
    return joined(second, first);
  }
  matchWeight(first.entries, first.back(), second.front());
  second.knots = shifted(second.knots, moving.low(), fixed.high());
  return joined(first, second);
}

}  // namespace

template <int Dim>
BSplineOf<Dim> BSplineMergeUtil<Dim>::merge(bool ordered, double tol) {
  if (!m_first.isWellFormed() || !m_second.isWellFormed()) return {};
  if (const int gap = m_second.degree() - m_first.degree(); gap != 0)
    if (!(gap > 0 ? m_first : m_second).degreeElevate(std::abs(gap))) return {};

  auto first = clamped(splineOf(m_first));
  const auto second = clamped(splineOf(m_second));
  const Arrangement arrangement = ordered ? Arrangement() : touchingEnds(first, second, tol);
  if (arrangement.reverseFirst) {
    m_first = m_first.Copy();
    m_first.reverse();
    first.reverse();
  }
  const auto whole = endToEnd(first, second, arrangement.secondLeads);
  if (!whole.isWellFormed()) return {};
  return {whole.knots, whole.entries, touch(whole.front(), whole.back(), tol)};
}

template class BSplineMergeUtil<2>;
template class BSplineMergeUtil<3>;

}  // namespace velm::detail
