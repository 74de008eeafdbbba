/*
 * Grows bounds point by point and keeps emptiness in a flag, since corners at the origin may also
 * belong to a real box.
 */
#pragma once

#include <velm/base/VELMPoint.h>
#include <velm/base/VELMResult.h>

#include <algorithm>

/// An axis-parallel box; empty by default, when both corners read as the origin.
template <int Dim>
class VELMBox {
 public:
  using Point = velm::detail::PointOf<Dim>;

  virtual VELMResult Clear() {
    *this = VELMBox();
    return VELMResult::Ok;
  }
  virtual ~VELMBox() = default;

  bool isEmpty() const { return m_empty; }
  const Point& low() const { return m_low; }
  const Point& high() const { return m_high; }

  void ExtendTo(const Point& point) {
    for (int i = 0; i < Dim; ++i) {
      // A first point replaces the origin: 3, then 5, gives [3, 5], not [0, 5].
      m_low[i] = m_empty ? point[i] : std::min(m_low[i], point[i]);
      m_high[i] = m_empty ? point[i] : std::max(m_high[i], point[i]);
    }
    // Must follow the loop, or a first point's later coordinates would be merged with the origin.
    m_empty = false;
  }

 private:
  Point m_low;
  Point m_high;
  bool m_empty = true;
};

using VELMBox2D = VELMBox<2>;
using VELMBox3D = VELMBox<3>;
