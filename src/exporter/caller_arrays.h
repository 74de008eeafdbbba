// The numbers that queries write, and the arrays that they hand over.
#pragma once

#include <velm/base/VELMMemoryManager.h>
#include <velm/base/gk_def.h>
#include <velm/framework/VELMGeometryTypes.h>
#include <velm/spline/VELMPolygon.h>
#include <velm/spline/gk_partition.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace velm::detail {

inline void write(const VELMPoint& point, double* target) {
  for (int i = 0; i < point.GetDimension(); ++i) target[i] = point[i];
}

inline void write(const Gk_Domain& domain, double* target) {
  target[0] = domain.low();
  target[1] = domain.high();
}

/// Whether a normalised vector is one that a translator can use: finite, and not the zero that Normalize() gives for
/// a vector without a direction.
template <class Point>
bool isDirection(const Point& normalised) {
  return normalised.IsFinite() && normalised.LengthSquared() > 0.5;
}

/// Whether two vectors span a plane: they have directions, and the sine of the angle between them exceeds
/// `Gk_Def::FuzzReal`, which the rounding of parallel ones does not reach, whatever their size.
inline bool spanPlane(const VELMPoint3D& a, const VELMPoint3D& b) {
  const VELMPoint3D x = a.Normalize(), y = b.Normalize();
  return isDirection(x) && isDirection(y) && x.VectorProduct(y).Length() > Gk_Def::FuzzReal;
}

/// Whether two axes are those of a circle or a sphere: of one finite, non-zero length, and at right angles, to within
/// `Gk_Def::FuzzPos` of their size, which leaves room for axes that a file gave to a few digits.
template <class Point>
bool isRoundPair(const Point& a, const Point& b) {
  const double length = a.Length();
  return a.IsFinite() && b.IsFinite() && length > 0 && std::abs(b.Length() - length) <= Gk_Def::FuzzPos * length &&
         std::abs(a * b) <= Gk_Def::FuzzPos * length * length;
}

template <int Dim>
bool isFinite(const WeightPolygonOf<Dim>& polygon) {
  return std::ranges::all_of(polygon, [](const WeightPointOf<Dim>& point) { return point.IsFinite(); });
}

inline VELMParamClosureType closureOf(bool periodic) {
  return periodic ? VELMParamClosureType::Periodic : VELMParamClosureType::Unknown;
}

struct Deallocator {
  void operator()(void* block) const { VELMMemoryManager::Deallocate(block); }
};

/// An array on its way to the caller. A query makes all its arrays before it releases any, so a failure leaks nothing.
template <class T>
using CallerArray = std::unique_ptr<T[], Deallocator>;

/// All zero.
template <class T>
CallerArray<T> makeCallerArray(std::size_t count) {
  T* elements = static_cast<T*>(VELMMemoryManager::Allocate(count * sizeof(T)));
  std::uninitialized_value_construct_n(elements, count);
  return CallerArray<T>(elements);
}

template <class... T>
void deleteCallerArrays(T*&... arrays) {
  (VELMMemoryManager::Deallocate(std::exchange(arrays, nullptr)), ...);
}

class KnotArrays {
 public:
  explicit KnotArrays(const Gk_Partition& knots)
      : m_count(knots.n_brk()),
        m_values(makeCallerArray<double>(m_count)),
        m_multiplicities(makeCallerArray<int>(m_count)) {
    for (int i = 0; i < m_count; ++i) {
      m_values[i] = knots.brk(i);
      m_multiplicities[i] = knots.mltp(i);
    }
  }

  void release(int& count, double*& values, int*& multiplicities) {
    count = m_count;
    values = m_values.release();
    multiplicities = m_multiplicities.release();
  }

 private:
  int m_count;
  CallerArray<double> m_values;
  CallerArray<int> m_multiplicities;
};

/// Cartesian coordinates and, if asked for, weights.
template <int Dim>
class ControlArrays {
 public:
  ControlArrays(std::size_t count, bool rational)
      : m_coords(makeCallerArray<double>(Dim * count)),
        m_weights(rational ? makeCallerArray<double>(count) : nullptr) {}

  void append(const WeightPolygonOf<Dim>& polygon) {
    for (const WeightPointOf<Dim>& point : polygon) {
      write(point.GetCoords(), &m_coords[Dim * m_filled]);
      if (m_weights) m_weights[m_filled] = point.GetWeight();
      ++m_filled;
    }
  }

  void release(double*& coords, double*& weights) {
    coords = m_coords.release();
    weights = m_weights.release();
  }

 private:
  CallerArray<double> m_coords;
  CallerArray<double> m_weights;
  std::size_t m_filled = 0;
};

}  // namespace velm::detail
