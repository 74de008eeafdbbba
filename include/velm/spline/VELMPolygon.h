#pragma once

#include <velm/base/VELMDynamicArray.h>
#include <velm/base/VELMMorph.h>
#include <velm/base/VELMPoint.h>
#include <velm/export.h>

#include <algorithm>
#include <initializer_list>

/// An ordered list of points of any kind. Indices are not tested; shrinking stops at an empty polygon.
///
/// Arithmetic works in place on the points as stored, weights included. With an operand or a factor array that is too
/// short, the points beyond its end stay as they are.
class VELM_GEOMETRY_API VELMPolygon {
 public:
  virtual ~VELMPolygon() = default;
  virtual int size() const = 0;
  virtual const VELMPoint& GetPoint(int i) const = 0;
  virtual VELMPoint& GetPoint(int i) = 0;
  virtual void SetPoint(int i, const VELMPoint& point) = 0;
  virtual void add(const VELMPoint& point) = 0;
  /// The new points are all zero.
  virtual bool frontGrow(int n) = 0;
  virtual bool endGrow(int n) = 0;
  virtual bool frontShrink(int n) = 0;
  virtual bool endShrink(int n) = 0;
  virtual void insert(int /*i*/, const VELMPoint& /*point*/) {}
  virtual void reverse() = 0;
  virtual void Dump(VELMStreamFormatter& out) const;

  /// Whether the sizes agree and each point is within `tol` of its partner.
  bool IsWithinTolerance(const VELMPolygon& other, double tol) const;
  /// ALWAYS false; compare with IsWithinTolerance().
  bool operator==(const VELMPolygon&) const { return false; }
  /// Whether the first and last points are within `Gk_Def::FuzzPos`; false without points.
  bool isClosed() const;

  void Negate();
  /// Negates this polygon itself.
  VELMPolygon& operator-();
  VELMPolygon& operator+=(const VELMPolygon& other);
  VELMPolygon& operator-=(const VELMPolygon& other);
  VELMPolygon& operator*=(double factor);
  VELMPolygon& operator/=(double divisor);
  /// One number for each point; another count is reported.
  VELMPolygon& operator*=(const VELMDynamicArray<double>& factors);
  VELMPolygon& operator/=(const VELMDynamicArray<double>& divisors);

  /// Adds n points at each end that continue a period of m points, however short it is.
  VELMPolygon& makePeriodic(int n, int m);
  /// Drops n points at the front and m at the end.
  VELMPolygon& makeOpen(int n, int m);

 protected:
  VELMPolygon() = default;
  VELMPolygon(const VELMPolygon&) = default;
  VELMPolygon& operator=(const VELMPolygon&) = default;
};

inline VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const VELMPolygon& polygon) {
  polygon.Dump(out);
  return out;
}

namespace velm::detail {

/// A polygon of one kind of point. Copies SHARE their points, with each other and with the array that they were made
/// from; use Copy() for an independent polygon.
template <class Self, class Point>
class Polygon : public VELMPolygon {
 public:
  using Entry = Point;

  Polygon() = default;
  explicit Polygon(int n, const Point& fill = Point()) : m_points(n, fill) {}
  explicit Polygon(const VELMDynamicArray<Point>& points) : m_points(points) {}
  Polygon(std::initializer_list<Point> points) : m_points(points) {}
  [[nodiscard]] Self Copy() const { return Self(m_points.Copy()); }

  int size() const final { return m_points.size(); }
  const Point& operator[](int i) const { return m_points[i]; }
  Point& operator[](int i) { return m_points[i]; }
  const Point* begin() const { return m_points.begin(); }
  Point* begin() { return m_points.begin(); }
  const Point* end() const { return m_points.end(); }
  Point* end() { return m_points.end(); }
  void add(const Point& point) { m_points.add(point); }
  void insert(int i, const Point& point) { m_points.insertAt(i, point); }
  void remove(int i) { m_points.removeAt(i); }

  const VELMPoint& GetPoint(int i) const final { return m_points[i]; }
  VELMPoint& GetPoint(int i) final { return m_points[i]; }
  void SetPoint(int i, const VELMPoint& point) final { m_points[i] = typed(point); }
  void add(const VELMPoint& point) final { add(typed(point)); }
  void insert(int i, const VELMPoint& point) final { insert(i, typed(point)); }
  bool frontGrow(int n) final { return grow(0, n); }
  bool endGrow(int n) final { return grow(size(), n); }
  bool frontShrink(int n) final {
    m_points.removeAt(0, n);
    return true;
  }
  bool endShrink(int n) final { return m_points.RemoveLast(n); }
  void reverse() final { std::reverse(begin(), end()); }

  void Transform(const VELMMorph<Point::kDim>& morph, bool asDirections) {
    for (Point& point : m_points) point.Transform(morph, asDirections);
  }
  void Transform(const VELMAffine<Point::kDim>& affine) {
    for (Point& point : m_points) point.Transform(affine);
  }

  void Dump(VELMStreamFormatter& out) const final {
    out << "#" << out.margin() << Self::kClassWord << size() << out.endl();
    const VELMStreamFormatter::Indent indent(out);
    VELMPolygon::Dump(out);
  }

 private:
  static Point typed(const VELMPoint& point) {
    Point copy;
    point.CopyIn(copy);
    return copy;
  }

  bool grow(int at, int n) {
    m_points.insertAt(at, Point(), n);
    return true;
  }

  VELMDynamicArray<Point> m_points;
};

}  // namespace velm::detail

class VELMPolygon2D : public velm::detail::Polygon<VELMPolygon2D, VELMPoint2D> {
 public:
  static constexpr const char* kClassWord = "VELMPolygon2D : ";
  using Polygon::Polygon;
};

class VELMPolygon3D : public velm::detail::Polygon<VELMPolygon3D, VELMPoint3D> {
 public:
  static constexpr const char* kClassWord = "VELMPolygon3D : ";
  using Polygon::Polygon;
};

class VELMPolygonWeight2D : public velm::detail::Polygon<VELMPolygonWeight2D, VELMWeightPoint2D> {
 public:
  static constexpr const char* kClassWord = "VELMPolygonWeight2D : ";
  using Polygon::Polygon;
};

class VELMPolygonWeight3D : public velm::detail::Polygon<VELMPolygonWeight3D, VELMWeightPoint3D> {
 public:
  static constexpr const char* kClassWord = "VELMPolygonWeight3D : ";
  using Polygon::Polygon;
};

/// These give a new polygon. Operands of different sizes are reported.
VELM_GEOMETRY_API VELMPolygonWeight3D operator+(const VELMPolygonWeight3D& a, const VELMPolygonWeight3D& b);
VELM_GEOMETRY_API VELMPolygonWeight3D operator-(const VELMPolygonWeight3D& a, const VELMPolygonWeight3D& b);
VELM_GEOMETRY_API VELMPolygonWeight3D operator*(double factor, const VELMPolygonWeight3D& polygon);
VELM_GEOMETRY_API VELMPolygonWeight3D operator*(const VELMPolygonWeight3D& polygon, double factor);
VELM_GEOMETRY_API VELMPolygonWeight3D operator/(const VELMPolygonWeight3D& polygon, double divisor);

namespace velm::detail {
template <int Dim>
using PolygonOf = ByDimension<Dim, VELMPolygon2D, VELMPolygon3D>;
template <int Dim>
using WeightPolygonOf = ByDimension<Dim, VELMPolygonWeight2D, VELMPolygonWeight3D>;
}  // namespace velm::detail
