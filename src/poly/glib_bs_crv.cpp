/*
 * Keeps a B-spline curve as flat arrays of distinct knots, their multiplicities and packed control
 * points, and converts it from and to the kernel's definitions. Removals edit those arrays in
 * place through a FlatSpline that refers to them, so the separately stored knot count must be
 * refreshed after each one. The movement already spent stays with the record, and a later removal
 * gets only what is left of its tolerance.
 */
#include <velm/base/gk_error.h>
#include <velm/poly/glib_bs_crv.h>
#include <velm/poly/glib_shared.h>

#include "poly/flat_block.h"
#include "poly/flat_spline.h"

using namespace velm::detail;

namespace {
constexpr const char* kSource = "glib_bs_crv";
}

GLIB_BS_Crv::GLIB_BS_Crv(int degree, int numCtrlPts, int dim, bool rational, int numKnots, const double* ctrlPts,
                         const int* mults, const double* knots, bool closed, bool periodic)
    : m_Degree(degree),
      m_NumCtrlPts(std::max(numCtrlPts, 0)),
      m_Dim(std::max(dim, 0)),
      m_NumKnots(std::max(numKnots, 0)),
      m_pMults(copyOfBlock(mults, {numKnots})),
      m_pCtrlPts(copyOfBlock(ctrlPts, {numCtrlPts, dim})),
      m_pKnots(copyOfBlock(knots, {numKnots})),
      m_IsClosed(closed),
      m_IsPeriodic(periodic),
      m_IsRational(rational) {}

// For Dim = 3 a rational definition takes 4 numbers per point, any other 3. m_IsRational is
// initialised from m_Dim, so the class must declare m_Dim before it.
template <int Dim>
GLIB_BS_Crv::GLIB_BS_Crv(const BSplineDef<Dim>& def, int line)
    : m_Degree(def.degree()),
      m_NumCtrlPts(def.controlPoints().size()),
      m_Dim(def.isRational() ? Dim + 1 : Dim),
      m_NumKnots(def.knots().n_brk()),
      m_IsClosed(def.isPeriodic()),
      m_IsPeriodic(def.isPeriodic()),
      m_IsRational(m_Dim > Dim) {
  VELM_CHECK(m_NumCtrlPts > 0 && m_NumKnots > 0, kSource, line, "a B-spline record needs control points and knots");
  // Weights that are all alike need not be 1, and must be divided out where they are dropped.
  for (const auto& point : def.controlPoints())
    for (int c = 0; c < m_Dim; ++c) m_pCtrlPts.push_back(m_IsRational ? point[c] : point.GetCoords()[c]);
  for (const Gk_BreakPt& knot : def.knots().breaks()) {
    m_pMults.push_back(knot.multiplicity());
    m_pKnots.push_back(knot.value());
  }
}

GLIB_BS_Crv::GLIB_BS_Crv(const VELMBSplineDef3D& def) : GLIB_BS_Crv(def, 81) {}

GLIB_BS_Crv::GLIB_BS_Crv(const VELMBSplineDef2D& def) : GLIB_BS_Crv(def, 123) {}

double* GLIB_BS_Crv::GetKnotVector(bool clamp) const {
  return FlatKnots{m_Degree, m_pKnots, m_pMults}.newKnotVector(clamp);
}

// The result holds references to the record's members and must not outlive it. With tol 0.01 and
// m_Moved at 0.004, the next removal has 0.006 left.
FlatSpline GLIB_BS_Crv::spline(double tol) {
  const RemovalRule rule{m_Degree, m_Dim, 1, tol, m_IsRational};
  return {rule, m_IsClosed || m_IsPeriodic, m_pKnots, m_pMults, m_pCtrlPts, m_NumCtrlPts, m_Moved};
}

void GLIB_BS_Crv::RemoveIthKnotJtimes(int i, int j) {
  // With multiplicities {4, 2, 4}, i = 1 and j = 2, the knot itself goes if both copies can, and
  // m_NumKnots falls from 3 to 2.
  spline(GLIB_Shared::GetTol()).removeCopies(i, j, {kSource, 248, 249, 251});
  m_NumKnots = static_cast<int>(m_pKnots.size());
}

void GLIB_BS_Crv::RemoveAllExtraKnots() { removeAllExtraKnotsWithin(GLIB_Shared::GetTol()); }

void GLIB_BS_Crv::removeAllExtraKnotsWithin(double tol) {
  spline(tol).removeExtraCopies();
  m_NumKnots = static_cast<int>(m_pKnots.size());
}

template <int Dim>
BSplineDefOf<Dim> GLIB_BS_Crv::definition(int dimLine, int weightLine) const {
  // Three numbers per point pass here both for Dim = 3, as plain points, and for Dim = 2, as
  // weighted ones; the next check asks the latter to be marked rational.
  VELM_CHECK(m_Dim == Dim || m_Dim == Dim + 1, kSource, dimLine,
             "a B-spline record's dimension must be that of its points, or one more with weights");
  VELM_CHECK(m_Dim != Dim + 1 || m_IsRational, kSource, weightLine,
             "a record with a weight for each point must be marked rational");
  const auto points = polygonOfBlock<Dim>(m_pCtrlPts.data(), m_NumCtrlPts, m_Dim, m_IsRational);
  return {FlatKnots{m_Degree, m_pKnots, m_pMults}.partition(m_NumCtrlPts), points, m_IsClosed || m_IsPeriodic};
}

VELMBSplineDef3D GLIB_BS_Crv::GetGkBs3() const { return definition<3>(187, 188); }

VELMBSplineDef2D GLIB_BS_Crv::GetGkBs2() const { return definition<2>(162, 163); }
