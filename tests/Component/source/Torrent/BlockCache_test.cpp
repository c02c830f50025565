#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Torrent/BlockCache.h"

namespace Component::Torrent::block_cache_test {

constexpr std::uint32_t kBlock = BlockCache::kBlockSize;

std::vector<std::uint8_t> Bytes(std::uint32_t length, std::uint8_t fill) {
  return std::vector<std::uint8_t>(length, fill);
}

bool Holds(const BlockCache& cache, const BlockRequest& request, std::uint8_t fill) {
  const std::uint8_t* data = cache.Lookup(request);
  if (data == nullptr) return false;
  for (std::uint32_t i = 0; i < request.length; ++i)
    if (data[i] != fill) return false;
  return true;
}

TEST(BlockCache, BelowOneBlockThereIsNoSlot) {
  BlockCache cache;
  cache.SetPieceLengthAndSize(4 * kBlock, kBlock - 1);
  EXPECT_EQ(cache.GetSlotCount(), 0u);
  EXPECT_EQ(cache.GetSize(), kBlock - 1);
  const auto bytes = Bytes(kBlock, 1);
  EXPECT_FALSE(cache.Insert({0, 0, kBlock}, bytes.data()));
  EXPECT_EQ(cache.Lookup({0, 0, kBlock}), nullptr);
}

TEST(BlockCache, KeysMustMatchInAllThreeFields) {
  BlockCache cache;
  cache.SetPieceLengthAndSize(4 * kBlock, 8 * kBlock);
  const auto bytes = Bytes(kBlock, 7);
  ASSERT_TRUE(cache.Insert({1, kBlock, kBlock}, bytes.data()));
  EXPECT_TRUE(Holds(cache, {1, kBlock, kBlock}, 7));
  struct Case {
    const char* name;
    BlockRequest request;
  };
  const Case misses[] = {
      {"other length", {1, kBlock, 100}},
      {"other offset", {1, 2 * kBlock, kBlock}},
      {"other piece", {2, kBlock, kBlock}},
      {"longer than a block", {1, kBlock, kBlock + 1}},
  };
  for (const auto& c : misses) EXPECT_EQ(cache.Lookup(c.request), nullptr) << c.name;
  const auto big = Bytes(kBlock + 1, 9);
  EXPECT_FALSE(cache.Insert({3, 0, kBlock + 1}, big.data()));
}

TEST(BlockCache, BlocksOneRingApartShareASlot) {
  BlockCache cache;
  cache.SetPieceLengthAndSize(kBlock, 4 * kBlock);
  const auto a = Bytes(kBlock, 1);
  const auto b = Bytes(kBlock, 2);
  ASSERT_TRUE(cache.Insert({3, 0, kBlock}, a.data()));
  ASSERT_TRUE(cache.Insert({7, 0, kBlock}, b.data()));
  EXPECT_EQ(cache.Lookup({3, 0, kBlock}), nullptr);
  EXPECT_TRUE(Holds(cache, {7, 0, kBlock}, 2));
  // A shorter block in a slot that held a longer one.
  const auto c = Bytes(100, 3);
  ASSERT_TRUE(cache.Insert({11, 0, 100}, c.data()));
  EXPECT_TRUE(Holds(cache, {11, 0, 100}, 3));
}

TEST(BlockCache, TheSlotIndexWrapsAt32Bits) {
  BlockCache cache;
  const std::uint32_t pieceLength = 1u << 20;
  cache.SetPieceLengthAndSize(pieceLength, 3 * kBlock);
  // Piece 4096 starts at byte 4 GiB: its position wraps to 0.
  EXPECT_EQ(cache.SlotOf({4096, 0, kBlock}), cache.SlotOf({0, 0, kBlock}));
  EXPECT_EQ(cache.SlotOf({4096, 5 * kBlock, kBlock}), 5u % 3u);
}

TEST(BlockCache, ResizingKeepsWhatStillMapsToItsSlot) {
  BlockCache cache;
  cache.SetPieceLengthAndSize(kBlock, 2 * kBlock);
  const auto a = Bytes(kBlock, 1);
  const auto b = Bytes(kBlock, 2);
  ASSERT_TRUE(cache.Insert({0, 0, kBlock}, a.data()));  // slot 0 of 2 and of 4
  ASSERT_TRUE(cache.Insert({3, 0, kBlock}, b.data()));  // slot 1 of 2, slot 3 of 4
  cache.SetSize(2 * kBlock);
  EXPECT_TRUE(Holds(cache, {0, 0, kBlock}, 1));
  EXPECT_TRUE(Holds(cache, {3, 0, kBlock}, 2));
  cache.SetSize(4 * kBlock);
  EXPECT_EQ(cache.GetSlotCount(), 4u);
  EXPECT_TRUE(Holds(cache, {0, 0, kBlock}, 1));
  EXPECT_EQ(cache.Lookup({3, 0, kBlock}), nullptr);
  cache.SetSize(0);
  EXPECT_EQ(cache.GetSlotCount(), 0u);
  EXPECT_EQ(cache.Lookup({0, 0, kBlock}), nullptr);
}

}  // namespace Component::Torrent::block_cache_test
