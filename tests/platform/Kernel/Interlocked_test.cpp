#include "platform/Kernel/Interlocked.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

TEST(InterlockedTest, ResultsFollowTheWin32Calls) {
  struct Case {
    const char* name;
    std::function<std::int32_t(std::int32_t*)> op;
    std::int32_t start;
    std::int32_t result;
    std::int32_t after;
  };
  const Case cases[] = {
      {"Increment", [](std::int32_t* v) { return InterlockedIncrement(v); }, 5, 6, 6},
      {"Increment wraps", [](std::int32_t* v) { return InterlockedIncrement(v); }, INT32_MAX, INT32_MIN,
       INT32_MIN},
      {"Decrement", [](std::int32_t* v) { return InterlockedDecrement(v); }, 0, -1, -1},
      {"Exchange", [](std::int32_t* v) { return InterlockedExchange(v, 9); }, 3, 3, 9},
      {"ExchangeAdd", [](std::int32_t* v) { return InterlockedExchangeAdd(v, -4); }, 10, 10, 6},
      {"CompareExchange hit", [](std::int32_t* v) { return InterlockedCompareExchange(v, 2, 1); }, 1, 1, 2},
      {"CompareExchange miss", [](std::int32_t* v) { return InterlockedCompareExchange(v, 2, 0); }, 1, 1, 1},
      {"And", [](std::int32_t* v) { return InterlockedAnd(v, 0b0110); }, 0b1100, 0b1100, 0b0100},
      {"Or", [](std::int32_t* v) { return InterlockedOr(v, 0b0011); }, 0b1100, 0b1100, 0b1111},
      {"Xor", [](std::int32_t* v) { return InterlockedXor(v, 0b0110); }, 0b1100, 0b1100, 0b1010},
      {"Read", [](std::int32_t* v) { return InterlockedRead(v); }, 77, 77, 77},
  };
  for (const Case& c : cases) {
    std::int32_t value = c.start;
    EXPECT_EQ(c.op(&value), c.result) << c.name;
    EXPECT_EQ(value, c.after) << c.name;
  }
}

TEST(InterlockedTest, SixtyFourBitAndPointerForms) {
  std::int64_t wide = std::int64_t{1} << 40;
  EXPECT_EQ(InterlockedIncrement64(&wide), (std::int64_t{1} << 40) + 1);
  EXPECT_EQ(InterlockedCompareExchange64(&wide, 3, (std::int64_t{1} << 40) + 1), (std::int64_t{1} << 40) + 1);
  EXPECT_EQ(wide, 3);
  int a = 0;
  int b = 0;
  int* slot = &a;
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, &b, static_cast<int*>(nullptr)), &a);
  EXPECT_EQ(slot, &a);
  EXPECT_EQ(InterlockedExchangePointer(&slot, &b), &a);
  EXPECT_EQ(slot, &b);
}

TEST(InterlockedTest, ConcurrentIncrementsAreNotLost) {
  std::int32_t counter = 0;
  std::vector<UniqueHandle> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back(CreateThread(0, [&]() -> std::uint32_t {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
      return 0;
    }));
  }
  for (auto& thread : threads) WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_EQ(InterlockedRead(&counter), 40000);
}

}  // namespace
}  // namespace Platform
