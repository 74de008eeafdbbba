/*
 * Keeps a B-spline surface as a flat net of control points with knots and multiplicities for each
 * direction, and removes knots by treating the net as a spline whose entries are whole lines of
 * points. Rows already stand together, so u works on the net itself, while v works on a transposed
 * copy that is written back afterwards. Both directions draw on the same record of movement, so
 * what one spends the other no longer has. Two further routines do the same on the caller's raw
 * arrays, without that record.
 */
#include <velm/poly/glib_bs_surf.h>
#include <velm/poly/glib_shared.h>

#include <functional>
#include <limits>

#include "poly/flat_block.h"
#include "poly/flat_spline.h"
#include "spline/net_line.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

constexpr const char* kSource = "glib_bs_surf";

/// The rule for a spline whose entries are lines of that many points. A move of exactly the tolerance is too much.
RemovalRule ruleFor(int degree, int dim, int points, bool rational) {
  // The removal code accepts a distance equal to its tolerance, so the next lower double turns
  // that test into a strict one.
  return {degree, dim, points, std::nextafter(GLIB_Shared::GetTol(), -std::numeric_limits<double>::infinity()),
          rational};
}

// For 2 rows of 3 points with dim 3, point (1, 0) moves from offset (1 * 3 + 0) * 3 = 9 to (0 * 2
// + 1) * 3 = 3. A second call with the two counts swapped restores the first layout.
std::vector<double> transposed(const double* points, int rows, int columns, int dim) {
  std::vector<double> block;
  block.reserve(static_cast<std::size_t>(rows) * columns * dim);
  for (std::ptrdiff_t j = 0; j < columns; ++j) {
    for (std::ptrdiff_t i = 0; i < rows; ++i) {
      const double* point = points + (i * columns + j) * dim;
      block.insert(block.end(), point, point + dim);
    }
  }
  return block;
}

}  // namespace

// Point (i, j) of the net starts at (i * numV + j) * dim, so v runs fastest. The knot counts are
// of distinct values, not of copies.
GLIB_BS_Surf::GLIB_BS_Surf(int uDegree, int vDegree, int numU, int numV, int dim, bool rational, const double* ctrlPts,
                           int numUKnots, int numVKnots, const int* uMults, const int* vMults, const double* uKnots,
                           const double* vKnots, bool uClosed, bool vClosed, bool uPeriodic, bool vPeriodic)
    : m_UDegree(uDegree),
      m_VDegree(vDegree),
      m_NumU(std::max(numU, 0)),
      m_NumV(std::max(numV, 0)),
      m_Dim(std::max(dim, 0)),
      m_IsRational(rational),
      m_pCtrlPts(copyOfBlock(ctrlPts, {numU, numV, dim})),
      m_NumUKnots(std::max(numUKnots, 0)),
      m_NumVKnots(std::max(numVKnots, 0)),
      m_pUMults(copyOfBlock(uMults, {numUKnots})),
      m_pVMults(copyOfBlock(vMults, {numVKnots})),
      m_pUKnots(copyOfBlock(uKnots, {numUKnots})),
      m_pVKnots(copyOfBlock(vKnots, {numVKnots})),
      m_IsUClosed(uClosed),
      m_IsVClosed(vClosed),
      m_IsUPeriodic(uPeriodic),
      m_IsVPeriodic(vPeriodic) {}

double* GLIB_BS_Surf::GetUKnotVector(bool clamp) const {
  return FlatKnots{m_UDegree, m_pUKnots, m_pUMults}.newKnotVector(clamp);
}

double* GLIB_BS_Surf::GetVKnotVector(bool clamp) const {
  return FlatKnots{m_VDegree, m_pVKnots, m_pVMults}.newKnotVector(clamp);
}

// The entries of the u direction are the rows, which stand together. Those of v are the rows of the transpose.
template <class Removal>
void GLIB_BS_Surf::removeKnots(Direction direction, Removal removal) {
  if (direction == U) {
    removal(FlatSpline{ruleFor(m_UDegree, m_Dim, m_NumV, m_IsRational), m_IsUClosed || m_IsUPeriodic, m_pUKnots,
                       m_pUMults, m_pCtrlPts, m_NumU, m_Moved});
    m_NumUKnots = static_cast<int>(m_pUKnots.size());
  } else {
    // The FlatSpline below refers to this local block, so m_pCtrlPts keeps the old net until it is
    // rebuilt at the end.
    std::vector<double> columns = transposed(m_pCtrlPts.data(), m_NumU, m_NumV, m_Dim);
    removal(FlatSpline{ruleFor(m_VDegree, m_Dim, m_NumU, m_IsRational), m_IsVClosed || m_IsVPeriodic, m_pVKnots,
                       m_pVMults, columns, m_NumV, m_Moved});
    m_NumVKnots = static_cast<int>(m_pVKnots.size());
    // The removal has already lowered m_NumV through its reference, and the block has that many
    // entries. A 4 by 6 net that loses one v copy comes back as 4 rows of 5 points.
    m_pCtrlPts = transposed(columns.data(), m_NumV, m_NumU, m_Dim);
  }
}

void GLIB_BS_Surf::RemoveIthUKnotJtimes(int i, int j) {
  removeKnots(U, [=](const FlatSpline& spline) { spline.removeCopies(i, j, {kSource, 247, 248, 249}); });
}

void GLIB_BS_Surf::RemoveIthVKnotJtimes(int i, int j) {
  removeKnots(V, [=](const FlatSpline& spline) { spline.removeCopies(i, j, {kSource, 291, 292, 293}); });
}

void GLIB_BS_Surf::RemoveAllExtraUKnots() { removeKnots(U, std::mem_fn(&FlatSpline::removeExtraCopies)); }

void GLIB_BS_Surf::RemoveAllExtraVKnots() { removeKnots(V, std::mem_fn(&FlatSpline::removeExtraCopies)); }

// The order matters: v gets only the tolerance that u has left over, so running v first can keep
// different knots.
void GLIB_BS_Surf::RemoveAllExtraKnots() {
  RemoveAllExtraUKnots();
  RemoveAllExtraVKnots();
}

int GLIB_BS_Surf::RemoveSurfUKnot(int dim, int numU, int numV, int degree, double* knots, double* ctrlPts, double knot,
                                  int r, int wanted, int s, int* removed) {
  *removed = 0;
  if (dim < 1 || numV < 1) return 0;
  // A weight among the dim numbers is not divided out here: distances are taken over all of them
  // as plain coordinates. With no reference given, movement is measured from the arrays as they
  // are on entry, so each call starts with the full tolerance.
  const RemovalRule rule = ruleFor(degree, dim, numV, false);
  double worst = 0;
  *removed = RemoveCurveKnot(rule, numU, knots, ctrlPts, knot, r, wanted, s, nullptr, rule.tol, worst);
  // The return value is 0 on every path; the outcome is in `removed`, by which the caller must
  // lower its own count.
  return 0;
}

int GLIB_BS_Surf::RemoveSurfVKnot(int dim, int numU, int numV, int degree, double* knots, double* ctrlPts, double knot,
                                  int r, int wanted, int s, int* removed) {
  *removed = 0;
  if (dim < 1 || numU < 1 || numV < 1) return 0;
  std::vector<double> columns = transposed(ctrlPts, numU, numV, dim);
  // The counts are swapped because each v entry is now a line of numU points. The knots are closed
  // up directly in the caller's array.
  RemoveSurfUKnot(dim, numV, numU, degree, knots, columns.data(), knot, r, wanted, s, removed);
  // Rows are packed to their new length. In a 3 by 5 net that loses one copy, they start at points
  // 0, 4 and 8 instead of 0, 5 and 10, and the last 3 points of the array are left over.
  std::ranges::copy(transposed(columns.data(), numV - *removed, numU, dim), ctrlPts);
  return 0;
}

VELMBSplineNetDef3D GLIB_BS_Surf::GetGkBsSurf(double knotTol) const {
  Gk_Partition uKnots = FlatKnots{m_UDegree, m_pUKnots, m_pUMults}.partition(m_NumU);
  Gk_Partition vKnots = FlatKnots{m_VDegree, m_pVKnots, m_pVMults}.partition(m_NumV);
  // Replaces the default tolerance that partition() sets, and has to come before the partitions
  // are handed to the definition.
  uKnots.setKnotTol(knotTol);
  vKnots.setKnotTol(knotTol);
  VELMPolygonNetWeight3D net;
  for (std::ptrdiff_t i = 0; i < m_NumU; ++i)
    net.add(polygonOfBlock<3>(m_pCtrlPts.data() + i * m_NumV * m_Dim, m_NumV, m_Dim, m_IsRational));
  return {VELMBSplineDefPolygon3D(uKnots, net, m_IsUClosed || m_IsUPeriodic), m_IsVClosed || m_IsVPeriodic, vKnots};
}
