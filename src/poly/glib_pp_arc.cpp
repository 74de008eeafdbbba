/*
 * Keeps one polynomial arc as a flat block of power coefficients, constant term first, with m_Dim
 * numbers to each power. The polynomial runs in a local parameter t, which goes from 0 to 1 while
 * u goes from m_StartParam to m_EndParam, so methods that take u convert it through localParam
 * first. The constructors bring their different inputs into this block, bounds are read off Bezier
 * control points, and cutting and reversing substitute a new range of t. Objects returned by plain
 * pointer are new and belong to the caller.
 */
#include <velm/poly/glib_pp_arc.h>

#include <memory>
#include <utility>

#include "poly/arc_support.h"
#include "poly/flat_block.h"

using namespace velm::detail;

namespace {

// Cuts the block or pads it with zeros, so that its size fits the degree and dimension that later
// code uses to index it.
std::vector<double> resized(std::vector<double> block, int degree, int dim) {
  block.resize(lineSize(degree, dim));
  return block;
}

// A Bezier curve stays within the hull of its control points, so their extremes enclose it, though
// not always tightly: 4t - 4t^2 has the control values 0, 2, 0 and is bounded by 2, but rises only
// to 1.
std::vector<GLIB_Interval> boundsOf(const GLIB_Bez_CntrPts& bezier) {
  std::vector<GLIB_Interval> bounds;
  for (int c = 0; c < bezier.m_Dim; ++c) {
    const auto [low, high] = std::ranges::minmax(coordinateOf(bezier.m_Points, bezier.m_Degree + 1, bezier.m_Dim, c));
    bounds.emplace_back(low, high);
  }
  return bounds;
}

// The integral of y dx from 0 to t.
double areaUpTo(ConstPolynomial arc, double t) {
  // A term b t^j of y times the derivative of a term a t^i of x integrates to a b i / (i + j) t^(i
  // + j). Both loops are Horner schemes, and i starts at 1, so the divisor is never 0. For x = y =
  // t, the pass for j = 1 leaves t / 2 and the one for j = 0 makes it t^2 / 2.
  double area = 0;
  for (int j = arc.degree; j >= 0; --j) {
    double alongX = 0;
    for (int i = arc.degree; i >= 1; --i) alongX = alongX * t + i * arc[i][0] / (i + j);
    area = (area + arc[j][1] * alongX) * t;
  }
  return area;
}

}  // namespace

GLIB_PP_Arc::GLIB_PP_Arc(int degree, double start, double end, bool rational, const double* x, const double* y,
                         const double* z, const double* w)
    : GLIB_PP_Arc(degree, start, end, rational, CoordinateArrays{x, y, z, w}.dim(), nullptr) {
  VELM_CHECK(m_Dim >= (rational ? 2 : 1), kCurveSource, 61,
             "an arc needs a coordinate array, and a rational one its weights besides");
  m_pCoeffs = resized(CoordinateArrays{x, y, z, w}.interleaved(degree + 1LL), m_Degree, m_Dim);
}

// A degree of 0 is stored as 1: the single coefficient is copied and a zero linear term added,
// which leaves the curve as it was.
GLIB_PP_Arc::GLIB_PP_Arc(int degree, double start, double end, bool rational, int dim, const double* coeffs)
    : m_StartParam(start),
      m_EndParam(end),
      m_Degree(std::max(degree, 1)),
      m_Dim(std::max(dim, 0)),
      m_pCoeffs(resized(copyOfBlock(coeffs, {std::max(degree, 0) + 1LL, dim}), m_Degree, m_Dim)),
      m_IsRational(rational) {}

// A null array leaves the degree, dimension and coefficients at their defaults. Unlike the
// constructors from plain numbers, this one can give an arc of degree 0.
GLIB_PP_Arc::GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Point_Array* coeffs)
    : m_StartParam(start), m_EndParam(end), m_IsRational(rational) {
  if (!coeffs) return;
  m_Degree = std::max(coeffs->m_Count, 1) - 1;
  m_Dim = std::max(coeffs->m_Dim, 0);
  m_pCoeffs = resized(coeffs->m_Data, m_Degree, m_Dim);
}

GLIB_PP_Arc::GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Bez_CntrPts& bezier)
    : m_StartParam(start),
      m_EndParam(end),
      m_Degree(std::max(bezier.m_Degree, 0)),
      m_Dim(std::max(bezier.m_Dim, 0)),
      m_pCoeffs(resized(bezier.m_Points, m_Degree, m_Dim)),
      m_IsRational(rational) {
  bezierToPower({m_pCoeffs.data(), m_Degree, m_Dim});
}

GLIB_PP_Arc* GLIB_PP_Arc::Create_GLIB_PP_Arc() { return new GLIB_PP_Arc; }

GLIB_PP_Arc* GLIB_PP_Arc::Create_GLIB_PP_Arc(int degree, double start, double end, bool rational, const double* x,
                                             const double* y, const double* z, const double* w) {
  return new GLIB_PP_Arc(degree, start, end, rational, x, y, z, w);
}

GLIB_PP_Arc* GLIB_PP_Arc::Create_GLIB_PP_Arc(int degree, double start, double end, bool rational, int dim,
                                             const double* coeffs) {
  return new GLIB_PP_Arc(degree, start, end, rational, dim, coeffs);
}

GLIB_PP_Arc* GLIB_PP_Arc::Create_GLIB_PP_Arc(const GLIB_PP_Arc& other) { return new GLIB_PP_Arc(other); }

GLIB_PP_Arc* GLIB_PP_Arc::Create_GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Point_Array* coeffs) {
  return new GLIB_PP_Arc(start, end, rational, coeffs);
}

GLIB_PP_Arc* GLIB_PP_Arc::Create_GLIB_PP_Arc(double start, double end, bool rational, const GLIB_Bez_CntrPts& bezier) {
  return new GLIB_PP_Arc(start, end, rational, bezier);
}

// Leaves out the constant term: where all higher coefficients vanish, the arc stays at its start
// point.
bool GLIB_PP_Arc::IsDegenerate() const {
  const double zero = GLIB_Shared::GetZero();
  return std::all_of(m_pCoeffs.begin() + m_Dim, m_pCoeffs.end(), [zero](double a) { return std::abs(a) <= zero; });
}

GLIB_Point_Array* GLIB_PP_Arc::GetArcCoeffs() const {
  auto coeffs = std::make_unique<GLIB_Point_Array>(m_Dim, m_Degree + 1);
  coeffs->m_Data = m_pCoeffs;
  return coeffs.release();
}

double* GLIB_PP_Arc::Get1DimCoeff(int c) const {
  VELM_CHECK(c >= 0, kCurveSource, 738, "the arc has no coordinate at a negative index");
  VELM_CHECK(c < m_Dim, kCurveSource, 739, "the arc has no coordinate at this index");
  return newArrayOf(coordinateOf(m_pCoeffs, m_Degree + 1, m_Dim, c));
}

int GLIB_PP_Arc::SetStartParam(double start) {
  m_StartParam = start;
  return 0;
}

int GLIB_PP_Arc::SetEndParam(double end) {
  m_EndParam = end;
  return 0;
}

// Replaces the constant term alone, so the whole arc shifts along with its start. Returns 1,
// changing nothing, for a wrong dimension or null values, and 0 on success.
int GLIB_PP_Arc::SetStartCoeff(int dim, const double* values) {
  if (dim != m_Dim || !values) return 1;
  for (int c = 0; c < dim; ++c) m_pCoeffs[c] = values[c];
  return 0;
}

int GLIB_PP_Arc::SetStartCoeff(const GLIB_Point* point) {
  return point ? SetStartCoeff(point->GetDim(), point->coords().data()) : 1;
}

double GLIB_PP_Arc::localParam(double u) const { return localParameter(u, m_StartParam, m_EndParam); }

GLIB_Point GLIB_PP_Arc::localValue(double t, int order) const {
  GLIB_Point value(m_Dim);
  evaluate(polynomialOf(*this), t, order, value.coords());
  return value;
}

GLIB_Point* GLIB_PP_Arc::Eval(double u) const { return new GLIB_Point(valueAt(u)); }

// Order k goes to out[k - 1], so out must hold k points. The range checks only report, and
// evaluation then goes on outside the arc; a k above the degree is refused before anything is
// written.
bool GLIB_PP_Arc::EvalDeriv(double u, int k, GLIB_Point* out) const {
  const double tol = GLIB_Shared::GetTol();
  VELM_CHECK(tol > u - m_EndParam, kCurveSource, 561, "the parameter lies past the end of the arc");
  VELM_CHECK(tol > m_StartParam - u, kCurveSource, 562, "the parameter lies before the start of the arc");
  if (!VELM_CHECK(k <= m_Degree, kCurveSource, 564, "an arc gives no derivative above its degree")) return false;
  for (int order = 1; order <= k; ++order) evaluate(polynomialOf(*this), localParam(u), order, out[order - 1].coords());
  return true;
}

// The degree can only be raised: asking for 0 gives the arc's own.
GLIB_Bez_CntrPts GLIB_PP_Arc::bezierPoints(double t0, double t1, int degree) const {
  GLIB_Bez_CntrPts bezier(std::max(degree, m_Degree), m_Dim, nullptr);
  powerToBezier(polynomialOf(*this), t0, t1, {bezier.m_Points.data(), bezier.m_Degree, m_Dim});
  return bezier;
}

GLIB_Bez_CntrPts* GLIB_PP_Arc::GetBezCntrPts(int degree) const {
  return new GLIB_Bez_CntrPts(bezierPoints(0, 1, degree));
}

GLIB_Bez_CntrPts* GLIB_PP_Arc::GetBezCntrPts(double u0, double u1, int degree) const {
  const double length = m_EndParam - m_StartParam;
  // A range wholly past the end is brought back by whole lengths of the arc, as on a closed curve.
  // On an arc over 0 to 2, the range 2.5 to 3.5 has its middle at t = 1.5, so both ends move back
  // by 2, to 0.5 and 1.5.
  if (u0 >= m_EndParam && u1 > m_EndParam && length >= u1 - u0) {
    // The two ends move together: apart, rounding could carry one of them a whole length further.
    const double shift = length * std::floor(localParam((u0 + u1) / 2));
    u0 -= shift;
    u1 -= shift;
  }
  checkRange(u0, u1, GetInterval());
  const double t0 = localParam(u0), t1 = localParam(u1);
  // Ends this close to the whole arc are taken as exactly 0 and 1, which keeps their rounding out
  // of the control points.
  if (std::abs(t0) <= Gk_Def::FuzzSnap && std::abs(t1 - 1) <= Gk_Def::FuzzSnap) return GetBezCntrPts(degree);
  return new GLIB_Bez_CntrPts(bezierPoints(t0, t1, degree));
}

GLIB_PP_Arc* GLIB_PP_Arc::MakePPArc(double u0, double u1) const {
  const double zero = GLIB_Shared::GetZero();
  VELM_CHECK(u1 > u0, kCurveSource, 456, "a piece of an arc needs a range whose end is past its start");
  VELM_CHECK(zero > m_StartParam - u0, kCurveSource, 457, "the piece starts before the arc");
  VELM_CHECK(zero > u1 - m_EndParam, kCurveSource, 458, "the piece ends past the arc");
  auto piece = std::make_unique<GLIB_PP_Arc>(*this);
  // Substitutes the range so that the piece has its own t from 0 to 1. For x = 8t over 0 to 4, the
  // piece from 1 to 2 covers t from 0.25 to 0.5 and becomes 2 + 2t.
  restrictTo({piece->m_pCoeffs.data(), m_Degree, m_Dim}, localParam(u0), localParam(u1));
  piece->m_StartParam = u0;
  piece->m_EndParam = u1;
  return piece.release();
}

GLIB_Interval* GLIB_PP_Arc::FindBound() const { return newArrayOf(boundsOf(bezierPoints(0, 1, 0))); }

GLIB_Interval* GLIB_PP_Arc::FindBound(double u0, double u1) const {
  const std::unique_ptr<GLIB_Bez_CntrPts> bezier(GetBezCntrPts(u0, u1, 0));
  return newArrayOf(boundsOf(*bezier));
}

double* GLIB_PP_Arc::GetVol() const {
  std::vector<GLIB_Interval> bounds = boundsOf(bezierPoints(0, 1, 0));
  // The result has six numbers, a low and a high for each of three axes; missing axes get default
  // intervals, and further coordinates are dropped.
  bounds.resize(3);
  std::vector<double> limits;
  for (const GLIB_Interval& bound : bounds) limits.insert(limits.end(), {bound.m_First, bound.m_Second});
  return newArrayOf(limits);
}

double GLIB_PP_Arc::Length(int chords) const {
  GLIB_Point from = startPoint(), to(m_Dim);
  double length = 0;
  for (int i = 0; i < chords; ++i, std::swap(from, to)) {
    evaluate(polynomialOf(*this), (i + 1.0) / chords, 0, to.coords());
    // The subtraction overwrites from, which is no longer needed; the swap then makes to the next
    // start and reuses the spent point as the buffer.
    length += (from -= to).Length();
  }
  return length;
}

double GLIB_PP_Arc::FindCurvedLength() const {
  constexpr int kMaxDoublings = 10;
  constexpr double kSettledChange = 1e-4;
  int chords = SampleCountForDegree(m_Degree);
  double length = Length(chords);
  for (int i = 0; i < kMaxDoublings; ++i) {
    // The doubled count is measured before the exchange, so coarse receives the previous length
    // and length the finer one. An arc without length settles at once, as 0 <= 0.
    const double coarse = std::exchange(length, Length(chords *= 2));
    if (std::abs(length - coarse) <= kSettledChange * coarse) break;
  }
  return length;
}

// The area between the arc and the x axis is signed: exchanging u1 and u2 changes its sign.
double GLIB_PP_Arc::GetUArea(double u1, double u2) const {
  if (m_Dim < 2) return 0;
  return areaUpTo(polynomialOf(*this), localParam(u2)) - areaUpTo(polynomialOf(*this), localParam(u1));
}

int GLIB_PP_Arc::reparameterize() {
  // Reads the coefficients as powers of u and rewrites them in t: x = u over 2 to 5 becomes 2 +
  // 3t. A second call would substitute again.
  restrictTo({m_pCoeffs.data(), m_Degree, m_Dim}, m_StartParam, m_EndParam);
  return 0;
}

int GLIB_PP_Arc::Reverse() {
  restrictTo({m_pCoeffs.data(), m_Degree, m_Dim}, 1, 0);
  // Negating and exchanging the ends keeps the start below the end: 2 to 5 becomes -5 to -2, and
  // the point once at u is now at -u.
  m_StartParam = -std::exchange(m_EndParam, -m_StartParam);
  return 0;
}

int GLIB_PP_Arc::ReverseU() {
  // Negates the first coordinate in every power, which mirrors the arc and leaves its direction
  // and range of u alone.
  for (std::size_t at = 0; at < m_pCoeffs.size(); at += m_Dim) m_pCoeffs[at] = -m_pCoeffs[at];
  return 0;
}

void GLIB_PP_Arc::apply(const VELMMorph3D& morph) { transformCoefficients(m_pCoeffs, m_Dim, m_IsRational, morph); }
