#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "src/Lay/Library/MemoryTagStatistics.h"
#include "src/Memory/MemorySpace.h"

namespace {

namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
namespace M = YORB::Ulka::Engine::Memory;

constexpr int kThreads = 4;
constexpr int kRounds = 2000;

// Every thread allocates and frees through a space whose hooks feed the
// table; the counts must come out exact and the bytes back at zero.
TEST(MemoryTagHooks, SeveralThreadsKeepExactCounts) {
  ASSERT_TRUE(C::CreateMemoryTagStatistics());
  M::MemorySpace* space = M::MemorySpace::Create(M::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
  ASSERT_NE(space, nullptr);
  C::InstallMemoryHooks(space);
  const char* tags[kThreads] = {"Ulka.Engine.Lay.Layout.Block", "Ulka.Engine.Lay.Layout.InstObj",
                                "Ulka.Engine.Lay.Factory", "Ulka.Engine.Lay.Common.DArray"};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([space, tag = tags[t], t] {
      for (int i = 0; i < kRounds; ++i) {
        void* block = space->Allocate(16 + 16 * static_cast<std::size_t>((i + t) % 8), {16, tag});
        ASSERT_NE(block, nullptr);
        // Direct hook calls interleave with the space's own.
        C::OnLayoutAllocation(32, tag);
        C::OnLayoutReallocation(32, 64, tag);
        C::OnLayoutFree(64, tag);
        space->Free(block);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  C::MemoryTagTotals totals;
  ASSERT_TRUE(C::ReadMemoryTagTotals(totals));
  EXPECT_EQ(totals.bytes, 0);
  EXPECT_EQ(totals.reallocations, static_cast<std::uint32_t>(kThreads * kRounds));
  EXPECT_EQ(totals.allocations, totals.frees);
  EXPECT_EQ(totals.allocations, static_cast<std::uint32_t>(2 * kThreads * kRounds));
  C::MemoryTagEntry block;
  ASSERT_TRUE(C::ReadMemoryTagEntry(tags[0], block));
  EXPECT_EQ(block.bytes, 0u);
  EXPECT_EQ(block.allocations, static_cast<std::uint32_t>(3 * kRounds));  // two direct, one from the space
  C::MemoryTagEntry uncategorised;
  ASSERT_TRUE(C::ReadMemoryTagEntry("no such tag", uncategorised));
  EXPECT_EQ(uncategorised.allocations, static_cast<std::uint32_t>(3 * kRounds));  // the Factory thread's
  space->SetHooks(nullptr, nullptr, nullptr);
  M::MemorySpace::Destroy(space);
  C::DestroyMemoryTagStatistics();
}

}  // namespace
