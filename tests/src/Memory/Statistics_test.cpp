#include "src/Memory/CategoryStatistics.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;
using Entry = CategoryStatistics::Entry;

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};
using SpacePtr = std::unique_ptr<MemorySpace, SpaceDeleter>;

class StatisticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CategoryStatistics::Reset();
    space_.reset(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
    space_->SetHooks(&CategoryStatistics::OnAllocate, &CategoryStatistics::OnFree,
                     &CategoryStatistics::OnReallocate);
  }
  void TearDown() override { CategoryStatistics::Reset(); }

  static Entry Of(const char* category) {
    Entry entry{};
    EXPECT_TRUE(CategoryStatistics::Find(category, &entry)) << (category ? category : "(null)");
    return entry;
  }

  SpacePtr space_;
};

TEST_F(StatisticsFixture, CountsBytesBlocksAndAllocationsPerCategory) {
  void* a = space_->Allocate(10, {16, "Stats.A"});
  void* b = space_->Allocate(40, {16, "Stats.A"});
  void* c = space_->Allocate(1, {16, nullptr});
  Entry a1 = Of("Stats.A");
  EXPECT_EQ(a1.bytesInUse, 16u + 48u);
  EXPECT_EQ(a1.blocksInUse, 2u);
  EXPECT_EQ(a1.allocations, 2u);
  Entry null = Of(nullptr);
  EXPECT_STREQ(null.name, "(NULL)");
  EXPECT_EQ(null.blocksInUse, 1u);
  b = space_->Reallocate(b, 100);
  EXPECT_EQ(Of("Stats.A").bytesInUse, 16u + 100u);  // the hook sees the requested size
  space_->Free(a);
  space_->Free(b);
  space_->Free(c);
  Entry a2 = Of("Stats.A");
  EXPECT_EQ(a2.blocksInUse, 0u);
  EXPECT_EQ(a2.allocations, 2u);
  EXPECT_EQ(Of(nullptr).blocksInUse, 0u);
}

TEST_F(StatisticsFixture, TableHoldsOneHundredTwentyEightEntries) {
  static std::vector<std::string> names;
  names.clear();
  for (int i = 0; i < 130; ++i) names.push_back("Stats.Many." + std::to_string(i));
  std::vector<void*> blocks;
  for (const std::string& name : names) blocks.push_back(space_->Allocate(16, {16, name.c_str()}));
  // Entry 0 is "(NULL)", so categories 0-126 are counted and the rest are not.
  Entry entry{};
  EXPECT_TRUE(CategoryStatistics::Find(names[126].c_str(), &entry));
  EXPECT_FALSE(CategoryStatistics::Find(names[127].c_str(), &entry));
  EXPECT_FALSE(CategoryStatistics::Find(names[129].c_str(), &entry));
  for (void* block : blocks) space_->Free(block);  // frees of uncounted categories change nothing
  EXPECT_TRUE(CategoryStatistics::Find(names[126].c_str(), &entry));
  EXPECT_EQ(entry.blocksInUse, 0u);
  Entry all[CategoryStatistics::kEntryCount];
  EXPECT_EQ(CategoryStatistics::LiveEntries(all, CategoryStatistics::kEntryCount), 128);
}

TEST_F(StatisticsFixture, NamesAreComparedInTheirFirstFiftyOneCharacters) {
  const std::string stem(51, 'x');
  const std::string one = stem + "-one";
  const std::string two = stem + "-two";
  void* a = space_->Allocate(16, {16, one.c_str()});
  void* b = space_->Allocate(16, {16, two.c_str()});
  Entry entry = Of(stem.c_str());
  EXPECT_EQ(entry.blocksInUse, 2u);
  EXPECT_EQ(std::string(entry.name), stem);
  space_->Free(a);
  space_->Free(b);
}

TEST_F(StatisticsFixture, FreeOfABlockAllocatedWhileOffWrapsBelowZero) {
  space_->SetHooks(nullptr, nullptr, nullptr);
  void* early = space_->Allocate(32, {16, "Stats.Wrap"});
  space_->SetHooks(&CategoryStatistics::OnAllocate, &CategoryStatistics::OnFree,
                   &CategoryStatistics::OnReallocate);
  void* late = space_->Allocate(16, {16, "Stats.Wrap"});
  space_->Free(early);
  Entry entry = Of("Stats.Wrap");
  EXPECT_EQ(entry.blocksInUse, 0u);
  EXPECT_EQ(entry.bytesInUse, static_cast<std::uint32_t>(16 - 32));
  space_->Free(late);
}

TEST_F(StatisticsFixture, SnapshotIsSortedByName) {
  CategoryStatistics::Enable(true);
  void* blocks[] = {space_->Allocate(16, {16, "Stats.c"}), space_->Allocate(16, {16, "Stats.A"}),
                    space_->Allocate(16, {16, "Stats.b"})};
  CategoryStatistics::Snapshot();
  Entry snapshot[8];
  const int n = CategoryStatistics::SnapshotEntries(snapshot, 8);
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(snapshot[0].name, "(NULL)");
  EXPECT_STREQ(snapshot[1].name, "Stats.A");
  EXPECT_STREQ(snapshot[2].name, "Stats.b");
  EXPECT_STREQ(snapshot[3].name, "Stats.c");
  CategoryStatistics::Enable(false);
  for (void* block : blocks) space_->Free(block);
}

// Captures what the leak report writes.
struct Captured {
  static inline std::vector<std::string> lines;
  static void Sink(const char* text, void*) { lines.emplace_back(text); }
};

TEST(LeakReportTest, NamesExactlyTheBlocksStillInUse) {
  Captured::lines.clear();
  SetLeakReportSink(&Captured::Sink, nullptr);
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  void* kept1 = space->Allocate(100, {16, "Leak.Kept"});
  void* freed = space->Allocate(50, {16, "Leak.Freed"});
  void* kept2 = space->Allocate(7, {16, nullptr});
  space->Free(freed);
  LeakReport(space.get());
  ASSERT_EQ(Captured::lines.size(), 3u);
  EXPECT_EQ(Captured::lines[0], "Ulka Memory Leak\n");
  char expected1[128];
  char expected2[128];
  std::snprintf(expected1, sizeof expected1, "Leak : 0x%08" PRIxPTR "        112 bytes : Tag Leak.Kept\n",
                reinterpret_cast<std::uintptr_t>(kept1));
  std::snprintf(expected2, sizeof expected2, "Leak : 0x%08" PRIxPTR "         16 bytes : Tag (null)\n",
                reinterpret_cast<std::uintptr_t>(kept2));
  // Newest first, as the live list holds them.
  EXPECT_EQ(Captured::lines[1], expected2);
  EXPECT_EQ(Captured::lines[2], expected1);

  Captured::lines.clear();
  SetLeakReportEnabled(false);
  LeakReport(space.get());
  EXPECT_TRUE(Captured::lines.empty());
  SetLeakReportEnabled(true);
  space->Free(kept1);
  space->Free(kept2);
  LeakReport(space.get());  // nothing live: no heading either
  EXPECT_TRUE(Captured::lines.empty());
  SetLeakReportSink(nullptr, nullptr);
}

TEST(LeakReportTest, IteratorWalksFixedRegionsWithFreeBlocks) {
  // In memory of the caller: such a space keeps no per-thread caches, so the
  // blocks lie exactly in the order of the requests (the walk of a caching
  // space is tested with the caches).
  alignas(16) static unsigned char memory[8192];
  SpacePtr space(MemorySpace::Create(SpaceKind::kComplexLink, sizeof memory, memory, nullptr));
  ASSERT_FALSE(space->UsesThreadCaches());
  void* a = space->Allocate(32, {16, "Walk.A"});
  void* b = space->Allocate(64, {16, "Walk.B"});
  space->Free(a);
  MemoryBlockIterator it(space.get());
  std::vector<BlockInfo> seen;
  for (bool more = it.First(); more; more = it.Next()) seen.push_back(it.Current());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].used);
  EXPECT_EQ(seen[0].size, 32u);
  EXPECT_TRUE(seen[1].used);
  EXPECT_EQ(seen[1].address, b);
  EXPECT_STREQ(seen[1].category, "Walk.B");
  EXPECT_FALSE(seen[2].used);
  // A fixed region never has leaks to report.
  Captured::lines.clear();
  SetLeakReportSink(&Captured::Sink, nullptr);
  LeakReport(space.get());
  EXPECT_TRUE(Captured::lines.empty());
  SetLeakReportSink(nullptr, nullptr);
  space->Free(b);
}

}  // namespace
