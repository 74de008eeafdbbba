/*
 * Does the arithmetic of points whose number of coordinates is chosen at run time. Sums and
 * differences go through addMultiple, and length, normalization and equality rest on the dot
 * product. Operands of different dimensions are reported by VELM_CHECK, after which the work goes
 * on over the coordinates they share.
 */
#include <velm/base/gk_error.h>
#include <velm/poly/glib_point.h>

#include "poly/flat_block.h"

using velm::detail::inSpace;

namespace {

constexpr const char* kSource = "glib_utilities";
constexpr double kSamePointDistance = 1e-6;

}  // namespace

GLIB_Point::GLIB_Point(int dim) : m_Coords(std::max(dim, 0)) {}

// Null values leave the coordinates at zero; otherwise there must be at least dim numbers to read.
GLIB_Point::GLIB_Point(int dim, const double* values) : GLIB_Point(dim) {
  if (values) std::copy_n(values, m_Coords.size(), m_Coords.begin());
}

double& GLIB_Point::operator[](int i) {
  if (VELM_CHECK(i >= 0 && i < GetDim(), kSource, 262, "the point has no coordinate at this index")) return m_Coords[i];
  // A bad index still has to yield a reference, so it gets a scratch number of this thread, set
  // back to 0 at each such call; what is written there reaches no point.
  thread_local double nowhere;
  return nowhere = 0;
}

double GLIB_Point::operator[](int i) const {
  return VELM_CHECK(i >= 0 && i < GetDim(), kSource, 270, "the point has no coordinate at this index") ? m_Coords[i]
                                                                                                       : 0;
}

VELMPoint2D GLIB_Point::getGkPt2() const {
  return GetDim() == 2 ? VELMPoint2D(m_Coords[0], m_Coords[1]) : VELMPoint2D();
}

VELMPoint3D GLIB_Point::getGkPt3() const { return GetDim() == 3 ? inSpace(m_Coords) : VELMPoint3D(); }

double GLIB_Point::Length() const { return std::sqrt(*this * *this); }

void GLIB_Point::Normalize() {
  const double length = Length();
  if (length == 0) return;
  for (double& c : m_Coords) c /= length;
}

// The result keeps the dimension of the left side: (1, 2, 3) plus (10, 20) gives (11, 22, 3). The
// line is passed on so that a report names the operator that was called.
GLIB_Point& GLIB_Point::addMultiple(double factor, const GLIB_Point& other, int line) {
  VELM_CHECK(GetDim() == other.GetDim(), kSource, line, "only points of the same dimension can be added");
  for (int i = 0; i < std::min(GetDim(), other.GetDim()); ++i) m_Coords[i] += factor * other.m_Coords[i];
  return *this;
}

GLIB_Point& GLIB_Point::operator+=(const GLIB_Point& other) { return addMultiple(1, other, 309); }

GLIB_Point& GLIB_Point::operator-=(const GLIB_Point& other) { return addMultiple(-1, other, 297); }

GLIB_Point GLIB_Point::operator+(const GLIB_Point& other) const {
  // addMultiple returns a reference to the temporary, so without the move its coordinates would be
  // copied.
  return std::move(GLIB_Point(*this).addMultiple(1, other, 194));
}

GLIB_Point GLIB_Point::operator-(const GLIB_Point& other) const {
  return std::move(GLIB_Point(*this).addMultiple(-1, other, 180));
}

GLIB_Point GLIB_Point::operator*(double factor) const {
  GLIB_Point product = *this;
  for (double& c : product.m_Coords) c *= factor;
  return product;
}

GLIB_Point GLIB_Point::operator/(double divisor) const {
  GLIB_Point quotient = *this;
  for (double& c : quotient.m_Coords) c /= divisor;
  return quotient;
}

double GLIB_Point::operator*(const GLIB_Point& other) const {
  VELM_CHECK(GetDim() == other.GetDim(), kSource, 207, "a dot product needs points of the same dimension");
  double sum = 0;
  for (int i = 0; i < std::min(GetDim(), other.GetDim()); ++i) sum += m_Coords[i] * other.m_Coords[i];
  return sum;
}

GLIB_Point GLIB_Point::VectorProduct(const GLIB_Point& a, const GLIB_Point& b) {
  VELM_CHECK(a.GetDim() == 3, kSource, 165, "a vector product needs points in space, with three coordinates");
  VELM_CHECK(b.GetDim() == 3, kSource, 166, "a vector product needs points in space, with three coordinates");
  return inSpace(a.m_Coords).VectorProduct(inSpace(b.m_Coords));
}

// Equality within a distance is not transitive: of 0, 0.8e-6 and 1.6e-6, neighbours are equal but
// the outer two are not.
bool GLIB_Point::operator==(const GLIB_Point& other) const { return (*this - other).Length() <= kSamePointDistance; }

VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const GLIB_Point& point) {
  for (const double c : point.coords()) out << c << "\t";
  return out;
}
