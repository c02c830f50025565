#include "platform/Kernel/Rand.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

std::vector<int> Draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(rand());
  return values;
}

TEST(RandTest, MatchesTheMsvcSequence) {
  struct Case {
    unsigned seed;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, {41, 18467, 6334, 26500, 19169}},
      {0, {38, 7719, 21238, 2437, 8855}},
  };
  for (const Case& c : cases) {
    srand(c.seed);
    EXPECT_EQ(Draw(5), c.first) << c.seed;
  }
}

TEST(RandTest, StateIsPerThreadAndStartsAsSeededWithOne) {
  srand(12345);
  rand();
  std::vector<int> fresh;
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    fresh = Draw(3);
    return 0;
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334}));
}

TEST(RandTest, StaysInRange) {
  srand(7);
  for (int value : Draw(10000)) {
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandMax);
  }
}

}  // namespace
}  // namespace Platform
