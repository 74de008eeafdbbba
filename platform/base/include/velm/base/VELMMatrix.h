/*
 * Keeps a grid of elements in one vector, where a single formula both sizes the storage and finds
 * an element in it.
 */
#pragma once

#include <velm/base/VELMPoint.h>

#include <algorithm>
#include <cstddef>
#include <vector>

/// A dense matrix, stored row by row. Copies are deep; indices are not tested.
template <class T>
class VELMMatrix {
 public:
  VELMMatrix() = default;
  /// A negative count stands for 0.
  VELMMatrix(int rows, int columns, const T& fill = T())
      : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)), m_elements(index(m_rows, 0), fill) {}

  int rows() const { return m_rows; }
  int columns() const { return m_columns; }
  T& elem(int row, int column) { return m_elements[index(row, column)]; }
  const T& elem(int row, int column) const { return m_elements[index(row, column)]; }

  [[nodiscard]] VELMMatrix transpose() const {
    // The counts swap, so a 2 by 3 matrix gives a 3 by 2 one.
    VELMMatrix transposed(m_columns, m_rows);
    for (int i = 0; i < m_rows; ++i)
      for (int j = 0; j < m_columns; ++j) transposed.elem(j, i) = elem(i, j);
    return transposed;
  }

 private:
  // Widening the row first keeps a large product from overflowing int. With 3 columns, row 1 and
  // column 2 give 1 * 3 + 2 = 5.
  std::size_t index(int row, int column) const { return static_cast<std::size_t>(row) * m_columns + column; }

  // Both counts must stay declared before m_elements, since the constructor computes its size from
  // them.
  int m_rows = 0;
  int m_columns = 0;
  std::vector<T> m_elements;
};

using VELMMatrixOfdouble = VELMMatrix<double>;
using VELMMatrixOfVELMPoint3D = VELMMatrix<VELMPoint3D>;
using VELMMatrixOfVELMWeightPoint3D = VELMMatrix<VELMWeightPoint3D>;
