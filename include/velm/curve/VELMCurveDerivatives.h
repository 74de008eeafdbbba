#pragma once

#include <velm/base/VELMDynamicArray.h>
#include <velm/base/VELMPoint.h>
#include <velm/base/gk_linmap.h>
#include <velm/export.h>

#include <array>
#include <vector>

class VELMCurveDerivatives2D;
class VELMCurveDerivatives3D;

namespace velm::detail {

template <int Dim>
using CurveDerivativesOf = ByDimension<Dim, VELMCurveDerivatives2D, VELMCurveDerivatives3D>;

/// A curve point (entry 0) followed by its derivatives. The caller's size tells the curve how many are wanted.
///
/// Copies are deep. A record of up to six entries allocates nothing. Reading does not test the index.
template <int Dim>
class VELM_GEOMETRY_API CurveDerivatives {
 public:
  using Point = PointOf<Dim>;

  /// n zero entries; none for n below 1.
  explicit CurveDerivatives(int n = 0) : m_fewCount(n > 0 && n <= kFew ? n : 0), m_many(n > kFew ? n : 0) {}
  CurveDerivatives(const Point& location, const Point& firstDerivative)
      : m_few{location, firstDerivative}, m_fewCount(2) {}
  explicit CurveDerivatives(const VELMDynamicArray<Point>& entries);

  int size() const { return m_many.empty() ? m_fewCount : static_cast<int>(m_many.size()); }
  const Point& operator[](int k) const { return m_many.empty() ? m_few[k] : m_many[k]; }
  const Point& derivative(int k) const { return (*this)[k]; }
  const Point& location() const { return (*this)[0]; }

  /// An index outside the record is ignored, except that an empty 3D record takes the point as its only entry.
  void setDerivative(int k, const Point& point) {
    if (k >= 0 && k < size()) {
      entry(k) = point;
    } else if (Dim == 3 && size() == 0) {
      m_few[m_fewCount++] = point;
    }
  }

  /// Sets the point and, where the record has room, the first derivative and zeros after it. The common record of two
  /// entries takes one test of its size.
  void setPointAndTangent(const Point& point, const Point& tangent) {
    // A record with few entries has none in m_many.
    if (m_fewCount == 2) {
      m_few[0] = point;
      m_few[1] = tangent;
      return;
    }
    setDerivative(0, point);
    const int count = size();
    if (count > 1) entry(1) = tangent;
    for (int k = 2; k < count; ++k) entry(k) = Point();
  }
  /// Turns derivatives by u into derivatives by t = map(u).
  void apply(const Gk_LinMap& map);
  /// Fills the first entries from the homogeneous point and derivatives of a rational curve. More of them than the
  /// record holds are reported and left out.
  void extractDeriv(const VELMDynamicArray<WeightPointOf<Dim>>& homogeneous);
  void dump(VELMStreamFormatter& out) const;

 private:
  static constexpr int kFew = 6;

  Point& entry(int k) { return m_many.empty() ? m_few[k] : m_many[k]; }

  // The entries are all in one of the two.
  std::array<Point, kFew> m_few;
  int m_fewCount;
  std::vector<Point> m_many;
};

}  // namespace velm::detail

class VELMCurveDerivatives2D : public velm::detail::CurveDerivatives<2> {
 public:
  using CurveDerivatives::CurveDerivatives;
};

class VELMCurveDerivatives3D : public velm::detail::CurveDerivatives<3> {
 public:
  using CurveDerivatives::CurveDerivatives;
};
