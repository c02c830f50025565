#include "src/Common/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace YORB::Ulka::Engine::Common {
namespace {

std::vector<std::uint32_t> DrawOnNewThread(bool seed, std::uint32_t value, int count) {
  std::vector<std::uint32_t> out;
  std::thread([&] {
    if (seed) RandomSeed(value);
    for (int i = 0; i < count; ++i) out.push_back(RandomNext32());
  }).join();
  return out;
}

TEST(Random, SameSeedGivesTheSameSequenceOnEveryThread) {
  std::vector<std::uint32_t> first, second;
  std::thread a([&] {
    RandomSeed(12345);
    for (int i = 0; i < 100; ++i) first.push_back(RandomNext32());
  });
  std::thread b([&] {
    RandomSeed(12345);
    for (int i = 0; i < 100; ++i) second.push_back(RandomNext32());
  });
  a.join();
  b.join();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, DrawOnNewThread(true, 54321, 100));
}

TEST(Random, UnseededThreadsUseTheDefaultSeed) {
  std::vector<std::uint32_t> unseeded = DrawOnNewThread(false, 0, 50);
  EXPECT_EQ(unseeded, DrawOnNewThread(false, 0, 50));
  EXPECT_EQ(unseeded, DrawOnNewThread(true, RandomState::kDefaultSeed, 50));
}

TEST(Random, SeedingOneThreadLeavesOthersAlone) {
  std::vector<std::uint32_t> reference = DrawOnNewThread(false, 0, 20);
  std::vector<std::uint32_t> observed;
  std::thread other([&] {
    std::thread([] { RandomSeed(99); }).join();
    for (int i = 0; i < 20; ++i) observed.push_back(RandomNext32());
  });
  other.join();
  EXPECT_EQ(observed, reference);
}

TEST(Random, TwoStepsMakeOneValue) {
  // Halves are bits 7-22 of two consecutive generator steps.
  RandomState state;
  state.Seed(777);
  RandomState copy = state;
  std::uint32_t low = (copy.Step() >> 7) & 0xFFFF;
  std::uint32_t high = (copy.Step() >> 7) & 0xFFFF;
  EXPECT_EQ(state.Next32(), low | (high << 16));
  EXPECT_EQ(state.index, copy.index);
}

TEST(Random, SeedFillsTheWordsThenWarmsUp) {
  RandomState state;
  state.Seed(1);
  EXPECT_EQ(state.seeded, 1);
  // 310 steps from index 2 end 310 places further round the 31 words.
  EXPECT_EQ(state.index, (2 + 310) % 31);
}

TEST(Random, IntStaysInItsRange) {
  RandomSeed(2024);
  EXPECT_EQ(RandomInt(5, 5), 5);
  bool sawLow = false;
  for (int i = 0; i < 20000; ++i) {
    std::int32_t value = RandomInt(0, 100);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 100);
    sawLow |= value == 0;
    std::int32_t wide = RandomInt(-32768, 32767);
    ASSERT_GE(wide, -32768);
    ASSERT_LT(wide, 32767);
  }
  EXPECT_TRUE(sawLow);
}

TEST(Random, IntBoundsAreSixteenBit) {
  std::vector<std::int32_t> truncated, plain;
  RandomSeed(31);
  for (int i = 0; i < 50; ++i) truncated.push_back(RandomInt(65536 + 10, 65537 + 40));
  RandomSeed(31);
  for (int i = 0; i < 50; ++i) plain.push_back(RandomInt(10, 41));
  EXPECT_EQ(truncated, plain);
  RandomSeed(31);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomInt(0, 65537), 0);  // 65537 acts as 1
}

TEST(Random, FloatIsBelowOne) {
  RandomSeed(5);
  for (int i = 0; i < 100000; ++i) {
    float value = RandomFloat();
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Common
