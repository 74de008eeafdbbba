/*
 * Builds the flat records that hold points and Bezier control points, each in one contiguous block
 * of numbers, and reads or writes single control points once the index has been checked.
 */
#include <velm/base/gk_error.h>
#include <velm/poly/glib_records.h>

#include "poly/flat_block.h"

using velm::detail::copyOfBlock;

namespace {

bool hasPoint(const GLIB_Bez_CntrPts& segment, int i) {
  return VELM_CHECK(i >= 0 && i <= segment.m_Degree && segment.m_Dim >= 0, "glib_utilities",
                    "the Bezier segment has no control point at this index");
}

}  // namespace

GLIB_Point_Array::GLIB_Point_Array(int dim, int count)
    : m_Dim(dim), m_Count(count), m_Data(copyOfBlock<double>(nullptr, {count, dim})) {}

GLIB_Bez_CntrPts::GLIB_Bez_CntrPts(int degree, int dim, const double* points)
    : m_Degree(degree), m_Dim(dim), m_Points(copyOfBlock(points, {degree + 1LL, dim})) {}

GLIB_Point GLIB_Bez_CntrPts::GetPoint(int i) const {
  // Point i starts i * m_Dim numbers into the block, so point 2 in three dimensions starts at
  // number 6. An index out of range is reported and yields a point made from a null pointer.
  return {m_Dim, hasPoint(*this, i) ? m_Points.data() + std::ptrdiff_t{i} * m_Dim : nullptr};
}

bool GLIB_Bez_CntrPts::SetPoint(const GLIB_Point& point, int i) {
  // The dimension is compared first, so a mismatch returns false without an index report.
  if (point.GetDim() != m_Dim || !hasPoint(*this, i)) return false;
  std::ranges::copy(point.coords(), m_Points.begin() + std::ptrdiff_t{i} * m_Dim);
  return true;
}

GLIB_Bez_CntrMat::GLIB_Bez_CntrMat(int uDegree, int vDegree, int dim, const double* points)
    : m_UDegree(uDegree),
      m_VDegree(vDegree),
      m_Dim(dim),
      m_Points(copyOfBlock(points, {uDegree + 1LL, vDegree + 1LL, dim})) {}
