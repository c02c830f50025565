#include "platform/Kernel/CriticalSection.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

TEST(CriticalSectionTest, CounterStaysExactUnderContention) {
  constexpr int kThreads = 8;
  constexpr int kIterations = 20000;
  for (std::uint32_t spin : {0u, 5u, 4000u}) {
    CriticalSection section;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, spin));
    std::int64_t counter = 0;  // deliberately not atomic: the section guards it
    std::vector<UniqueHandle> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back(CreateThread(0, [&]() -> std::uint32_t {
        for (int i = 0; i < kIterations; ++i) {
          EnterCriticalSection(&section);
          EnterCriticalSection(&section);  // re-entry by the owner
          ++counter;
          LeaveCriticalSection(&section);
          LeaveCriticalSection(&section);
        }
        return 0;
      }));
    }
    for (auto& thread : threads) WaitForSingleObject(thread.Get(), INFINITE);
    EXPECT_EQ(counter, std::int64_t{kThreads} * kIterations) << "spin " << spin;
    DeleteCriticalSection(&section);
  }
}

TEST(CriticalSectionTest, RecursiveEntryNeedsAsManyLeaves) {
  CriticalSection section(5);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  EXPECT_EQ(section.RecursionCount(), 2u);

  auto otherThreadEnters = [&] {
    bool entered = true;
    UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
      return 0;
    }));
    WaitForSingleObject(thread.Get(), INFINITE);
    return entered;
  };
  LeaveCriticalSection(&section);
  EXPECT_FALSE(otherThreadEnters());
  LeaveCriticalSection(&section);
  EXPECT_TRUE(otherThreadEnters());
}

TEST(CriticalSectionTest, LeaveByNonOwnerIsIgnored) {
  CriticalSection section;
  section.lock();
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    section.unlock();
    return 0;
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_TRUE(section.IsOwnedByCurrentThread());
  section.unlock();
  EXPECT_FALSE(section.IsOwnedByCurrentThread());
}

TEST(CriticalSectionTest, SpinCountIsKeptAndWorksWithStdGuards) {
  CriticalSection section;
  EXPECT_EQ(SetCriticalSectionSpinCount(&section, 5), 0u);
  EXPECT_EQ(section.SpinCount(), 5u);
  std::lock_guard guard(section);
  EXPECT_TRUE(section.IsOwnedByCurrentThread());
}

}  // namespace
}  // namespace Platform
