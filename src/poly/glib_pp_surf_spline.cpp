// From B-spline surfaces to polynomial patches, and back.
#include <velm/base/gk_error.h>
#include <velm/poly/glib_bsnetutil.h>
#include <velm/poly/glib_pp_surf.h>

#include "poly/flat_block.h"
#include "poly/patch_support.h"
#include "poly/piece_run.h"
#include "spline/bezier_form.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

using RowSpline = Spline<VELMPolygonNetWeight3D>;

// The patches lie row by row with v running fastest, the order in which GLIB_PP_Surf indexes them.
// An empty grid stands for a definition that could not be converted.
struct PatchGrid {
  int numU = 0;
  int numV = 0;
  std::vector<std::unique_ptr<GLIB_PP_Patch>> patches;
};

/// Patch (i, j) of a net in Bezier form. `columns` holds its points, and `rows` lends the knots in u.
std::unique_ptr<GLIB_PP_Patch> bezierPatch(const RowSpline& rows, const RowSpline& columns, int i, int j) {
  GLIB_Bez_CntrMat bezier(rows.degree(), columns.degree(), kSpaceDim, nullptr);
  auto number = bezier.m_Points.begin();
  // The loop over u is the inner one because the patch constructor reads its Bezier points with u
  // running fastest. The net in `columns` is transposed, so its v index comes first.
  for (int b = 0; b <= columns.degree(); ++b) {
    for (int a = 0; a <= rows.degree(); ++a) {
      const VELMPoint3D point = columns.entries[columns.firstEntry(j) + b][rows.firstEntry(i) + a].GetCoords();
      for (int c = 0; c < kSpaceDim; ++c) *number++ = point[c];
    }
  }
  return std::make_unique<GLIB_PP_Patch>(rows.knots.brk(i), rows.knots.brk(i + 1), columns.knots.brk(j),
                                         columns.knots.brk(j + 1), false, bezier);
}

PatchGrid patchesOf(const VELMBSplineNetDef3D& def) {
  // Weights are removed before anything else, since the patches are built with three coordinates
  // and marked as not rational.
  const VELMBSplineNetDef3D polynomial = GLIB_BSNetUtil3(def).makeNonRat();
  if (!polynomial.isWellFormed()) return {};
  const int uDegree = polynomial.uDegree(), vDegree = polynomial.vDegree();
  // Both limits must hold: by the figures in the message, degrees 15 by 1 pass, while 9 by 8 fail
  // with a sum of 17.
  const bool convertible = std::max(uDegree, vDegree) <= kMostCurveDegree && uDegree + vDegree <= kMostNetDegrees;
  if (!VELM_CHECK(convertible, "glib_util_module",
                  "the polynomial library takes degrees of 15 at most each way, adding up to 16 at most"))
    return {};
  const RowSpline rows = bezierForm(splineOf(polynomial));
  // The v pass starts from the net already split in u, so `columns` ends up in Bezier form both
  // ways, while the entries of `rows` have had only the u pass.
  const RowSpline columns = bezierForm(RowSpline{polynomial.vKnots(), rows.entries.transpose()});
  PatchGrid grid{rows.knots.n_brk() - 1, columns.knots.n_brk() - 1, {}};
  for (int i = 0; i < grid.numU; ++i)
    for (int j = 0; j < grid.numV; ++j) grid.patches.push_back(bezierPatch(rows, columns, i, j));
  return grid;
}

/// What a box takes of one direction.
struct Strips : PieceRun {
  // The request is clipped to the surface first. With breaks 0, 1, 2 a request from 0.5 to 5
  // becomes 0.5 to 2 and is not whole, while one from -1 to 3 covers everything and is. `breaks`
  // must not be empty.
  Strips(const std::vector<double>& breaks, double min, double max)
      : PieceRun(piecesOver(breaks, /*closed=*/false, std::max(min, breaks.front()), std::min(max, breaks.back()))),
        isWhole(min - breaks.front() <= Gk_Def::FuzzKnot && breaks.back() - max <= Gk_Def::FuzzKnot) {}

  int knotCount() const { return static_cast<int>(knots.size()); }
  // Neighbouring pieces share their end point: three pieces of degree 3 have four knots and (4 -
  // 1) * 3 + 1 = 10 points.
  int pointCount() const { return (knotCount() - 1) * degree + 1; }

  bool isWhole;
  int degree = 1;  ///< the highest among the patches
};

VELMBSplineNetDef3D reducedDefinition(std::unique_ptr<GLIB_BS_Surf> surface, double knotTol) {
  if (!surface) return {};
  surface->RemoveAllExtraKnots();
  return surface->GetGkBsSurf(knotTol);
}

}  // namespace

// The patches and their array pass to the caller. When the conversion is refused, both counts are
// 0.
void GetPPFromGkBs3(const VELMBSplineNetDef3D& def, GLIB_PP_Patch*** patches, int* numU, int* numV) {
  PatchGrid grid = patchesOf(def);
  *patches = releaseAll(std::move(grid.patches));
  *numU = grid.numU;
  *numV = grid.numV;
}

// The end conditions come from the definition's periodic flags alone; no patch is snapped and no
// boundary is compared here.
GLIB_PP_Surf::GLIB_PP_Surf(const VELMBSplineNetDef3D& def)
    : UEndCond_Type(def.isUPeriodic() ? Periodic : Open), VEndCond_Type(def.isVPeriodic() ? Periodic : Open) {
  PatchGrid grid = patchesOf(def);
  m_NumU = grid.numU;
  m_NumV = grid.numV;
  m_pPatches = std::move(grid.patches);
}

std::vector<double> GLIB_PP_Surf::breaks(Direction direction) const {
  std::vector<double> values;
  values.reserve(count(direction) + 1);
  // Only the start of each patch counts, apart from the end of the last one. Patches over 0 to 1
  // and 1.0001 to 2 therefore give the breaks 0, 1.0001 and 2.
  for (int k = 0; k < count(direction); ++k) values.push_back(rangeOf(patchAt(direction, k), direction).low());
  values.push_back(domain(direction).high());
  return values;
}

GLIB_BS_Surf* GLIB_PP_Surf::GetBsSurf(double uMin, double vMin, double uMax, double vMax) const {
  if (!GetPatch(0, 0)) return nullptr;
  Strips rows(breaks(U), uMin, uMax), columns(breaks(V), vMin, vMax);
  if (!VELM_CHECK(!rows.cuts.empty(), kSurfaceSource, 1544, "the range in u covers no patch of the surface"))
    return nullptr;
  if (!VELM_CHECK(!columns.cuts.empty(), kSurfaceSource, 1547, "the range in v covers no patch of the surface"))
    return nullptr;

  const GLIB_PP_Patch& first = patchAt(U, rows.cuts[0].index, columns.cuts[0].index);
  const int dim = first.GetDim();
  // This pass must finish before any point is placed, as the highest degree in each direction sets
  // the number of points and their spacing. Patches of lower degree are raised to it later by
  // writeBezierPoints.
  for (const PieceCut& row : rows.cuts) {
    for (const PieceCut& column : columns.cuts) {
      const GLIB_PP_Patch& patch = patchAt(U, row.index, column.index);
      if (!VELM_CHECK(patch.GetDim() == dim, kSurfaceSource,
                      "the patches of a polynomial surface must all have the same dimension"))
        return nullptr;
      rows.degree = std::max(rows.degree, patch.GetUDegree());
      columns.degree = std::max(columns.degree, patch.GetVDegree());
    }
  }

  // Neighbours share a line of control points, and the later patch has the last word on it.
  const std::ptrdiff_t rowSize = std::ptrdiff_t{columns.pointCount()} * dim;
  std::vector<double> points(rows.pointCount() * rowSize);
  for (std::size_t i = 0; i < rows.cuts.size(); ++i) {
    for (std::size_t j = 0; j < columns.cuts.size(); ++j) {
      const PieceCut &row = rows.cuts[i], &column = columns.cuts[j];
      double* corner = points.data() + i * rows.degree * rowSize + j * columns.degree * dim;
      writeBezierPoints(patchAt(U, row.index, column.index), {row.t0, row.t1}, {column.t0, column.t1},
                        {corner, rows.degree, columns.degree, dim, rowSize, dim});
    }
  }
  // The closed and periodic flags survive only if the whole direction was taken, because the ends
  // of a part need not meet. The first patch decides for the whole surface whether it is rational.
  return new GLIB_BS_Surf(rows.degree, columns.degree, rows.pointCount(), columns.pointCount(), dim, first.IsRational(),
                          points.data(), rows.knotCount(), columns.knotCount(), rows.bezierMults(rows.degree).data(),
                          columns.bezierMults(columns.degree).data(), rows.knots.data(), columns.knots.data(),
                          rows.isWhole && IsUClosed(), columns.isWhole && IsVClosed(), rows.isWhole && IsUPeriodic(),
                          columns.isWhole && IsVPeriodic());
}

VELMBSplineNetDef3D GLIB_PP_Surf::GetGkBsSurf(double uMin, double vMin, double uMax, double vMax) const {
  return reducedDefinition(std::unique_ptr<GLIB_BS_Surf>(GetBsSurf(uMin, vMin, uMax, vMax)), Gk_Def::FuzzKnot);
}

VELMBSplineNetDef3D GLIB_PP_Surf::GetGkBsSurf(double knotTol, bool removeDegen) const {
  if (!GetPatch(0, 0)) return {};
  const GLIB_UVBox box = GetUVBox();
  // The box spans the whole surface, so its closed and periodic flags are carried over to the
  // spline.
  const VELMBSplineNetDef3D def = reducedDefinition(
      std::unique_ptr<GLIB_BS_Surf>(GetBsSurf(box.m_UMin, box.m_VMin, box.m_UMax, box.m_VMax)), knotTol);
  if (!removeDegen) return def;
  GLIB_BSNetUtil3 smoothed(def);
  smoothed.removeDegen();
  return smoothed;
}
