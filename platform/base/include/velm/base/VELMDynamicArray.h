#pragma once

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <utility>
#include <vector>

namespace velm::detail {

/// A copy that shares no storage with `value`: its Copy() where it has one.
template <class T>
T independentCopy(const T& value) {
  if constexpr (requires { T(value.Copy()); })
    return T(value.Copy());
  else
    return value;
}

}  // namespace velm::detail

/// A growable array whose copies SHARE their elements: a change through one, growth included, is seen through all.
/// Copy() makes storage of its own, and assignment rebinds an array without touching its former elements.
///
/// The share count is atomic; the elements are not locked. Indices are not tested.
template <class T>
class VELMDynamicArray {
 public:
  VELMDynamicArray() : m_block(new Block) {}
  /// `count` copies of `value`; none for a count below 1.
  explicit VELMDynamicArray(int count, const T& value = T())
      : VELMDynamicArray(std::vector<T>(std::max(count, 0), value)) {}
  VELMDynamicArray(std::initializer_list<T> elements) : VELMDynamicArray(std::vector<T>(elements)) {}
  explicit VELMDynamicArray(std::vector<T> elements) : m_block(new Block{std::move(elements)}) {}

  VELMDynamicArray(const VELMDynamicArray& other) noexcept : m_block(other.m_block) {
    m_block->shares.fetch_add(1, std::memory_order_relaxed);
  }
  VELMDynamicArray& operator=(VELMDynamicArray other) noexcept {
    std::swap(m_block, other.m_block);
    return *this;
  }
  ~VELMDynamicArray() {
    if (m_block->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(m_block);
  }

  /// An array that shares nothing with this one, down to the storage of its elements.
  [[nodiscard]] VELMDynamicArray Copy() const {
    VELMDynamicArray copy;
    copy.reserve(size());
    for (const T& element : *this) copy.add(velm::detail::independentCopy(element));
    return copy;
  }

  int size() const { return static_cast<int>(elements().size()); }
  bool empty() const { return elements().empty(); }
  T& operator[](int i) { return elements()[i]; }
  const T& operator[](int i) const { return elements()[i]; }
  T& back() { return elements().back(); }
  const T& back() const { return elements().back(); }
  T* begin() { return elements().data(); }
  const T* begin() const { return elements().data(); }
  T* end() { return begin() + elements().size(); }
  const T* end() const { return begin() + elements().size(); }

  void reserve(int count) { elements().reserve(std::max(count, 0)); }
  /// `value` may be one of the array's own elements, here and in insertAt().
  void add(const T& value) { elements().push_back(value); }
  void insertAt(int index, const T& value, int count = 1) {
    elements().insert(elements().begin() + index, std::max(count, 0), value);
  }
  /// Removes `count` elements from `index` on, or as many as there are.
  void removeAt(int index, int count = 1) {
    const auto first = elements().begin() + index;
    elements().erase(first, first + std::clamp(count, 0, size() - index));
  }
  bool RemoveLast(int count = 1) {
    removeAt(size() - std::clamp(count, 0, size()), count);
    return true;
  }
  void clear() { elements().clear(); }

 private:
  struct Block {
    std::vector<T> elements;
    std::atomic<int> shares = 1;
  };

  // Out of line, because compilers cannot follow the share count and warn of a use after this deletion.
  [[gnu::noinline]] static void destroy(Block* block) { delete block; }

  std::vector<T>& elements() { return m_block->elements; }
  const std::vector<T>& elements() const { return m_block->elements; }

  Block* m_block;
};
