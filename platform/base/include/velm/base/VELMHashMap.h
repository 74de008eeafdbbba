#pragma once

#include <velm/base/VELMDynamicArray.h>

#include <concepts>
#include <cstdint>
#include <utility>

namespace velm::detail {

// Wang's 32-bit integer hash. Sums wrap and right shifts fill with the sign, so a key has the same slot everywhere.
constexpr std::uint32_t wangMix(std::uint32_t x, std::uint32_t high) {
  const auto shifted = [](std::uint32_t value, int bits) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> bits);
  };
  x += ~(high << 15);
  x ^= shifted(x, 10);
  x *= 9;
  x ^= shifted(x, 6);
  x += ~(x << 11);
  return x ^ shifted(x, 16);
}

/// Only the low 32 bits of an integer count.
template <std::integral Key>
constexpr std::uint32_t defaultHash(Key key) {
  return wangMix(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key));
}

constexpr std::uint32_t defaultHash(const std::pair<int, int>& key) {
  return defaultHash(10 * static_cast<std::uint32_t>(key.first) + static_cast<std::uint32_t>(key.second));
}

inline std::uint32_t defaultHash(const void* key) {
  const std::uint64_t address = reinterpret_cast<std::uintptr_t>(key);
  return wangMix(defaultHash(address), defaultHash(address >> 32));
}

}  // namespace velm::detail

/// A hash table with linear probing, keyed by an integer, a pair of ints or a pointer. It doubles beyond three
/// quarters full. Copies are deep, and there is no lock.
template <class Key, class Value>
class VELMHashMap {
 public:
  using HashFunction = std::uint32_t (*)(const Key*);
  using EqualFunction = bool (*)(const Key* searched, const Key* stored);
  using Flags = VELMDynamicArray<unsigned char>;

  /// Room for `count` entries. Null functions stand for the key type's own hash and equality.
  explicit VELMHashMap(int count = kDefaultCount, HashFunction hash = nullptr, EqualFunction equal = nullptr)
      : m_keys(capacityFor(count)),
        m_values(freeValues(capacity())),
        m_used(capacity()),
        m_hash(hash),
        m_equal(equal) {}
  VELMHashMap(const VELMHashMap& other) { *this = other; }
  VELMHashMap& operator=(const VELMHashMap& other) {
    if (this == &other) return *this;
    m_keys = other.m_keys.Copy();
    m_values = other.m_values.Copy();
    m_used = other.m_used.Copy();
    m_hash = other.m_hash;
    m_equal = other.m_equal;
    m_count = other.m_count;
    return *this;
  }

  int count() const { return m_count; }
  int capacity() const { return m_keys.size(); }

  std::uint32_t Hash(const Key* key) const { return m_hash ? m_hash(key) : velm::detail::defaultHash(*key); }

  /// The key's slot, or -1.
  int FindIndex(const Key* key) const {
    const int slot = probe(m_keys, m_used, key);
    return slot >= 0 && m_used[slot] ? slot : -1;
  }

  /// The key's value, or null. Valid until the map next changes.
  const Value* Find(const Key& key) const {
    const int slot = FindIndex(&key);
    return slot < 0 ? nullptr : &m_values[slot];
  }

  /// Places an entry into the given slots; false when the key is there already or no slot is free.
  bool AddEntry(VELMDynamicArray<Key>& keys, VELMDynamicArray<Value>& values, Flags& used, const Key* key,
                const Value* value) const {
    const int slot = probe(keys, used, key);
    if (slot < 0 || used[slot]) return false;
    keys[slot] = *key;
    values[slot] = *value;
    used[slot] = true;
    return true;
  }

  /// False when the key is there already; its value then stays.
  bool Add(Key key, Value value) {
    if (static_cast<float>(m_count + 1) > static_cast<float>(capacity()) * kLoadLimit) Rehash(2 * capacity());
    const bool added = AddEntry(m_keys, m_values, m_used, &key, &value);
    m_count += added;
    return added;
  }

  /// Rebuilds the table with `slots` slots, or with one for each entry if that is more.
  void Rehash(int slots) {
    VELMDynamicArray<Key> keys(std::max(slots, m_count));
    VELMDynamicArray<Value> values = freeValues(keys.size());
    Flags used(keys.size());
    for (int slot = 0; slot < capacity(); ++slot)
      if (m_used[slot]) AddEntry(keys, values, used, &m_keys[slot], &m_values[slot]);
    m_keys = keys;
    m_values = values;
    m_used = used;
  }

  /// False when the key was not there.
  bool Remove(const Key* key) {
    int gap = FindIndex(key);
    if (gap < 0) return false;
    m_used[gap] = false;
    // A later entry of the cluster moves into the gap if its probe passes there, so that no probe is cut short.
    for (int slot = next(gap, capacity()); m_used[slot]; slot = next(slot, capacity())) {
      if (!AddEntry(m_keys, m_values, m_used, &m_keys[slot], &m_values[slot])) continue;
      gap = slot;
      m_used[gap] = false;
    }
    m_keys[gap] = Key();
    m_values[gap] = Value();
    --m_count;
    return true;
  }

  /// Back to 17 free slots.
  void Clear() { *this = VELMHashMap(kDefaultCount, m_hash, m_equal); }

 private:
  static constexpr int kDefaultCount = 12;
  static constexpr float kLoadLimit = 0.75F;

  static int capacityFor(int count) { return 1 - static_cast<int>(count * (-4.0 / 3)); }
  static int next(int slot, int slots) { return slot + 1 < slots ? slot + 1 : 0; }
  static VELMDynamicArray<Value> freeValues(int slots) { return VELMDynamicArray<Value>(std::vector<Value>(slots)); }

  // The first slot from the key's home on that is free or holds the key; -1 when there is none.
  int probe(const VELMDynamicArray<Key>& keys, const Flags& used, const Key* key) const {
    const int slots = keys.size();
    if (slots == 0) return -1;
    int slot = static_cast<int>(Hash(key) % static_cast<std::uint32_t>(slots));
    for (int tried = 0; tried < slots; ++tried, slot = next(slot, slots))
      if (!used[slot] || (m_equal ? m_equal(key, &keys[slot]) : *key == keys[slot])) return slot;
    return -1;
  }

  VELMDynamicArray<Key> m_keys;
  VELMDynamicArray<Value> m_values;
  Flags m_used;
  HashFunction m_hash = nullptr;
  EqualFunction m_equal = nullptr;
  int m_count = 0;
};
