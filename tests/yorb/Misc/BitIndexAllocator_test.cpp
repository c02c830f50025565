#include "yorb/Misc/BitIndexAllocator.h"

#include <gtest/gtest.h>

namespace Yorb::Misc {
namespace {

TEST(BitIndexAllocator, HandsOutEveryIndexThenTheCapacity) {
  BitIndexAllocator pool(33);
  EXPECT_EQ(pool.GetWordCount(), 2u);
  EXPECT_TRUE(pool.OwnsStorage());
  for (std::uint32_t i = 0; i < 33; ++i) ASSERT_EQ(pool.Allocate(), i);
  EXPECT_EQ(pool.GetUsed(), 33u);
  EXPECT_EQ(pool.Allocate(), 33u);  // full: the spare bits of the last word are never handed out
  pool.Free(5);
  EXPECT_EQ(pool.GetUsed(), 32u);
  EXPECT_EQ(pool.Allocate(), 5u);  // found by the second pass, below the hint
}

TEST(BitIndexAllocator, SearchesFromTheHintThenWrapsAround) {
  BitIndexAllocator pool(96);
  for (int i = 0; i < 40; ++i) pool.Allocate();  // hint now on word 1
  pool.Free(3);
  EXPECT_EQ(pool.Allocate(), 40u);  // word 1 still has room: taken before index 3
  pool.Free(35);
  EXPECT_EQ(pool.Allocate(), 35u);
}

TEST(BitIndexAllocator, TryMarkAndRange) {
  BitIndexAllocator pool(10);
  EXPECT_TRUE(pool.TryMark(4));
  EXPECT_FALSE(pool.TryMark(4));
  EXPECT_EQ(pool.GetUsed(), 1u);
  EXPECT_FALSE(pool.TryMark(10));  // outside the range
  pool.Free(10);                   // ignored
  EXPECT_EQ(pool.GetUsed(), 1u);
  EXPECT_EQ(pool.Allocate(), 0u);
  EXPECT_EQ(pool.Allocate(), 1u);
}

TEST(BitIndexAllocator, FindNthUsed) {
  BitIndexAllocator pool(100);
  EXPECT_EQ(pool.FindNthUsed(0), 100u);
  for (std::uint32_t index : {3u, 31u, 32u, 70u}) pool.TryMark(index);
  const std::uint32_t expected[] = {3, 31, 32, 70, 100, 100};
  for (std::uint32_t n = 0; n < 6; ++n) EXPECT_EQ(pool.FindNthUsed(n), expected[n]) << "n = " << n;
}

TEST(BitIndexAllocator, CallerStorageIsClearedAndNotOwned) {
  std::uint32_t storage[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  {
    BitIndexAllocator pool(40, storage);
    EXPECT_FALSE(pool.OwnsStorage());
    EXPECT_EQ(pool.Allocate(), 0u);
  }
  EXPECT_EQ(storage[0], 1u);
  EXPECT_EQ(storage[1], 0u);
}

TEST(BitIndexAllocator, CopiesOwnTheirBitmap) {
  std::uint32_t storage[1] = {};
  BitIndexAllocator pool(20, storage);
  pool.TryMark(7);
  BitIndexAllocator copy(pool);
  EXPECT_TRUE(copy.OwnsStorage());
  EXPECT_TRUE(copy.IsUsed(7));
  copy.TryMark(8);
  EXPECT_FALSE(pool.IsUsed(8));

  BitIndexAllocator assigned(5);
  assigned = copy;
  EXPECT_EQ(assigned.GetCapacity(), 20u);
  EXPECT_EQ(assigned.GetUsed(), 2u);
  // Self-assignment (through a reference, as it happens in practice) changes nothing.
  const BitIndexAllocator& self = assigned;
  assigned = self;
  EXPECT_TRUE(assigned.IsUsed(8));
}

TEST(BitIndexAllocator, CombinesBitmapsWithoutTouchingTheCount) {
  BitIndexAllocator a(64), b(64);
  a.TryMark(1);
  a.TryMark(40);
  b.TryMark(40);
  b.TryMark(63);
  BitIndexAllocator orred(a), anded(a), xored(a);
  orred.Or(b);
  anded.And(b);
  xored.Xor(b);
  EXPECT_TRUE(orred.IsUsed(1) && orred.IsUsed(40) && orred.IsUsed(63));
  EXPECT_TRUE(!anded.IsUsed(1) && anded.IsUsed(40) && !anded.IsUsed(63));
  EXPECT_TRUE(xored.IsUsed(1) && !xored.IsUsed(40) && xored.IsUsed(63));
  EXPECT_EQ(orred.GetUsed(), 2u);

  // A smaller partner covers only its own words; the rest counts as clear.
  BitIndexAllocator small(10);
  small.TryMark(1);
  BitIndexAllocator big(a);
  big.And(small);
  EXPECT_TRUE(big.IsUsed(1));
  EXPECT_FALSE(big.IsUsed(40));
}

TEST(BitIndexAllocator, Grow) {
  BitIndexAllocator pool(32);
  for (int i = 0; i < 32; ++i) pool.Allocate();
  EXPECT_FALSE(pool.Grow(16));
  EXPECT_EQ(pool.GetCapacity(), 32u);
  EXPECT_EQ(pool.Allocate(), 32u);  // still full

  ASSERT_TRUE(pool.Grow(64));
  EXPECT_EQ(pool.GetCapacity(), 64u);
  EXPECT_EQ(pool.GetWordCount(), 3u);
  EXPECT_TRUE(pool.IsUsed(31));
  EXPECT_EQ(pool.Allocate(), 32u);
  for (int i = 33; i < 64; ++i) pool.Allocate();
  EXPECT_EQ(pool.Allocate(), 64u);
}

}  // namespace
}  // namespace Yorb::Misc
