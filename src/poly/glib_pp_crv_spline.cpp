// The polynomial curve's way back to a B-spline.
#include <velm/poly/glib_pp_crv.h>

#include <velm/poly/glib_shared.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/limits.h"
#include "poly/arc_support.h"
#include "poly/piece_run.h"

using namespace velm::detail;

namespace {

/// The points of segments of one degree; at a joint the later segment's.
std::vector<double> strungTogether(const std::vector<GLIB_Bez_CntrPts>& segments) {
  std::vector<double> points;
  for (const GLIB_Bez_CntrPts& segment : segments) {
    if (!points.empty()) points.resize(points.size() - segment.m_Dim);
    points.insert(points.end(), segment.m_Points.begin(), segment.m_Points.end());
  }
  return points;
}

/// limits::powerBasisRounding() of the control points of a flat record, `dim` numbers each, the weight last if it is
/// rational.
double powerBasisRoundingOf(const std::vector<double>& points, int dim, bool rational, int degree) {
  const int spatial = rational ? dim - 1 : dim;
  // A record with no coordinates to go by allows no rounding.
  if (spatial <= 0) return 0;
  std::vector<double> low(spatial, std::numeric_limits<double>::infinity()), high(spatial, -low[0]);
  for (std::size_t k = 0; k + dim <= points.size(); k += dim) {
    const double weight = rational ? points[k + spatial] : 1;
    for (int c = 0; c < spatial; ++c) {
      low[c] = std::min(low[c], points[k + c] / weight);
      high[c] = std::max(high[c], points[k + c] / weight);
    }
  }
  double reach = 0, extent = 0;
  for (int c = 0; c < spatial; ++c) {
    reach = std::max({reach, std::abs(low[c]), std::abs(high[c])});
    extent += (high[c] - low[c]) * (high[c] - low[c]);
  }
  return limits::powerBasisRounding(degree, reach, std::sqrt(extent));
}

}  // namespace

// A missing arc lies between its neighbours. At an end of the chain it has no length.
std::vector<double> GLIB_PP_Crv::breaks() const {
  std::vector<double> values;
  for (int i = 0; i < NumArcs(); ++i) {
    if (!m_Arcs[i]) continue;
    values.resize(i + 1, m_Arcs[i]->m_StartParam);
    values.back() = m_Arcs[i]->m_StartParam;
    values.push_back(m_Arcs[i]->m_EndParam);
  }
  return values;
}

GLIB_BS_Crv* GLIB_PP_Crv::GetBsCrv(double u0, double u1) const {
  const std::vector<double> joints = breaks();
  const PieceRun run = piecesOver(joints, IsClosed(), u0, u1);
  const GLIB_PP_Arc* first = run.cuts.empty() ? nullptr : arcOrNull(run.cuts.front().index);
  if (!first) return nullptr;
  // Beyond a missing end arc the range would be filled by its neighbour's extrapolation.
  if ((!m_Arcs.front() && u0 < joints.front()) || (!m_Arcs.back() && u1 > joints.back())) return nullptr;
  if (!IsClosed()) checkRange(u0, u1, {joints.front(), joints.back()});

  int degree = 1;
  for (const PieceCut& cut : run.cuts) {
    const GLIB_PP_Arc* arc = arcOrNull(cut.index);
    if (!arc || arc->m_Dim != first->m_Dim) return nullptr;
    degree = std::max(degree, arc->m_Degree);
  }
  std::vector<GLIB_Bez_CntrPts> segments;
  for (const auto& [index, t0, t1] : run.cuts) segments.push_back(m_Arcs[index]->bezierPoints(t0, t1, degree));
  const int count = static_cast<int>(segments.size());
  std::vector<GLIB_Bez_CntrPts*> chain;
  chain.reserve(count);
  for (GLIB_Bez_CntrPts& segment : segments) chain.push_back(&segment);
  FixCtrlPtAtBezierJoint(chain.data(), count);

  return new GLIB_BS_Crv(degree, count * degree + 1, first->m_Dim, first->m_IsRational, count + 1,
                         strungTogether(segments).data(), run.bezierMults(degree).data(), run.knots.data(),
                         IsClosed(u0, u1), IsPeriodic(u0, u1));
}

void GLIB_PP_Crv::FixCtrlPtAtBezierJoint(GLIB_Bez_CntrPts* const* segments, int count) {
  for (int k = 1; segments && k < count; ++k) {
    GLIB_Bez_CntrPts *before = segments[k - 1], *after = segments[k];
    if (!before || !after) continue;
    const GLIB_Point end = before->GetPoint(before->m_Degree), start = after->GetPoint(0);
    if ((end - start).Length() < Gk_Def::FuzzReal) continue;
    const GLIB_Point middle = (end + start) / 2;
    before->SetPoint(middle, before->m_Degree);
    after->SetPoint(middle, 0);
  }
}

// The joints of the segments carry every copy of their knots, and the knots that the curve's own shape does not need
// go again; but only where that is exact to the rounding that the power basis left in the segments, so that a curve
// that came from a B-spline comes back as it was, whatever the tolerance of GLIB_Shared.
VELMBSplineDef3D GLIB_PP_Crv::GetGkBs3(double u0, double u1) const {
  const std::unique_ptr<GLIB_BS_Crv> spline(GetBsCrv(u0, u1));
  if (!spline) return {};
  const double rounding =
      powerBasisRoundingOf(spline->m_pCtrlPts, spline->m_Dim, spline->m_IsRational, spline->m_Degree);
  spline->removeAllExtraKnotsWithin(std::min(GLIB_Shared::GetTol(), rounding));
  return spline->GetGkBs3();
}

VELMBSplineDef3D GLIB_PP_Crv::GetGkBs3() const { return GetGkBs3(GetInterval().m_First, GetInterval().m_Second); }

VELMBSplineDef2D GLIB_PP_Crv::GetGkBs2(double u0, double u1) const {
  const std::unique_ptr<GLIB_BS_Crv> spline(GetBsCrv(u0, u1));
  return spline ? spline->GetGkBs2() : VELMBSplineDef2D();
}

VELMBSplineDef2D GLIB_PP_Crv::GetGkBs2() const { return GetGkBs2(GetInterval().m_First, GetInterval().m_Second); }
