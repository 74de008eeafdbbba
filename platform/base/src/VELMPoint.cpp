/*
 * Coordinate-wise operations on points that may differ in dimension: those that take two points
 * run over the coordinates that both have and leave the rest alone.
 */
#include <velm/base/VELMPoint.h>

namespace {

int commonDimension(const VELMPoint& a, const VELMPoint& b) { return std::min(a.GetDimension(), b.GetDimension()); }

}  // namespace

void VELMPoint::Add(const VELMPoint& other) {
  for (int i = 0, n = commonDimension(*this, other); i < n; ++i) (*this)[i] += other[i];
}

void VELMPoint::Substract(const VELMPoint& other) {
  for (int i = 0, n = commonDimension(*this, other); i < n; ++i) (*this)[i] -= other[i];
}

// Coordinates of the target beyond this point's dimension keep their values.
void VELMPoint::CopyIn(VELMPoint& target) const {
  for (int i = 0, n = commonDimension(*this, target); i < n; ++i) target[i] = (*this)[i];
}

// From (0, 0) to (3, 4, 12) the sum is 9 + 16 and the distance 5, since the third coordinate has
// no partner.
double VELMPoint::DistanceTo(const VELMPoint& other) const {
  double sum = 0;
  for (int i = 0, n = commonDimension(*this, other); i < n; ++i) {
    const double difference = (*this)[i] - other[i];
    sum += difference * difference;
  }
  return std::sqrt(sum);
}

void VELMPoint::Dump(VELMStreamFormatter& out) const {
  for (int i = 0; i < GetDimension(); ++i) out << (i == 0 ? "(" : ", ") << (*this)[i];
  out << ")";
}
