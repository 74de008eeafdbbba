#include <velm/base/gk_error.h>
#include <velm/spline/VELMBSplineSplitUtil.h>

#include <cmath>

#include "spline/knot_insertion.h"

namespace velm::detail {
namespace {

const char* sourceOf(const VELMBSpline2D&) { return "VELMBSplineSplitUtilWeight2D"; }
const char* sourceOf(const VELMBSpline3D&) { return "VELMBSplineSplitUtilWeight3D"; }
const char* sourceOf(const VELMBSplinePolygon3D&) { return "VELMBSplineSplitUtilPolyWt3D"; }

// The break of the domain at which a split at t falls, once t has been inserted. A t before the domain falls at its
// start, whatever breaks lie out there, and one beyond it at its end.
int breakOfCut(const Gk_Partition& knots, double t) {
  const Gk_Domain domain = knots.domain();
  if (!domain.isContained(t, Gk_Def::FuzzReal)) return t < domain.low() ? knots.begin() : knots.end();
  const int cut = firstBreakFrom(knots, domain.stick(t));
  return Gk_Func::notInRange(knots.begin(), cut, knots.end()) ? knots.end() : cut;
}

}  // namespace

template <class Editable>
int BSplineSplitUtil<Editable>::split(double t, Editable& lower, Editable& upper) {
  if (this->isPeriodic() || !this->isWellFormed()) return 0;
  // No place on the curve, nor beyond either end, answers to a parameter that is not a number.
  if (!VELM_CHECK(!std::isnan(t), sourceOf(*this), "a split parameter must be a number")) return 0;
  this->insertKnot(t, this->degree());
  const auto whole = splineOf(*this);
  const auto cutOut = [&whole](int first, int last, Editable& out) {
    if (first == last) return;
    const auto piece = pieceOf(whole, first, last);
    out = Editable(piece.knots, piece.entries, false);
  };
  const int cut = breakOfCut(whole.knots, t);
  cutOut(whole.knots.begin(), cut, lower);
  cutOut(cut, whole.knots.end(), upper);
  return 1;
}

template <class Editable>
Editable BSplineSplitUtil<Editable>::subset(const Gk_Domain& range) {
  const Gk_Domain domain = this->domain();
  const double slack = std::max(domain.tolerance(), periodRounding(this->knots(), range.low()));
  const bool withinPeriod = this->isPeriodic() && Gk_Func::lesseq(range.length(), domain.length(), slack);
  VELM_CHECK(range.isFinite(), sourceOf(*this), "a subset's range needs finite bounds");
  VELM_CHECK(withinPeriod || domain.isContained(range), sourceOf(*this),
             "a subset's range must lie in the curve's domain, or within one period of a periodic curve");
  if (!std::is_same_v<Editable, VELMBSplinePolygon3D> && domain.isSame(range)) return this->Copy();

  Editable lower, upper, rest;
  if (this->isPeriodic()) {
    upper = this->splitOpen(range.low());
  } else if (domain.isLow(range.low())) {
    split(range.high(), lower, rest);
    return lower;
  } else {
    split(range.low(), rest, upper);
    if (domain.isHigh(range.high())) return upper;
  }
  BSplineSplitUtil(upper).split(range.high(), lower, rest);
  return lower;
}

template class BSplineSplitUtil<VELMBSpline2D>;
template class BSplineSplitUtil<VELMBSpline3D>;
template class BSplineSplitUtil<VELMBSplinePolygon3D>;

}  // namespace velm::detail
