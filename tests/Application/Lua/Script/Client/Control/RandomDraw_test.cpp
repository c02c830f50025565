#include "Application/Lua/Script/Client/Control/RandomDraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace Application::Lua::Script::Client::Control::RandomDraw_test {

// The state before the one whose bits 16-30 are all set: the generator's
// largest number comes next.
std::uint32_t StateBeforeLargest() {
  // The multiplier's inverse modulo 2^32 (Newton's iteration).
  std::uint32_t inverse = RandomDraw::kMultiplier;
  for (int i = 0; i < 5; ++i) inverse *= 2u - RandomDraw::kMultiplier * inverse;
  const std::uint32_t target = 0x7FFF0000u;
  return (target - RandomDraw::kIncrement) * inverse;
}

TEST(RandomDraw, FollowsTheGeneratorsVectors) {
  std::uint32_t state = 0;
  EXPECT_EQ(RandomDraw::NextRandom(state), 0.0f);
  EXPECT_EQ(state, 12345u);
  EXPECT_EQ(RandomDraw::NextRandom(state), 0.6551513671875f);
  // The next state reaches a script as a negative integer.
  EXPECT_LT(static_cast<std::int32_t>(state), 0);
  EXPECT_EQ(state, 12345u * RandomDraw::kMultiplier + RandomDraw::kIncrement);

  std::uint32_t seed = 0;
  EXPECT_EQ(RandomDraw::Integer(1, 6, seed), 1);
  EXPECT_EQ(seed, 12345u);
  EXPECT_EQ(RandomDraw::Integer(1, 6, seed), 4);  // 1 + trunc(6 x 0.6551513671875)

  std::uint32_t largest = StateBeforeLargest();
  EXPECT_EQ(RandomDraw::NextRandom(largest), static_cast<float>(RandomDraw::kLargest));
}

TEST(RandomDraw, KeepsItsRanges) {
  std::uint32_t state = 77;
  std::set<std::int32_t> reversed;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(RandomDraw::Integer(5, 5, state), 5);
    EXPECT_EQ(RandomDraw::Float(2.5f, 2.5f, state), 2.5f);
    const float unit = RandomDraw::Float(0.0f, 1.0f, state);
    EXPECT_GE(unit, 0.0f);
    EXPECT_LT(unit, 1.0f);
    // High below low: a width of -8, values from 3 to 10.
    reversed.insert(RandomDraw::Integer(10, 1, state));
  }
  EXPECT_EQ(*reversed.begin(), 3);
  EXPECT_EQ(*reversed.rbegin(), 10);
  EXPECT_EQ(reversed.size(), 8u);

  std::uint32_t top = StateBeforeLargest();
  EXPECT_EQ(RandomDraw::Float(0.0f, 1.0f, top), 0.999969482421875f);
  std::uint32_t again = StateBeforeLargest();
  EXPECT_EQ(RandomDraw::Integer(0, 32767, again), 32767);
}

}  // namespace Application::Lua::Script::Client::Control::RandomDraw_test
