/*
 * Exercises the dynamic array, the hash map and the reference-counted handle, mainly for who
 * shares storage and when elements die. Array copies see one another's changes until Copy()
 * separates them, whereas a copied map keeps its own entries. The map is checked against fixed
 * hash values and slot counts, then against std::map over a pseudo-random sequence. Lifetimes are
 * observed from outside, through a shared_ptr that the stored objects hold.
 */
#include <velm/base/VELMHashMap.h>
#include <velm/curve/VELMHandle.h>

#include <map>
#include <memory>
#include <random>

#include "support/support.h"

namespace {

TEST(DynamicArray, CopiesShareGrowthAndCopyDoesNot) {
  VELMDynamicArray<VELMDynamicArray<int>> source;
  const auto shared = source;
  for (int i = 0; i < 100; ++i) source.add({i});
  // Copy() reaches into the nested arrays too, so own[99] keeps 99 when source[99] is overwritten.
  // The later source = own rebinds source without writing to the storage that shared still uses.
  const auto own = source.Copy();
  source[99][0] = -1;
  EXPECT_EQ(shared[99][0], -1);
  EXPECT_EQ(own[99][0], 99);
  source = own;
  EXPECT_EQ(shared[99][0], -1);
}

TEST(DynamicArray, DestroysEachElementOnceWithItsLastShare) {
  const auto witness = std::make_shared<int>();
  auto array = std::make_unique<VELMDynamicArray<std::shared_ptr<int>>>(3, witness);
  auto shared = *array;
  // The inserted value lies in the array that is growing, so it must survive the move. 3 + 4 gives
  // 7 elements, removal from index 5 stops at the end and leaves 5, and RemoveLast(1) leaves 4;
  // the witness itself makes the count 5.
  array->insertAt(0, array->back(), 4);
  array->removeAt(5, 9);
  EXPECT_TRUE(array->RemoveLast(0) && array->RemoveLast(1));
  array.reset();
  EXPECT_EQ(witness.use_count(), 5);
  shared = VELMDynamicArray<std::shared_ptr<int>>(-3, witness);
  EXPECT_EQ(witness.use_count(), 1);
}

TEST(HashMap, HashesWithWrappingSumsAndSignFillingShifts) {
  const VELMHashMap<std::uint64_t, int> map;
  // The last two keys differ in their high half alone and must hash alike. Their bit 31 is set,
  // which is where a sign-filling shift differs from a zero-filling one.
  const std::pair<std::uint64_t, std::uint32_t> cases[] = {
      {0x1, 0x23744b91}, {0x7fffffff, 0x7fa720b6}, {0x80001234, 0x1af807b1}, {0x580001234, 0x1af807b1}};
  for (const auto& [key, hash] : cases) EXPECT_EQ(map.Hash(&key), hash) << key;

  // The kernel plug-ins' keys: a unit with a kernel type, and an object's address.
  const VELMHashMap<std::pair<int, int>, int> pairs;
  const std::pair<std::pair<int, int>, std::uint32_t> pairCases[] = {{{3, 2}, 0x6e855b18}, {{-1, 3}, 0x07f1124c}};
  for (const auto& [key, hash] : pairCases) EXPECT_EQ(pairs.Hash(&key), hash) << key.first << " " << key.second;
  const VELMHashMap<const void*, int> pointers;
  const std::pair<std::uint64_t, std::uint32_t> pointerCases[] = {{0x00007f1234567890, 0x2b0484cd},
                                                                  {0xffff800000000010, 0x53ebdb1c}};
  for (const auto& [address, hash] : pointerCases) {
    const void* key = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address));
    EXPECT_EQ(pointers.Hash(&key), hash) << address;
  }
}

TEST(HashMap, DoublesAtTheThirteenthEntryAndClearsTo17Slots) {
  VELMHashMap<int, int> map(12);
  for (int key = 0; key < 12; ++key) map.Add(key, key);
  EXPECT_EQ(map.capacity(), 17);
  map.Add(12, 12);
  const auto copy = map;
  map.Clear();
  EXPECT_EQ(copy.capacity(), 34);
  EXPECT_EQ(*copy.Find(12), 12);
  EXPECT_EQ(map.capacity(), 17);
  EXPECT_EQ(map.Find(12), nullptr);
}

TEST(HashMap, AgreesWithAnOrderedMapUnderCollisions) {
  // Keys that differ only in their high half share a home slot.
  const auto keyOf = [](unsigned n) { return (std::uint64_t{n % 5} << 32) + n / 5; };
  VELMHashMap<std::uint64_t, int> map(0);
  std::map<std::uint64_t, int> model;
  std::mt19937 random(1);
  for (int step = 0; step < 3000; ++step) {
    // 40 values of n give 8 low halves with 5 high halves each, so up to five keys compete for a
    // home slot; n = 13 gives high 3, low 2.
    const std::uint64_t key = keyOf(random() % 40);
    if (random() % 2)
      ASSERT_EQ(map.Add(key, step), model.emplace(key, step).second);
    else
      ASSERT_EQ(map.Remove(&key), model.erase(key) == 1);
    ASSERT_EQ(map.count(), static_cast<int>(model.size()));
    for (const auto& [held, value] : model) ASSERT_TRUE(map.Find(held) && *map.Find(held) == value);
  }
}

struct Counted : VELMReferenceCount {
  std::shared_ptr<int> witness;
};

TEST(Handle, ObjectDiesWithItsLastHandle) {
  VELMHandle<Counted> first(new Counted);
  const std::weak_ptr<int> life = first->witness = std::make_shared<int>();
  VELMHandle<Counted> second = first;
  EXPECT_TRUE(first == second && first == second.get());
  first = nullptr;
  const auto& itself = second;
  // One handle is left here, so an assignment that released before it acquired would destroy the
  // object.
  second = itself;
  EXPECT_FALSE(first.IsValid() || life.expired());
  second = first;
  EXPECT_TRUE(second == nullptr && life.expired());
}

}  // namespace
