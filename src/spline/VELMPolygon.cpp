// Polygons and nets: the operations of the two abstract classes are the same, over points and over rows.
#include <velm/base/gk_def.h>
#include <velm/base/gk_error.h>
#include <velm/spline/VELMPolygonNet.h>

namespace {

// These overloads give the templates below one name for a polygon's points and a net's rows, so
// that each algorithm is written once.
VELMPoint& entry(VELMPolygon& polygon, int i) { return polygon.GetPoint(i); }
const VELMPoint& entry(const VELMPolygon& polygon, int i) { return polygon.GetPoint(i); }
VELMPolygon& entry(VELMPolygonNet& net, int i) { return net.GetPolygon(i); }
const VELMPolygon& entry(const VELMPolygonNet& net, int i) { return net.GetPolygon(i); }

void fillIn(VELMPoint& fresh, const VELMPoint& source) { source.CopyIn(fresh); }
// The points are appended, so `fresh` must still be empty, as a row just grown by wrap() is
// expected to be.
void fillIn(VELMPolygon& fresh, const VELMPolygon& source) {
  for (int j = 0; j < source.size(); ++j) fresh.add(source.GetPoint(j));
}

// Calls edit(entry, index) for the first `count` entries, or for as many as there are.
template <class List, class Edit>
List& editEntries(List& list, int count, Edit edit) {
  // The shorter side decides: adding 3 points to a polygon of 5 changes the first 3, and surplus
  // operands are ignored.
  for (int i = 0, n = std::min(count, list.size()); i < n; ++i) edit(entry(list, i), i);
  return list;
}

// Lists of different sizes never agree, and two empty ones do. For a net the rows are compared by
// this same function, so their sizes must match too.
template <class List>
bool agreeWithin(const List& a, const List& b, double tol) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (!entry(a, i).IsWithinTolerance(entry(b, i), tol)) return false;
  return true;
}

// An empty list is not closed. A single entry is compared with itself.
template <class List>
bool endsMeet(const List& list) {
  return list.size() > 0 && entry(list, 0).IsWithinTolerance(entry(list, list.size() - 1), Gk_Def::FuzzPos);
}

// Working outwards, each new entry repeats one that is there by now, be that an old or a new one.
template <class List>
List& wrap(List& list, int extra, int period) {
  // A period outside the list would have nothing to repeat, so the list is left as it is.
  if (period < 1 || period > list.size()) return list;
  list.frontGrow(extra);
  // This runs backwards because with `extra` above `period` the source may itself be a new entry,
  // which must be filled first. For A B C with extra 2 and period 3, the front becomes B C, giving
  // B C A B C.
  for (int i = extra - 1; i >= 0; --i) fillIn(entry(list, i), entry(list, i + period));
  // The size grows with each add, so the source moves on by one each time: the example gains A,
  // then B, and ends as B C A B C A B.
  for (int i = 0; i < extra; ++i) list.add(entry(list, list.size() - period));
  return list;
}

// This undoes wrap(), but its last argument is a count to drop at the back and not a period:
// makePeriodic(2, 3) is undone by makeOpen(2, 2).
template <class List>
List& unwrap(List& list, int front, int back) {
  list.frontShrink(front);
  list.endShrink(back);
  return list;
}

template <class List>
void dumpEntries(const List& list, VELMStreamFormatter& out) {
  for (int i = 0; i < list.size(); ++i) out << out.margin() << entry(list, i) << out.endl();
}

// The edit works on a copy, so the operators built on this leave their operands alone. They pass
// in the compound operators of the base class, which hold the arithmetic.
template <class Edit>
VELMPolygonWeight3D editedCopy(const VELMPolygonWeight3D& polygon, Edit edit) {
  VELMPolygonWeight3D copy = polygon.Copy();
  edit(copy);
  return copy;
}

}  // namespace

void VELMPolygon::Dump(VELMStreamFormatter& out) const { dumpEntries(*this, out); }
bool VELMPolygon::IsWithinTolerance(const VELMPolygon& other, double tol) const {
  return agreeWithin(*this, other, tol);
}
bool VELMPolygon::isClosed() const { return endsMeet(*this); }
void VELMPolygon::Negate() { *this *= -1; }
// Unlike the usual unary minus, this negates the polygon itself and returns it, so the operand of
// -p has changed afterwards.
VELMPolygon& VELMPolygon::operator-() { return *this *= -1; }
VELMPolygon& VELMPolygon::makePeriodic(int n, int m) { return wrap(*this, n, m); }
VELMPolygon& VELMPolygon::makeOpen(int n, int m) { return unwrap(*this, n, m); }

// Sizes are not checked here, unlike in the binary operator+; only the points that both polygons
// have are added.
VELMPolygon& VELMPolygon::operator+=(const VELMPolygon& other) {
  return editEntries(*this, other.size(), [&](VELMPoint& point, int i) { point.Add(other.GetPoint(i)); });
}

VELMPolygon& VELMPolygon::operator-=(const VELMPolygon& other) {
  return editEntries(*this, other.size(), [&](VELMPoint& point, int i) { point.Substract(other.GetPoint(i)); });
}

VELMPolygon& VELMPolygon::operator*=(double factor) {
  return editEntries(*this, size(), [&](VELMPoint& point, int) { point.Multiply(factor); });
}

VELMPolygon& VELMPolygon::operator/=(double divisor) {
  return editEntries(*this, size(), [&](VELMPoint& point, int) { point.Divide(divisor); });
}

VELMPolygon& VELMPolygon::operator*=(const VELMDynamicArray<double>& factors) {
  // A mismatch is reported. If the call goes on after that, only the points that have a factor are
  // scaled.
  VELM_CHECK(factors.size() == size(), "src/VELMPolygon", "a polygon is scaled by one factor for each of its points");
  return editEntries(*this, factors.size(), [&](VELMPoint& point, int i) { point.Multiply(factors[i]); });
}

VELMPolygon& VELMPolygon::operator/=(const VELMDynamicArray<double>& divisors) {
  VELM_CHECK(divisors.size() == size(), "src/VELMPolygon",
             "a polygon is divided by one divisor for each of its points");
  return editEntries(*this, divisors.size(), [&](VELMPoint& point, int i) { point.Divide(divisors[i]); });
}

// The result is a copy of `a` and so has its size, whatever the size of `b`.
VELMPolygonWeight3D operator+(const VELMPolygonWeight3D& a, const VELMPolygonWeight3D& b) {
  VELM_CHECK(a.size() == b.size(), "src/VELMPolygonWeight3D", "only polygons of the same size can be added");
  return editedCopy(a, [&](VELMPolygon& copy) { copy += b; });
}

VELMPolygonWeight3D operator-(const VELMPolygonWeight3D& a, const VELMPolygonWeight3D& b) {
  VELM_CHECK(a.size() == b.size(), "src/VELMPolygonWeight3D", "only polygons of the same size can be subtracted");
  return editedCopy(a, [&](VELMPolygon& copy) { copy -= b; });
}

VELMPolygonWeight3D operator*(double factor, const VELMPolygonWeight3D& polygon) { return polygon * factor; }

VELMPolygonWeight3D operator*(const VELMPolygonWeight3D& polygon, double factor) {
  return editedCopy(polygon, [&](VELMPolygon& copy) { copy *= factor; });
}

VELMPolygonWeight3D operator/(const VELMPolygonWeight3D& polygon, double divisor) {
  return editedCopy(polygon, [&](VELMPolygon& copy) { copy /= divisor; });
}

void VELMPolygonNet::Dump(VELMStreamFormatter& out) const { dumpEntries(*this, out); }
bool VELMPolygonNet::IsWithinTolerance(const VELMPolygonNet& other, double tol) const {
  return agreeWithin(*this, other, tol);
}
// Only the first and last rows are compared, so this tells whether the net closes from row to row
// and says nothing of its columns.
bool VELMPolygonNet::isClosed() const { return endsMeet(*this); }
void VELMPolygonNet::Negate() { *this *= -1; }
// As with a polygon, the net itself is negated.
VELMPolygonNet& VELMPolygonNet::operator-() { return *this *= -1; }
// Here whole rows are repeated; the points within a row are not wrapped.
VELMPolygonNet& VELMPolygonNet::makePeriodic(int n, int m) { return wrap(*this, n, m); }
VELMPolygonNet& VELMPolygonNet::makeOpen(int n, int m) { return unwrap(*this, n, m); }

VELMPolygonNet& VELMPolygonNet::operator+=(const VELMPolygonNet& other) {
  // The shorter side decides at both levels: adding 3 rows of 2 points to 4 rows of 5 changes the
  // first 2 points of the first 3 rows.
  return editEntries(*this, other.size(), [&](VELMPolygon& row, int i) { row += other.GetPolygon(i); });
}

VELMPolygonNet& VELMPolygonNet::operator-=(const VELMPolygonNet& other) {
  return editEntries(*this, other.size(), [&](VELMPolygon& row, int i) { row -= other.GetPolygon(i); });
}

VELMPolygonNet& VELMPolygonNet::operator*=(double factor) {
  return editEntries(*this, size(), [&](VELMPolygon& row, int) { row *= factor; });
}

VELMPolygonNet& VELMPolygonNet::operator/=(double divisor) {
  return editEntries(*this, size(), [&](VELMPolygon& row, int) { row /= divisor; });
}

VELMPolygonNet& VELMPolygonNet::operator*=(const VELMDynamicArray<double>& factors) {
  VELM_CHECK(factors.size() == size(), "src/VELMPolygonNet", "a net is scaled by one factor for each of its rows");
  // Each factor scales all points of its row: with {2, 3}, row 0 is doubled and row 1 tripled.
  return editEntries(*this, factors.size(), [&](VELMPolygon& row, int i) { row *= factors[i]; });
}

VELMPolygonNet& VELMPolygonNet::operator/=(const VELMDynamicArray<double>& divisors) {
  VELM_CHECK(divisors.size() == size(), "src/VELMPolygonNet", "a net is divided by one divisor for each of its rows");
  return editEntries(*this, divisors.size(), [&](VELMPolygon& row, int i) { row /= divisors[i]; });
}

// The result is true whatever happens to the stream, so it does not tell whether the writing
// worked.
bool VELMPolynetPoint3D::dump(VELMStreamFormatter& out) const {
  out << out.margin() << "VELMPolynetPoint3D : " << uSize() << out.endl();
  const VELMStreamFormatter::Indent indent(out);
  for (const VELMPolygonWeight3D& row : m_net) out << row << out.endl();
  return true;
}
