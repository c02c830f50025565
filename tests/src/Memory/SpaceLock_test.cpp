#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "src/Memory/ComplexLink.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/SpinLock.h"
#include "src/Memory/SystemHeap.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

constexpr int kLockThreads = 8;

// Threads that start together, so that they really contend.
template <typename Work>
void RunTogether(int count, Work work) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int id = 0; id < count; ++id) {
    threads.emplace_back([&, id] {
      ready.fetch_add(1);
      while (ready.load() < count) std::this_thread::yield();
      work(id);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// A plain counter incremented in read-modify-write steps loses counts as soon
// as two threads are inside at once; under the thread sanitizer the test also
// shows that the lock orders the plain accesses.
TEST(SpaceLockTest, KeepsThreadsOutOfEachOther) {
  SpinLock lock;
  long counter = 0;
  int inside = 0;
  int overlaps = 0;
  constexpr int kRounds = 20000;
  RunTogether(kLockThreads, [&](int) {
    for (int i = 0; i < kRounds; ++i) {
      SpinLockGuard guard(lock);
      if (++inside != 1) ++overlaps;
      const long seen = counter;
      counter = seen + 1;
      --inside;
    }
  });
  EXPECT_EQ(counter, long{kLockThreads} * kRounds);
  EXPECT_EQ(overlaps, 0);
  EXPECT_FALSE(lock.IsHeld());
}

// A holder that keeps the lock far longer than the waiters spin sends them to
// sleep; every one of them must be woken and get in, one at a time.
TEST(SpaceLockTest, SleepingWaitersAreAllWokenAndGetInOneByOne) {
  SpinLock lock;
  std::atomic<int> waiting{0};
  int inside = 0;
  int overlaps = 0;
  int entered = 0;
  lock.Lock();
  std::vector<std::thread> threads;
  for (int id = 0; id < kLockThreads; ++id) {
    threads.emplace_back([&] {
      waiting.fetch_add(1);
      for (int i = 0; i < 50; ++i) {
        SpinLockGuard guard(lock);
        if (++inside != 1) ++overlaps;
        ++entered;
        --inside;
      }
    });
  }
  while (waiting.load() < kLockThreads) std::this_thread::yield();
  // Long enough for every waiter to give up spinning.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(entered, 0);
  lock.Unlock();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(entered, kLockThreads * 50);
  EXPECT_EQ(overlaps, 0);
  EXPECT_FALSE(lock.IsHeld());
}

TEST(SpaceLockTest, TryLockFailsWhileAnotherThreadHoldsIt) {
  SpinLock lock;
  ASSERT_TRUE(lock.TryLock());
  bool other = true;
  std::thread([&] { other = lock.TryLock(); }).join();
  EXPECT_FALSE(other);
  EXPECT_TRUE(lock.IsHeld());
  lock.Unlock();
  std::thread([&] {
    other = lock.TryLock();
    if (other) lock.Unlock();
  }).join();
  EXPECT_TRUE(other);
  EXPECT_FALSE(lock.IsHeld());
}

// Counters that the hooks keep without a lock of their own: the space runs
// its hooks under its lock, so they must come out exact.
struct HookTally {
  std::int64_t allocations = 0;
  std::int64_t frees = 0;
  std::int64_t bytes = 0;
};
HookTally g_tally;

void CountAllocation(std::size_t size, const char*) {
  ++g_tally.allocations;
  g_tally.bytes += static_cast<std::int64_t>(size);
}
void CountFree(std::size_t size, const char*) {
  ++g_tally.frees;
  g_tally.bytes -= static_cast<std::int64_t>(size);
}

struct Kept {
  void* block;
  std::size_t size;
  unsigned char pattern;
};

// Every thread allocates and frees blocks of many sizes, some of them made
// by the thread before it, and keeps some. Afterwards the space must hold
// exactly the kept blocks, untouched, and the hooks' tally must match.
std::vector<Kept> Churn(MemorySpace* space, int threads, int steps) {
  std::vector<std::vector<Kept>> kept(threads);
  std::vector<std::vector<Kept>> handedOn(threads);
  std::atomic<int> corrupted{0};
  std::atomic<int> refused{0};
  auto release = [&](const Kept& k) {
    const auto* bytes = static_cast<const unsigned char*>(k.block);
    for (std::size_t i = 0; i < k.size; i += 5) {
      if (bytes[i] != k.pattern) {
        corrupted.fetch_add(1);
        break;
      }
    }
    space->Free(k.block);
  };
  // Round one: every thread churns and leaves a few blocks for the next thread.
  RunTogether(threads, [&](int id) {
    std::mt19937 random(77 + id);
    std::vector<Kept> mine;
    for (int step = 0; step < steps; ++step) {
      if (mine.empty() || random() % 8 < 5) {
        const std::size_t size = 1 + random() % 300;
        void* block = space->Allocate(size, {16, "Lock.Churn"});
        if (block == nullptr) {
          refused.fetch_add(1);
          continue;
        }
        const auto pattern = static_cast<unsigned char>(random());
        std::fill_n(static_cast<unsigned char*>(block), size, pattern);
        mine.push_back({block, size, pattern});
      } else {
        const std::size_t index = random() % mine.size();
        release(mine[index]);
        mine[index] = mine.back();
        mine.pop_back();
      }
    }
    for (std::size_t i = 0; i < mine.size(); ++i) (i % 2 == 0 ? handedOn : kept)[id].push_back(mine[i]);
  });
  // Round two: each thread frees what the thread before it left.
  RunTogether(threads, [&](int id) {
    for (const Kept& k : handedOn[(id + threads - 1) % threads]) release(k);
  });
  EXPECT_EQ(corrupted.load(), 0);
  EXPECT_EQ(refused.load(), 0);
  std::vector<Kept> all;
  for (auto& list : kept) all.insert(all.end(), list.begin(), list.end());
  return all;
}

TEST(SpaceLockTest, SystemHeapListHoldsExactlyTheLiveBlocksAfterThreadsChurn) {
  MemorySpace* space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "ChurnHeap");
  ASSERT_NE(space, nullptr);
  g_tally = {};
  space->SetHooks(&CountAllocation, &CountFree, nullptr);

  const std::vector<Kept> kept = Churn(space, kLockThreads, 4000);

  ASSERT_TRUE(space->Check());
  std::set<const void*> expected;
  std::size_t expectedBytes = 0;
  std::int64_t expectedHookBytes = 0;
  for (const Kept& k : kept) {
    expected.insert(k.block);
    expectedBytes += space->TotalSizeOf(k.block);
    expectedHookBytes += static_cast<std::int64_t>(space->Module()->SizeOf(k.block));
  }
  std::set<const void*> listed;
  const auto* heap = static_cast<const SystemHeap*>(space->Module());
  for (const SystemHeap::BlockHeader* h = heap->FirstLive(); h != nullptr; h = heap->NextLive(h)) {
    listed.insert(SystemHeap::DataOf(h));
  }
  EXPECT_EQ(listed, expected);
  const SpaceReport report = MemorySpace::Report(space);
  EXPECT_EQ(report.liveBlocks, kept.size());
  EXPECT_EQ(report.bytesInUse, expectedBytes);
  EXPECT_EQ(g_tally.allocations - g_tally.frees, static_cast<std::int64_t>(kept.size()));
  EXPECT_EQ(g_tally.bytes, expectedHookBytes);

  for (const Kept& k : kept) space->Free(k.block);
  EXPECT_FALSE(space->HasLiveBlocks());
  EXPECT_EQ(MemorySpace::Report(space).bytesInUse, 0u);
  EXPECT_EQ(g_tally.allocations, g_tally.frees);
  EXPECT_EQ(g_tally.bytes, 0);
  space->SetHooks(nullptr, nullptr, nullptr);
  MemorySpace::Destroy(space);
}

TEST(SpaceLockTest, FixedRegionHoldsExactlyTheLiveBlocksAfterThreadsChurn) {
  MemorySpace* space = MemorySpace::Create(SpaceKind::kComplexLink, 8u << 20, nullptr, "ChurnRegion");
  ASSERT_NE(space, nullptr);
  const ModuleUsage empty = static_cast<ComplexLink*>(space->Module())->Usage();
  g_tally = {};
  space->SetHooks(&CountAllocation, &CountFree, nullptr);

  const std::vector<Kept> kept = Churn(space, kLockThreads, 4000);

  ASSERT_TRUE(space->Check());
  std::set<const void*> expected;
  std::size_t expectedBytes = 0;
  for (const Kept& k : kept) {
    expected.insert(k.block);
    expectedBytes += space->Module()->SizeOf(k.block);
  }
  const auto* region = static_cast<const ComplexLink*>(space->Module());
  std::set<const void*> used;
  for (const ComplexLink::BlockHeader* h = region->FirstBlock(); h != nullptr; h = region->NextBlock(h)) {
    if (ComplexLink::IsUsed(h)) used.insert(ComplexLink::DataOf(h));
  }
  EXPECT_EQ(used, expected);
  EXPECT_EQ(MemorySpace::Report(space).bytesInUse, expectedBytes);
  EXPECT_EQ(g_tally.allocations - g_tally.frees, static_cast<std::int64_t>(kept.size()));
  EXPECT_EQ(g_tally.bytes, static_cast<std::int64_t>(expectedBytes));

  for (const Kept& k : kept) space->Free(k.block);
  EXPECT_TRUE(space->Check());
  // Every block merged back: the region is one free block again.
  const ModuleUsage after = static_cast<ComplexLink*>(space->Module())->Usage();
  EXPECT_EQ(after.bytesInUse, 0u);
  EXPECT_EQ(after.bytesFree, empty.bytesFree);
  EXPECT_EQ(g_tally.bytes, 0);
  space->SetHooks(nullptr, nullptr, nullptr);
  MemorySpace::Destroy(space);
}

}  // namespace
