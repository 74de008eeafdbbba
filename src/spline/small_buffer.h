/*
 * Picks once, in the constructor, between an array inside the object and a heap block, and reaches
 * either through one pointer; the count is not kept, so callers must bound their own indices.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace velm::detail {

/// Uninitialised work space that stays on the stack up to `Inline` elements.
template <class T, std::size_t Inline>
class SmallBuffer {
  static_assert(std::is_trivial_v<T>);

 public:
  explicit SmallBuffer(std::size_t count) {
    if (count > Inline) [[unlikely]] {
      m_heap = std::make_unique<T[]>(count);
      m_data = m_heap.get();
    }
  }
  // Declaring these also rules out implicit moves, after which m_data could still point into the
  // source's m_inline.
  SmallBuffer(const SmallBuffer&) = delete;
  SmallBuffer& operator=(const SmallBuffer&) = delete;

  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](std::ptrdiff_t i) { return m_data[i]; }
  const T& operator[](std::ptrdiff_t i) const { return m_data[i]; }

 private:
  T m_inline[Inline];
  std::unique_ptr<T[]> m_heap;
  T* m_data = m_inline;
};

}  // namespace velm::detail
