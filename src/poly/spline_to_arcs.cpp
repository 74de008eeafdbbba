/*
 * Turns a B-spline curve into polynomial arcs, one for each segment of its Bezier form. The curve
 * first goes through the non-rational conversion, so the arcs are built without weights. The
 * public functions deliver the resulting list as an array and a count through their output
 * pointers.
 */
#include "poly/spline_to_arcs.h"

#include <velm/base/gk_error.h>
#include <velm/poly/glib_utilities.h>

#include "poly/flat_block.h"
#include "poly/non_rational.h"
#include "poly/power_basis.h"
#include "spline/bezier_form.h"

namespace velm::detail {
namespace {

template <int Dim>
ArcList arcsOfNonRational(const BSplineDef<Dim>& curve) {
  ArcList arcs;
  // The degree is tested after the conversion, so a rational curve of high degree that was
  // replaced by a cubic passes.
  if (!curve.isWellFormed() || !VELM_CHECK(curve.degree() <= kMostCurveDegree, "glib_util_module",
                                           "the polynomial library takes curves of degree 15 at most"))
    return arcs;
  const auto chain = bezierForm(splineOf(curve));
  GLIB_Bez_CntrPts segment(curve.degree(), Dim, nullptr);
  // The breaks 0, 1 and 3 give two arcs, over 0 to 1 and 1 to 3. One segment record serves for
  // all, as its degree + 1 points are overwritten before each arc is made.
  for (int i = 0; i + 1 < chain.knots.n_brk(); ++i) {
    for (int k = 0; k <= curve.degree(); ++k) segment.SetPoint(chain.entries[chain.firstEntry(i) + k].GetCoords(), k);
    arcs.push_back(std::make_unique<GLIB_PP_Arc>(chain.knots.brk(i), chain.knots.brk(i + 1), false, segment));
  }
  return arcs;
}

// The count is taken before the list is moved from, as its size cannot be relied on afterwards.
void handOver(ArcList list, GLIB_PP_Arc*** arcs, int* count) {
  *count = static_cast<int>(list.size());
  *arcs = releaseAll(std::move(list));
}

}  // namespace

ArcList arcsOf(const VELMBSplineDef3D& curve) { return arcsOfNonRational(MakeNonRatGkBs3(curve)); }

ArcList arcsOf(const VELMBSplineDef2D& curve) { return arcsOfNonRational(MakeNonRatGkBs2(curve)); }

}  // namespace velm::detail

void GetPPFromGkBs3(const VELMBSplineDef3D& curve, GLIB_PP_Arc*** arcs, int* count) {
  velm::detail::handOver(velm::detail::arcsOf(curve), arcs, count);
}

void GetPPFromGkBs2(const VELMBSplineDef2D& curve, GLIB_PP_Arc*** arcs, int* count) {
  velm::detail::handOver(velm::detail::arcsOf(curve), arcs, count);
}
