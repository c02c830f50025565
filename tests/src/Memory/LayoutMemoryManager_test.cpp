#include "src/Memory/LayoutMemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "src/Memory/FixedMemory.h"
#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Lay::Parvel;
using YORB::Ulka::Engine::Memory::MemoryBlockIterator;
using YORB::Ulka::Engine::Memory::MemorySpace;
using YORB::Ulka::Engine::Memory::SpaceKind;

// Blocks the backing space holds: the manager's bookkeeping, pages and chunks.
std::size_t LiveBlocks(MemorySpace* space) {
  MemoryBlockIterator it(space);
  std::size_t count = 0;
  for (bool ok = it.First(); ok; ok = it.Next()) ++count;
  return count;
}

class LayoutManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    space_ = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    ASSERT_TRUE(manager_.SetSpace(space_, true));
  }
  void TearDown() override {
    manager_.SetSpace(nullptr, false);  // destroys the owned space
  }

  LayoutMemoryStatistics Stats() {
    LayoutMemoryStatistics stats;
    manager_.Statistics(&stats);
    return stats;
  }

  LayoutMemoryManager manager_;
  MemorySpace* space_ = nullptr;
};

TEST(LayoutMemoryTables, ClassesPagesAndTags) {
  const struct {
    std::size_t request;
    int classSize;  // 0: from the backing space
  } cases[] = {{0, 16}, {1, 24}, {8, 24}, {9, 32}, {20, 36}, {240, 256}, {241, 0}};
  for (const auto& c : cases) {
    const int index = LayoutMemoryManager::ClassFor(c.request + LayoutMemoryManager::kHeaderSize);
    if (c.classSize == 0) {
      EXPECT_EQ(index, -1) << c.request;
    } else {
      ASSERT_GE(index, 0) << c.request;
      EXPECT_EQ(static_cast<int>(LayoutMemoryManager::kClassSizes[index]), c.classSize) << c.request;
    }
  }
  EXPECT_EQ(LayoutMemoryManager::ElementsPerPage(21), 15u);  // class 256
  for (int i = 0; i < LayoutMemoryManager::kClassCount; ++i) {
    const std::size_t count = LayoutMemoryManager::ElementsPerPage(i);
    EXPECT_LE(count * (LayoutMemoryManager::StrideOf(i) + 2), 4096u) << i;
    EXPECT_GT((count + 1) * (LayoutMemoryManager::StrideOf(i) + 2), 4096u) << i;
    EXPECT_EQ(LayoutMemoryManager::StrideOf(i) % 16, 0u);
  }
  EXPECT_EQ(LayoutMemoryManager::TagIndex("- Not Categorized -"), 0);
  EXPECT_EQ(LayoutMemoryManager::TagIndex("Ulka.Engine.Lay.Layout.World"), 14);
  EXPECT_EQ(LayoutMemoryManager::TagIndex("Ulka.Engine.Lay.Layout.etc"), 25);
  EXPECT_EQ(LayoutMemoryManager::TagIndex("Ulka.Engine.Lay.Factory.etc"), 28);
  EXPECT_EQ(LayoutMemoryManager::TagIndex("Ulka.Engine.Lay.Extrn.Dw"), 35);
  EXPECT_EQ(LayoutMemoryManager::TagIndex("Ulka.Engine.Lay.Resrc.LayTool"), 47);
  EXPECT_EQ(LayoutMemoryManager::TagIndex(nullptr), 48);
  EXPECT_EQ(LayoutMemoryManager::TagIndex("Ulka.Engine.Lay.Unknown"), 49);
  EXPECT_STREQ(LayoutMemoryManager::TagName(48), "(Null)");
  EXPECT_STREQ(LayoutMemoryManager::TagName(49), "(Unavailable Type)");
}

TEST(FixedMemoryTest, HandsOutInOrderAndReusesTheLastGivenBack) {
  alignas(16) unsigned char memory[4 * 32];
  std::uint16_t indices[4];
  Common::FixedMemory pool;
  pool.Format(memory, indices, 4, 32);
  EXPECT_EQ(pool.Take(), memory);
  EXPECT_EQ(pool.Take(), memory + 32);
  void* third = pool.Take();
  EXPECT_EQ(third, memory + 64);
  EXPECT_TRUE(pool.Give(memory + 32));
  EXPECT_EQ(pool.Take(), memory + 32);
  EXPECT_EQ(pool.Take(), memory + 96);
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_EQ(pool.PeakInUse(), 4);
  EXPECT_FALSE(pool.Give(memory + 5));       // not an element start
  EXPECT_FALSE(pool.Give(memory + 4 * 32));  // outside
  EXPECT_EQ(pool.TakenCount(), 5u);
  EXPECT_EQ(pool.GivenCount(), 1u);
}

TEST_F(LayoutManagerFixture, WithoutASpaceNothingIsServed) {
  LayoutMemoryManager idle;
  EXPECT_EQ(idle.Allocate(10, "Ulka.Engine.Lay.API"), nullptr);
  idle.Free(nullptr);
  idle.Trim();
}

TEST_F(LayoutManagerFixture, BlocksAreAlignedDisjointAndCarryTheirHeader) {
  std::mt19937 random(7);
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t size = random() % 300;
    auto* block = static_cast<unsigned char*>(manager_.Allocate(size, "Ulka.Engine.Lay.Common.STL"));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    std::memset(block, i & 0xFF, size);
    blocks.push_back({block, size});
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t b = 0; b < blocks[i].second; ++b) ASSERT_EQ(blocks[i].first[b], i & 0xFF);
    std::uint32_t total;
    std::memcpy(&total, blocks[i].first - 16, sizeof(total));
    EXPECT_EQ(total, blocks[i].second + 16);
  }
  const LayoutMemoryStatistics stats = Stats();
  EXPECT_EQ(stats.tags[5].Live(), 3000u);
  EXPECT_EQ(stats.allBlocks.Live(), 3000u);
  EXPECT_EQ(stats.classServed.Live() + stats.backingSpace.Live(), 3000u);
  for (auto& block : blocks) manager_.Free(block.first);
}

TEST_F(LayoutManagerFixture, AllocFreeAndTrimGiveEveryPageBack) {
  const std::size_t bookkeeping = LiveBlocks(space_);
  std::vector<void*> blocks;
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i)
    blocks.push_back(manager_.Allocate(random() % 260, "Ulka.Engine.Lay.Layout"));
  LayoutMemoryStatistics busy = Stats();
  EXPECT_GT(busy.pages.Live(), 22u);
  EXPECT_GT(busy.descriptorChunks, 1u);  // more than 64 pages
  // Free in a shuffled order, trimming half-way: pages still in use stay.
  std::shuffle(blocks.begin(), blocks.end(), random);
  for (std::size_t i = 0; i < blocks.size() / 2; ++i) manager_.Free(blocks[i]);
  manager_.Trim();
  for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i) manager_.Free(blocks[i]);
  manager_.Trim();
  const LayoutMemoryStatistics idle = Stats();
  EXPECT_EQ(idle.pages.Live(), 0u);
  EXPECT_EQ(idle.pages.bytes, 0u);
  EXPECT_EQ(idle.pages.peakBytes, busy.pages.bytes);
  EXPECT_EQ(idle.descriptorChunks, 0u);
  EXPECT_EQ(idle.allBlocks.Live(), 0u);
  EXPECT_EQ(idle.requests.bytes, 0u);
  for (const auto& c : idle.classes) EXPECT_EQ(c.pageCount, 0u);
  EXPECT_EQ(LiveBlocks(space_), bookkeeping);  // only the bookkeeping is left
  manager_.Release();
  EXPECT_EQ(LiveBlocks(space_), 0u);
  EXPECT_EQ(manager_.Allocate(10, nullptr), nullptr);  // released: serves nothing
}

TEST_F(LayoutManagerFixture, CountsClassesTagsRequestsAndTheHistogram) {
  void* a = manager_.Allocate(1, nullptr);                  // class 24, "(Null)"
  void* b = manager_.Allocate(240, "Not.A.Layout.Tag");     // class 256
  void* c = manager_.Allocate(241, "Ulka.Engine.Lay.Mem");  // backing space
  LayoutMemoryStatistics stats = Stats();
  EXPECT_EQ(stats.classes[3].counter.allocations, 1u);
  EXPECT_EQ(stats.classes[3].counter.bytes, 17u);
  EXPECT_EQ(stats.classes[3].pageCount, 1u);
  EXPECT_EQ(stats.classes[21].counter.bytes, 256u);
  EXPECT_EQ(stats.backingSpace.allocations, 1u);
  EXPECT_EQ(stats.backingSpace.bytes, 257u);
  EXPECT_EQ(stats.tags[48].allocations, 1u);
  EXPECT_EQ(stats.tags[49].allocations, 1u);
  EXPECT_EQ(stats.tags[2].bytes, 257u);
  EXPECT_EQ(stats.requests.bytes, 1u + 240 + 241);
  EXPECT_EQ(stats.allBlocks.bytes, 17u + 256 + 257);
  EXPECT_EQ(stats.histogram[1], 1u);   // 17 bytes
  EXPECT_EQ(stats.histogram[16], 2u);  // 256 and 257 bytes
  EXPECT_EQ(stats.pages.allocations, 2u);
  EXPECT_EQ(stats.pages.bytes, 8192u);
  manager_.Free(a);
  manager_.Free(b);
  manager_.Free(c);
  stats = Stats();
  EXPECT_EQ(stats.requests.bytes, 0u);
  EXPECT_EQ(stats.requests.peakBytes, 482u);
  EXPECT_EQ(stats.requests.peakLive, 3u);
  EXPECT_EQ(stats.tags[48].Live(), 0u);
  EXPECT_EQ(stats.backingSpace.Live(), 0u);
}

TEST_F(LayoutManagerFixture, FreeingABlockWhosePageIsUnknownChangesNothing) {
  void* block = manager_.Allocate(40, "Ulka.Engine.Lay.API");
  alignas(16) unsigned char foreign[64] = {};
  const std::uint32_t total = 56;  // a class size, but no page holds it
  std::memcpy(foreign, &total, sizeof(total));
  const LayoutMemoryStatistics before = Stats();
  manager_.Free(foreign + 16);
  EXPECT_FALSE(manager_.FreeBlock(foreign, 56, "Ulka.Engine.Lay.API"));
  const LayoutMemoryStatistics after = Stats();
  EXPECT_EQ(after.allBlocks.frees, before.allBlocks.frees);
  EXPECT_EQ(after.requests.frees, before.requests.frees);
  manager_.Free(block);
}

TEST_F(LayoutManagerFixture, ExhaustedBackingSpaceGivesNullAndCountsOnlyTheHistogram) {
  MemorySpace* small = MemorySpace::Create(SpaceKind::kSystemHeap, 8192, nullptr, nullptr);
  ASSERT_TRUE(manager_.SetSpace(small, true));  // the previous owned space is destroyed
  std::vector<void*> blocks;
  while (void* block = manager_.Allocate(200, nullptr)) blocks.push_back(block);
  const LayoutMemoryStatistics stats = Stats();
  EXPECT_EQ(stats.allBlocks.allocations, blocks.size());
  EXPECT_EQ(stats.histogram[216 / 16], blocks.size() + 1);
  EXPECT_EQ(manager_.Allocate(5000, nullptr), nullptr);
  for (void* block : blocks) manager_.Free(block);
  space_ = small;
}

struct LayoutThing : LayoutMemoryObject {
  explicit LayoutThing(int v) : value(v) {}
  int value;
  char payload[40];
};

TEST(LayoutMemoryObjectTest, NewAndDeleteGoThroughTheProcessWideManager) {
  MemorySpace* space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr);
  LayoutMemoryManager& manager = LayoutMemoryManager::Instance();
  ASSERT_TRUE(manager.SetSpace(space, true));
  auto* thing = new ("Ulka.Engine.Lay.Layout.Block") LayoutThing(5);
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->value, 5);
  LayoutMemoryStatistics stats;
  manager.Statistics(&stats);
  EXPECT_EQ(stats.tags[16].Live(), 1u);
  delete thing;
  manager.Statistics(&stats);
  EXPECT_EQ(stats.tags[16].Live(), 0u);
  BindLayoutMemoryManager(nullptr, false);
  EXPECT_EQ(manager.Space(), nullptr);
}

}  // namespace
