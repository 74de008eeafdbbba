// Blocks of points as flat arrays of numbers, on their way in from callers and out to them.
#pragma once

#include <velm/spline/VELMPolygon.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace velm::detail {

/// The numbers in the `degree + 1` coefficients or Bezier points of one polynomial.
inline std::size_t lineSize(int degree, int dim) { return (degree + std::size_t{1}) * dim; }

/// The first three coordinates, filled up with zeros.
inline VELMPoint3D inSpace(std::span<const double> coords) {
  VELMPoint3D point;
  for (int c = 0; c < 3 && c < std::ssize(coords); ++c) point[c] = coords[c];
  return point;
}

/// A copy of a caller's array, whose length is the product of `extents`; zeros for a null one. A negative extent
/// stands for 0.
template <class T>
std::vector<T> copyOfBlock(const T* values, std::initializer_list<long long> extents) {
  std::size_t size = 1;
  for (const long long extent : extents) size *= std::max(extent, 0LL);
  return values ? std::vector<T>(values, values + size) : std::vector<T>(size);
}

/// A copy of `values` that the caller releases with delete[].
template <class T>
T* newArrayOf(const std::vector<T>& values) {
  T* array = new T[values.size()];
  std::copy(values.begin(), values.end(), array);
  return array;
}

/// Copies of the objects; null stays null.
template <class T>
std::vector<std::unique_ptr<T>> copyAll(const std::vector<std::unique_ptr<T>>& objects) {
  std::vector<std::unique_ptr<T>> copies;
  copies.reserve(objects.size());
  for (const auto& object : objects) copies.push_back(object ? std::make_unique<T>(*object) : nullptr);
  return copies;
}

/// Hands the objects over in a new array, or null when there are none. The caller releases each with delete and the
/// array with delete[].
template <class T>
T** releaseAll(std::vector<std::unique_ptr<T>> objects) {
  if (objects.empty()) return nullptr;
  T** array = new T*[objects.size()];
  std::ranges::transform(objects, array, [](std::unique_ptr<T>& object) { return object.release(); });
  return array;
}

/// Points that are given as one array for each coordinate.
struct CoordinateArrays {
  const double* arrays[4];

  /// The position of the last array that is given.
  int dim() const {
    int dim = 4;
    while (dim > 0 && !arrays[dim - 1]) --dim;
    return dim;
  }

  /// The first `count` points as one block. An array that is missing before a given one reads as zeros.
  std::vector<double> interleaved(std::ptrdiff_t count) const {
    std::vector<double> block;
    for (std::ptrdiff_t i = 0; i < count; ++i)
      for (int c = 0; c < dim(); ++c) block.push_back(arrays[c] ? arrays[c][i] : 0);
    return block;
  }
};

/// Coordinate c of the `count` points of a block; zeros for a coordinate that they lack.
inline std::vector<double> coordinateOf(const std::vector<double>& block, std::size_t count, int dim, int c) {
  std::vector<double> values(count);
  if (c >= 0 && c < dim)
    for (std::size_t i = 0; i < count; ++i) values[i] = block[i * dim + c];
  return values;
}

/// The `count` points of a block, cut short or filled up with zeros to Dim coordinates. Those of a rational block are
/// weighted already, and end with their weight.
template <int Dim>
WeightPolygonOf<Dim> polygonOfBlock(const double* coords, int count, int dim, bool rational) {
  const bool weighted = rational && dim > 0;
  WeightPolygonOf<Dim> points(count);
  for (auto& point : points) {
    for (int c = 0; c < std::min(dim - weighted, Dim); ++c) point[c] = coords[c];
    point.SetWeight(weighted ? coords[dim - 1] : 1);
    coords += dim;
  }
  return points;
}

}  // namespace velm::detail
