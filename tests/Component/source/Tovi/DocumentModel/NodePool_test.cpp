#include "Component/source/Tovi/DocumentModel/NodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory_resource>
#include <vector>

namespace Tovi::DocumentModel::node_pool_test {

// An upstream that counts what it hands out and gets back.
class CountingResource final : public std::pmr::memory_resource {
 public:
  int allocated = 0;
  int deallocated = 0;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    ++allocated;
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override {
    ++deallocated;
    std::pmr::new_delete_resource()->deallocate(pointer, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

TEST(NodePoolTest, AFreedBlockIsHandedOutAgainBeforeTheUpstreamIsAsked) {
  CountingResource upstream;
  NodePool pool(&upstream);
  void* first = pool.allocate(48, 8);
  void* second = pool.allocate(48, 8);
  pool.deallocate(first, 48, 8);
  EXPECT_EQ(1u, pool.GetKeptCount());
  EXPECT_EQ(first, pool.allocate(48, 8));
  EXPECT_EQ(2, upstream.allocated);
  EXPECT_EQ(0u, pool.GetKeptCount());
  // Another size is not served from the kept blocks of this one.
  pool.deallocate(second, 48, 8);
  void* other = pool.allocate(64, 8);
  EXPECT_NE(second, other);
  EXPECT_EQ(3, upstream.allocated);
  pool.deallocate(other, 64, 8);
  pool.deallocate(first, 48, 8);
  EXPECT_EQ(0, upstream.deallocated);
}

TEST(NodePoolTest, SizesPastItsListsAndBlocksTooSmallGoStraightToTheUpstream) {
  CountingResource upstream;
  NodePool pool(&upstream);
  std::vector<void*> blocks;
  for (std::size_t bytes = 16; bytes <= 96; bytes += 16) {
    blocks.push_back(pool.allocate(bytes, 8));
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    pool.deallocate(blocks[i], 16 * (i + 1), 8);
  }
  EXPECT_EQ(4u, pool.GetKeptCount()) << "four sizes kept";
  EXPECT_EQ(2, upstream.deallocated) << "the fifth and sixth size given back at once";
  void* tiny = pool.allocate(1, 1);
  pool.deallocate(tiny, 1, 1);
  EXPECT_EQ(3, upstream.deallocated);
}

TEST(NodePoolTest, KeptBlocksGoBackWhenThePoolGoes) {
  CountingResource upstream;
  {
    NodePool pool(&upstream);
    std::pmr::list<int> values(&pool);
    for (int i = 0; i < 100; ++i) {
      values.push_back(i);
    }
    values.clear();
    for (int i = 0; i < 100; ++i) {
      values.push_back(i);
    }
    EXPECT_EQ(100, upstream.allocated) << "the second hundred reuses the first";
  }
  EXPECT_EQ(upstream.allocated, upstream.deallocated);
}

// Chunks: a growing container asks its upstream a few times, every block is
// its own, aligned and reused once given back, other sizes still go
// straight through, and every chunk goes back with the pool.
TEST(NodePoolTest, ChunkedBlocksAreDistinctAlignedReusedAndGoBackWithThePool) {
  CountingResource upstream;
  {
    NodePool pool(&upstream, 64);
    std::vector<std::byte*> blocks;
    for (int i = 0; i < 1000; ++i) {
      auto* const block = static_cast<std::byte*>(pool.allocate(48, 16));
      ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % 16) << i;
      // Writing the whole block must not reach another one.
      std::memset(block, i & 0xFF, 48);
      blocks.push_back(block);
    }
    // 2 + 4 + ... + 64 blocks, then chunks of 64.
    EXPECT_EQ(6 + (1000 - 126 + 63) / 64, upstream.allocated);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(static_cast<std::byte>(i & 0xFF), blocks[i][0]) << i;
      EXPECT_EQ(static_cast<std::byte>(i & 0xFF), blocks[i][47]) << i;
    }
    std::vector<std::byte*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end(),
                                               [](std::byte* a, std::byte* b) { return b - a < 48; }))
        << "blocks overlap";
    pool.deallocate(blocks[500], 48, 16);
    EXPECT_EQ(1u, pool.GetKeptCount());
    EXPECT_EQ(blocks[500], pool.allocate(48, 16)) << "a given-back block is handed out first";
    // A size that is no multiple of its alignment still gets aligned blocks.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(pool.allocate(20, 8)) % 8) << i;
    }
    const int before = upstream.allocated;
    void* tiny = pool.allocate(1, 1);
    EXPECT_EQ(before + 1, upstream.allocated) << "a block too small for the lists goes straight through";
    pool.deallocate(tiny, 1, 1);
    EXPECT_EQ(1, upstream.deallocated);
    std::pmr::list<int> values(&pool);
    for (int i = 0; i < 100; ++i) values.push_back(i);
  }
  EXPECT_EQ(upstream.allocated, upstream.deallocated) << "every chunk back";
}

}  // namespace Tovi::DocumentModel::node_pool_test
