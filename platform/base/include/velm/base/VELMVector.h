#pragma once

#include <initializer_list>
#include <vector>

/// A vector of any number of components. Copies are deep, and comparison is exact.
class VELMVector {
 public:
  VELMVector() = default;
  VELMVector(std::initializer_list<double> components) : m_components(components) {}

  int size() const { return static_cast<int>(m_components.size()); }
  double operator[](int i) const { return m_components[i]; }
  bool operator==(const VELMVector& other) const = default;

 private:
  std::vector<double> m_components;
};
