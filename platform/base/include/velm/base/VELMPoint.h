#pragma once

#include <velm/base/VELMStreamFormatter.h>

#include <algorithm>
#include <array>
#include <cmath>

template <int Dim>
class VELMAffine;
template <int Dim>
class VELMMorph;

/// A point of any kind, for code that does not know which. Typed code uses the final classes, whose operations are
/// all inline. Operands of different dimensions meet in the coordinates that both have.
class VELM_BASE_API VELMPoint {
 public:
  virtual ~VELMPoint() = default;

  /// The number of coordinates, a weight included.
  virtual int GetDimension() const = 0;
  virtual double operator[](int i) const = 0;
  virtual double& operator[](int i) = 0;
  virtual double Length() const = 0;
  virtual void Negate() = 0;
  virtual void Multiply(double factor) = 0;
  virtual void Divide(double divisor) = 0;

  void Add(const VELMPoint& other);
  void Substract(const VELMPoint& other);
  void CopyIn(VELMPoint& target) const;
  double DistanceTo(const VELMPoint& other) const;
  /// Whether the distance is at most `tol`.
  bool IsWithinTolerance(const VELMPoint& other, double tol) const { return DistanceTo(other) <= tol; }
  /// Writes "(x, y, z)".
  void Dump(VELMStreamFormatter& out) const;

 protected:
  VELMPoint() = default;
  VELMPoint(const VELMPoint&) = default;
  VELMPoint& operator=(const VELMPoint&) = default;
};

inline VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const VELMPoint& point) {
  point.Dump(out);
  return out;
}

namespace velm::detail {

/// N coordinates, zero by default, with vector arithmetic. The product of two points is their dot product.
template <class Self, int N>
class Coordinates : public VELMPoint {
 public:
  int GetDimension() const final { return N; }
  double operator[](int i) const final { return m_coords[i]; }
  double& operator[](int i) final { return m_coords[i]; }
  double Length() const final { return std::sqrt(LengthSquared()); }
  void Negate() final { Multiply(-1); }
  void Multiply(double factor) final {
    for (double& c : m_coords) c *= factor;
  }
  void Divide(double divisor) final {
    for (double& c : m_coords) c /= divisor;
  }

  double LengthSquared() const { return self() * self(); }
  bool IsFinite() const {
    return std::all_of(m_coords.begin(), m_coords.end(), [](double c) { return std::isfinite(c); });
  }
  using VELMPoint::DistanceTo;
  double DistanceTo(const Self& other) const { return (self() - other).Length(); }
  using VELMPoint::IsWithinTolerance;
  bool IsWithinTolerance(const Self& other, double tol) const { return DistanceTo(other) <= tol; }

  Self& operator+=(const Self& other) {
    for (int i = 0; i < N; ++i) m_coords[i] += other.m_coords[i];
    return self();
  }
  Self& operator-=(const Self& other) {
    for (int i = 0; i < N; ++i) m_coords[i] -= other.m_coords[i];
    return self();
  }
  Self& operator*=(double factor) {
    Multiply(factor);
    return self();
  }
  Self& operator/=(double divisor) {
    Divide(divisor);
    return self();
  }

  friend Self operator+(Self a, const Self& b) { return a += b; }
  friend Self operator-(Self a, const Self& b) { return a -= b; }
  friend Self operator-(Self a) { return a *= -1; }
  friend Self operator*(Self a, double factor) { return a *= factor; }
  friend Self operator*(double factor, Self a) { return a *= factor; }
  friend Self operator/(Self a, double divisor) { return a /= divisor; }
  friend double operator*(const Self& a, const Self& b) {
    double sum = a[0] * b[0];
    for (int i = 1; i < N; ++i) sum += a[i] * b[i];
    return sum;
  }

 protected:
  Coordinates() = default;
  explicit Coordinates(const std::array<double, N>& coords) : m_coords(coords) {}

  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }

 private:
  std::array<double, N> m_coords{};
};

/// A position or a direction.
template <class Self, int Dim>
class CartesianPoint : public Coordinates<Self, Dim> {
 public:
  static constexpr int kDim = Dim;

  /// The unit vector of this direction; zero for zero.
  [[nodiscard]] Self Normalize() const {
    const double length = this->Length();
    return length > 0 ? this->self() / length : Self();
  }

  /// A direction takes no translation, but it is scaled.
  void Transform(const VELMMorph<Dim>& morph, bool asDirection) {
    this->self() = asDirection ? morph.mapDirection(this->self()) : morph.mapPosition(this->self());
  }
  void Transform(const VELMAffine<Dim>& affine) { this->self() = affine * this->self(); }

 protected:
  using Coordinates<Self, Dim>::Coordinates;
};

/// A homogeneous point: the coordinates times the weight, then the weight. Arithmetic, Length() and operator[] treat
/// the weight as one more coordinate. The default is all zero, the weight too.
template <class Self, class Point>
class WeightedPoint : public Coordinates<Self, Point::kDim + 1> {
 public:
  static constexpr int kDim = Point::kDim;

  WeightedPoint() = default;
  /// With `multiply`, `point` is Cartesian; without, it has the weight multiplied in already.
  WeightedPoint(const Point& point, double weight, bool multiply) {
    SetWeightedCoords(multiply ? point * weight : point);
    SetWeight(weight);
  }

  double GetWeight() const { return (*this)[kDim]; }
  /// Rescales nothing, so the Cartesian point moves.
  void SetWeight(double weight) { (*this)[kDim] = weight; }

  Point GetWeightedCoords() const {
    Point point;
    for (int i = 0; i < kDim; ++i) point[i] = (*this)[i];
    return point;
  }
  void SetWeightedCoords(const Point& point) {
    for (int i = 0; i < kDim; ++i) (*this)[i] = point[i];
  }
  /// The Cartesian point; the stored coordinates when the weight is 0.
  Point GetCoords() const { return GetWeightedCoords() / (GetWeight() == 0 ? 1 : GetWeight()); }

  void Transform(const VELMMorph<kDim>& morph, bool asDirection) {
    SetWeightedCoords(morph.mapDirection(GetWeightedCoords()) + morph.translation() * (asDirection ? 0 : GetWeight()));
  }
  void Transform(const VELMAffine<kDim>& affine) { SetWeightedCoords(affine * GetWeightedCoords()); }
};

}  // namespace velm::detail

class VELMPoint2D final : public velm::detail::CartesianPoint<VELMPoint2D, 2> {
 public:
  VELMPoint2D() = default;
  VELMPoint2D(double x, double y) : CartesianPoint({x, y}) {}

  /// The unit vector a quarter turn to the left; zero for zero.
  [[nodiscard]] VELMPoint2D Orthogonalize() const { return VELMPoint2D(-(*this)[1], (*this)[0]).Normalize(); }
};

class VELMPoint3D final : public velm::detail::CartesianPoint<VELMPoint3D, 3> {
 public:
  VELMPoint3D() = default;
  VELMPoint3D(double x, double y, double z) : CartesianPoint({x, y, z}) {}

  VELMPoint3D VectorProduct(const VELMPoint3D& b) const {
    const VELMPoint3D& a = *this;
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }

  /// A unit vector across this one: the most oblique axis, less its part along this vector. The x axis for zero.
  [[nodiscard]] VELMPoint3D Orthogonalize() const {
    const VELMPoint3D unit = Normalize();
    int oblique = std::abs(unit[1]) < std::abs(unit[0]) ? 1 : 0;
    if (std::abs(unit[2]) < std::abs(unit[oblique])) oblique = 2;
    VELMPoint3D axis;
    axis[oblique] = 1;
    return (axis - unit * unit[oblique]).Normalize();
  }
};

class VELMWeightPoint2D final : public velm::detail::WeightedPoint<VELMWeightPoint2D, VELMPoint2D> {
 public:
  using WeightedPoint::WeightedPoint;
};

class VELMWeightPoint3D final : public velm::detail::WeightedPoint<VELMWeightPoint3D, VELMPoint3D> {
 public:
  using WeightedPoint::WeightedPoint;
};

namespace velm::detail {

/// Picks between twin classes, for code that is written once for both dimensions.
template <int Dim, class Twin2D, class Twin3D>
using ByDimension = std::conditional_t<Dim == 2, Twin2D, Twin3D>;

template <int Dim>
using PointOf = ByDimension<Dim, VELMPoint2D, VELMPoint3D>;
template <int Dim>
using WeightPointOf = ByDimension<Dim, VELMWeightPoint2D, VELMWeightPoint3D>;

}  // namespace velm::detail
