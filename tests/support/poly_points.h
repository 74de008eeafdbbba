// The tests' ways to make and compare points of any dimension.
#pragma once

#include <velm/poly/glib_point.h>

#include <memory>

#include "support/support.h"

inline GLIB_Point pointOf(const std::vector<double>& coords) {
  return {static_cast<int>(coords.size()), coords.data()};
}

/// The value of a new object that an operation handed over.
template <class T>
T taken(T* object) {
  return *std::unique_ptr<T>(object);
}

/// The values of a new array that an operation handed over.
template <class T>
std::vector<T> taken(T* array, int count) {
  const std::unique_ptr<T[]> owner(array);
  return {array, array + count};
}

inline testing::AssertionResult SamePoint(const GLIB_Point& actual, const GLIB_Point& expected, double tol = 1e-12) {
  if (actual.GetDim() == expected.GetDim() && (actual - expected).Length() <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << textOf([&](auto& out) { out << actual << "is not\t" << expected; });
}
