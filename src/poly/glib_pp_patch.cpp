/*
 * Evaluates, converts and edits one polynomial patch, whose power coefficients lie in a single
 * flat block with u running fastest. Fixing one parameter collapses the block to a polynomial in
 * the other direction; point evaluation reads that polynomial directly, while derivatives,
 * tangents and normals go through an arc made from it. Callers give parameters in the patch's own
 * u and v ranges, and these are mapped to a local 0 to 1 before the coefficients are used. The
 * editing methods write straight into the block through views that do not own it.
 */
#include <velm/base/VELMBox.h>
#include <velm/base/gk_error.h>
#include <velm/poly/glib_pp_patch.h>
#include <velm/poly/glib_shared.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "poly/arc_support.h"
#include "poly/flat_block.h"
#include "poly/patch_support.h"
#include "poly/piece_run.h"
#include "spline/small_buffer.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

constexpr int kBoxSteps = 10;

/// Room for the coefficients of an arc, which stays on the stack up to degree 31.
using ArcBuffer = SmallBuffer<double, 128>;

double localParam(const GLIB_PP_Patch& patch, NetDirection direction, double param) {
  const Gk_Domain range = rangeOf(patch, direction);
  return localParameter(param, range.low(), range.high());
}

/// The polynomial that remains when one LOCAL parameter is fixed.
class Section {
 public:
  // Each coefficient line along the fixed direction is evaluated at `local`, and line k yields
  // coefficient k of the remaining polynomial. With degrees 3 by 2 and u fixed, three lines of
  // four coefficients become one quadratic in v.
  Section(const GLIB_PP_Patch& patch, NetDirection fixed, double local)
      : m_block(lineSize(degreeOf(patch, across(fixed)), patch.GetDim())),
        m_polynomial(m_block.data(), degreeOf(patch, across(fixed)), patch.GetDim()) {
    for (int k = 0; k <= m_polynomial.degree; ++k)
      evaluate(coefficientsOf(patch).line(fixed, k), local, 0, {m_polynomial[k], lineSize(0, patch.GetDim())});
  }

  ConstPolynomial polynomial() const { return m_polynomial; }
  GLIB_Point value(double local) const {
    GLIB_Point point(m_polynomial.width);
    evaluate(m_polynomial, local, 0, point.coords());
    return point;
  }

 private:
  // m_polynomial points into this block, so the block must be declared first, and what
  // polynomial() returns must not be used once the section is gone.
  ArcBuffer m_block;
  Polynomial m_polynomial;
};

/// How far past its side a parameter is taken as it is: the rounding of the parameters themselves.
constexpr double kParamRounding = 16 * std::numeric_limits<double>::epsilon();

/// `param` within the range or past it by rounding; otherwise the nearer end, which is reported unless `param` is
/// within the tolerance of the range, or within a thousandth of its length if that is less. The polynomial is never
/// taken on beyond its side, where it soon leaves the surface.
double admitted(const Gk_Domain& range, double param, int line) {
  const double tol = reachOf(range.length(), GLIB_Shared::GetTol());
  // Both comparisons are false for a NaN parameter, so it is reported like one outside the range.
  const bool near = range.low() - param <= tol && param - range.high() <= tol;
  if (!VELM_CHECK(near, kSurfaceSource, line,
                  "the parameter lies outside the patch's range, and the nearer end stands for it"))
    return range.stick(param);
  // The allowance grows with the size of the parameters: for a range from 1000 to 1001 it is about
  // 3.6e-12. A parameter 1e-12 past the end is used unchanged, while one further out but within
  // `tol` moves to the end without a report.
  const double rounding = kParamRounding * std::max({std::abs(range.low()), std::abs(range.high()), range.length()});
  return range.low() - param <= rounding && param - range.high() <= rounding ? param : range.stick(param);
}

}  // namespace

GLIB_PP_Arc velm::detail::isoArc(const GLIB_PP_Patch& patch, NetDirection fixed, double param) {
  const Section section(patch, fixed, localParam(patch, fixed, param));
  const ConstPolynomial polynomial = section.polynomial();
  const Gk_Domain range = rangeOf(patch, across(fixed));
  return {polynomial.degree, range.low(), range.high(), patch.IsRational(), polynomial.width, polynomial.data};
}

// Fixes the other parameter and differentiates the resulting arc, so the tangent in u comes from
// the arc at constant v.
VELMPoint3D velm::detail::tangentOf(const GLIB_PP_Patch& patch, NetDirection along, const VELMPoint2D& uv) {
  const double param = uv[along == U ? 0 : 1];
  const GLIB_PP_Arc arc = isoArc(patch, across(along), uv[along == U ? 1 : 0]);
  GLIB_Point derivative(patch.GetDim());
  arc.EvalDeriv(param, 1, &derivative);
  if (!patch.IsRational() || patch.GetDim() == 0) return inSpace(derivative.coords());

  const GLIB_Point point = pointAt(arc, param);
  const int last = patch.GetDim() - 1;
  if (point[last] == 0) return {};
  // This is the quotient rule, with the weight as last coordinate: (P / w)' = (P' - P * w' / w) /
  // w. For P = 2, w = 2, P' = 4 and w' = 1 the subtraction leaves 3, and the division below gives
  // 1.5.
  derivative -= point * (derivative[last] / point[last]);
  return inSpace(derivative.coords().first(last)) / point[last];
}

void velm::detail::writeBezierPoints(const GLIB_PP_Patch& patch, const GLIB_Interval& s, const GLIB_Interval& t,
                                     PatchView<double> bezier) {
  // The first pass converts and raises the degree in u alone, so this scratch block still holds
  // powers of v; the second pass converts those. A 3 by 2 patch written at degrees 5 by 4 passes
  // through 6 by 3 points on its way to 6 by 5. The target degrees must not be below the patch's
  // own.
  std::vector<double> block(lineSize(bezier.uDegree, bezier.dim) * (patch.GetVDegree() + 1));
  const PatchView<double> bezierInU = uFastest(block.data(), bezier.uDegree, patch.GetVDegree(), bezier.dim);
  for (int j = 0; j <= patch.GetVDegree(); ++j)
    powerToBezier(coefficientsOf(patch).line(U, j), s.m_First, s.m_Second, bezierInU.line(U, j));
  for (int i = 0; i <= bezier.uDegree; ++i)
    powerToBezier(bezierInU.line(V, i), t.m_First, t.m_Second, bezier.line(V, i));
}

// A negative degree counts as 0, and the coefficients are then ignored, since their layout would
// not fit the block. The block is sized from the clamped degree members, so these must be declared
// before m_pCoeffs.
GLIB_PP_Patch::GLIB_PP_Patch(int uDegree, int vDegree, double u0, double u1, double v0, double v1, bool rational,
                             int dim, const double* coeffs)
    : m_UStartParam(u0),
      m_UEndParam(u1),
      m_VStartParam(v0),
      m_VEndParam(v1),
      m_UDegree(std::max(uDegree, 0)),
      m_VDegree(std::max(vDegree, 0)),
      m_Dim(std::max(dim, 0)),
      m_pCoeffs(copyOfBlock(uDegree < 0 || vDegree < 0 ? nullptr : coeffs, {m_UDegree + 1LL, m_VDegree + 1LL, dim})),
      m_IsRational(rational) {}

GLIB_PP_Patch::GLIB_PP_Patch(int uDegree, int vDegree, double u0, double u1, double v0, double v1, bool rational,
                             const double* x, const double* y, const double* z, const double* w)
    : GLIB_PP_Patch(uDegree, vDegree, u0, u1, v0, v1, rational, CoordinateArrays{{x, y, z, w}}.dim(), nullptr) {
  VELM_CHECK(m_Dim == (rational ? 4 : 3), kSurfaceSource, 62,
             "a patch needs three coordinate arrays, and a rational one its weights besides");
  if (uDegree >= 0 && vDegree >= 0)
    m_pCoeffs = CoordinateArrays{{x, y, z, w}}.interleaved((uDegree + 1LL) * (vDegree + 1LL));
}

GLIB_PP_Patch::GLIB_PP_Patch(double u0, double u1, double v0, double v1, bool rational, const GLIB_Bez_CntrMat& bezier)
    : GLIB_PP_Patch(bezier.m_UDegree, bezier.m_VDegree, u0, u1, v0, v1, rational, bezier.m_Dim, nullptr) {
  // The shorter of the two lengths limits the copy, so a short point list cannot be read past its
  // end. The points are expected with u running fastest.
  std::copy_n(bezier.m_Points.begin(), std::min(bezier.m_Points.size(), m_pCoeffs.size()), m_pCoeffs.begin());
  const PatchView<double> coeffs = uFastest(m_pCoeffs.data(), m_UDegree, m_VDegree, m_Dim);
  // Converts in place, first the lines along u and then those along v. A line of Bezier values 0,
  // 1, 4 becomes the powers 0, 2, 2, that is 2t + 2t^2, which still ends at 4.
  for (const Direction along : {U, V})
    for (int k = 0; k <= coeffs.degree(across(along)); ++k) bezierToPower(coeffs.line(along, k));
}

double* GLIB_PP_Patch::coordinate(int c, int line) const {
  VELM_CHECK(c < m_Dim, kSurfaceSource, line, "the patch has no coordinate at this index");
  return newArrayOf(coordinateOf(m_pCoeffs, lineSize(m_UDegree, m_VDegree + 1), m_Dim, c));
}

// The caller owns the returned point. There is no division by the weight here, so a point of a
// rational patch still carries its weight as last coordinate.
GLIB_Point* GLIB_PP_Patch::Eval(double u, double v) const {
  const double s = localParam(*this, U, admitted(rangeOf(*this, U), u, 288));
  const double t = localParam(*this, V, admitted(rangeOf(*this, V), v, 298));
  return new GLIB_Point(Section(*this, U, s).value(t));
}

bool GLIB_PP_Patch::EvalUDeriv(double u, double v, int k, GLIB_Point* out) const {
  return isoArc(*this, V, v).EvalDeriv(u, k, out);
}

bool GLIB_PP_Patch::EvalVDeriv(double u, double v, int k, GLIB_Point* out) const {
  return isoArc(*this, U, u).EvalDeriv(v, k, out);
}

// The product of two unit tangents is as long as the sine of the angle between them, so the result
// is not a unit vector in general: tangents 30 degrees apart give a length of 0.5.
GLIB_Point GLIB_PP_Patch::EvalNormal(double u, double v) const {
  return tangentOf(*this, U, {u, v}).Normalize().VectorProduct(tangentOf(*this, V, {u, v}).Normalize());
}

GLIB_PP_Arc* GLIB_PP_Patch::MakeArcUIsoparam(double u) const { return new GLIB_PP_Arc(isoArc(*this, U, u)); }

GLIB_PP_Arc* GLIB_PP_Patch::MakeArcVIsoparam(double v) const { return new GLIB_PP_Arc(isoArc(*this, V, v)); }

GLIB_Bez_CntrMat* GLIB_PP_Patch::GetBezCntrMat(int uDegree, int vDegree) const {
  // Degrees can be raised but not lowered: asking a 3 by 3 patch for 2 by 5 gives 3 by 5.
  const int n = std::max(uDegree, m_UDegree), m = std::max(vDegree, m_VDegree);
  auto bezier = std::make_unique<GLIB_Bez_CntrMat>(n, m, m_Dim, nullptr);
  // Steps in u are a whole row apart and steps in v one point apart, so v runs fastest in the
  // result.
  const auto rowSize = static_cast<std::ptrdiff_t>(lineSize(m, m_Dim));
  writeBezierPoints(*this, {0, 1}, {0, 1}, {bezier->m_Points.data(), n, m, m_Dim, rowSize, m_Dim});
  return bezier.release();
}

double* GLIB_PP_Patch::GetPatchBox() const {
  VELMBox3D box;
  for (int i = 0; i <= kBoxSteps; ++i) {
    const Section section(*this, U, static_cast<double>(i) / kBoxSteps);
    for (int j = 0; j <= kBoxSteps; ++j)
      box.ExtendTo(inSpace(section.value(static_cast<double>(j) / kBoxSteps).coords()));
  }
  // The order is low and high x, low and high y, low and high z, and the caller releases the array
  // with delete[].
  return new double[6]{box.low()[0], box.high()[0], box.low()[1], box.high()[1], box.low()[2], box.high()[2]};
}

int GLIB_PP_Patch::setStartCoeffs(Direction along, const GLIB_PP_Arc* arc, int dimLine) {
  // For U this is the line along u at power 0 of v, the boundary where v starts. Replacing it
  // shifts the patch at each u by the same amount for all v, the far side included.
  const Polynomial boundary = uFastest(m_pCoeffs.data(), m_UDegree, m_VDegree, m_Dim).line(along, 0);
  if (!arc || arc->GetDegree() != boundary.degree) return 0;
  VELM_CHECK(arc->GetDim() == m_Dim, kSurfaceSource, dimLine, "the boundary arc's dimension differs from the patch's");
  for (int k = 0; k <= boundary.degree; ++k)
    std::copy_n(polynomialOf(*arc)[k], std::min(arc->GetDim(), m_Dim), boundary[k]);
  return 0;
}

int GLIB_PP_Patch::SetUStartCoeffs(const GLIB_PP_Arc* arc) { return setStartCoeffs(U, arc, 407); }

int GLIB_PP_Patch::SetVStartCoeffs(const GLIB_PP_Arc* arc) { return setStartCoeffs(V, arc, 435); }

bool GLIB_PP_Patch::snapEndTo(Direction direction, const GLIB_PP_Arc* target) {
  const PatchView<double> coeffs = uFastest(m_pCoeffs.data(), m_UDegree, m_VDegree, m_Dim);
  if (!target || target->GetDim() != m_Dim || target->GetDegree() != coeffs.degree(across(direction))) return false;
  // In power form a line's value at local 1 is the sum of its coefficients, and the ends of all
  // these lines are the coefficients of the end boundary. Bringing end k to the target's
  // coefficient k therefore makes the two boundaries the same polynomial, which is why their
  // degrees must agree.
  for (int k = 0; k <= target->GetDegree(); ++k) moveEndTo(coeffs.line(direction, k), polynomialOf(*target)[k]);
  return true;
}

bool GLIB_PP_Patch::SnapUEndTo(const GLIB_PP_Arc* target) { return snapEndTo(U, target); }

bool GLIB_PP_Patch::SnapVEndTo(const GLIB_PP_Arc* target) { return snapEndTo(V, target); }

int GLIB_PP_Patch::reparameterize() {
  const auto isUnit = [this](Direction direction) {
    return std::abs(rangeOf(*this, direction).length() - 1) < GLIB_Shared::GetZero();
  };
  if (isUnit(U) && isUnit(V)) return 0;
  const PatchView<double> coeffs = uFastest(m_pCoeffs.data(), m_UDegree, m_VDegree, m_Dim);
  // Rescales each direction so that what the polynomial did over 0 to the range's length it does
  // over 0 to 1. The stored ranges do not change, so a second call would scale again.
  for (const Direction along : {U, V})
    for (int k = 0; k <= coeffs.degree(across(along)); ++k)
      restrictTo(coeffs.line(along, k), 0, rangeOf(*this, along).length());
  return 0;
}

void GLIB_PP_Patch::apply(const VELMMorph3D& morph) { transformCoefficients(m_pCoeffs, m_Dim, m_IsRational, morph); }
