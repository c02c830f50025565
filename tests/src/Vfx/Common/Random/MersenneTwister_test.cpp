#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

#include "src/Vfx/Common/Random/MersenneTwister.h"

namespace {

namespace VR = YORB::Ulka::Engine::Vfx::Common::Random;

constexpr int kBlock = VR::MersenneTwister::kStateWords;

// Word 0 of the first block after a seed is never handed out, so the
// generator equals std::mt19937 from the reference's second output on,
// across several 624-word blocks.
TEST(VfxRandom, EqualsMt19937FromTheSecondOutput) {
  for (std::uint32_t seed : {0u, 1u, 5489u, 22254641u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0xDEADBEEFu}) {
    SCOPED_TRACE(seed);
    VR::MersenneTwister generator(seed);
    std::mt19937 reference(seed);
    reference.discard(1);
    for (int i = 0; i < 5 * kBlock + 3; ++i)
      ASSERT_EQ(generator.GenerateUInt32(), reference()) << "draw " << i;
  }
  VR::MersenneTwister byDefault;
  std::mt19937 reference(22254641u);
  reference.discard(1);
  EXPECT_EQ(byDefault.GetUInt32(), reference());
}

TEST(VfxRandom, BlockBoundary) {
  VR::MersenneTwister generator(5489u);
  EXPECT_EQ(generator.GetCountdown(), kBlock - 1);
  EXPECT_EQ(generator.GenerateUInt32(), 581869302u);
  EXPECT_EQ(generator.GenerateUInt32(), 3890346734u);
  EXPECT_EQ(generator.GenerateUInt32(), 3586334585u);
  std::mt19937 reference(5489u);
  reference.discard(4);
  for (int i = 4; i < kBlock; ++i) ASSERT_EQ(generator.GenerateUInt32(), reference());
  // 623 draws used the block: the 624th regenerates and returns the new word 0.
  EXPECT_EQ(generator.GetCountdown(), 0);
  EXPECT_EQ(generator.GenerateUInt32(), reference());
  EXPECT_EQ(generator.GetCountdown(), kBlock - 1);
}

// The published init_by_array outputs (key 0x123, 0x234, 0x345, 0x456); the
// generator hands them out from the second on.
TEST(VfxRandom, SeedByArrayMatchesThePublishedVectors) {
  const std::uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
  const std::uint32_t published[] = {1067595299u, 955945823u,  477289528u, 4107218783u, 4228976476u,
                                     3344332714u, 3355579695u, 227628506u, 810200273u,  2591290167u};
  VR::MersenneTwister generator(0);
  generator.SeedByArray(key, 4);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(generator.GenerateUInt32(), published[i]) << "output " << i;
}

TEST(VfxRandom, RandomMax) {
  VR::MersenneTwister generator(77);
  std::map<std::uint32_t, int> counts;
  for (int i = 0; i < 30000; ++i) {
    EXPECT_EQ(generator.GetRandomMax(0), 0u);
    EXPECT_EQ(generator.GetRandomMax(1), 1u);
    ++counts[generator.GetRandomMax(2)];
  }
  ASSERT_EQ(counts.size(), 3u);
  for (std::uint32_t v : {1u, 2u, 3u}) EXPECT_NEAR(counts[v], 10000, 500) << v;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t r = generator.GetRandomMax(100);
    EXPECT_GE(r, 1u);
    EXPECT_LE(r, 101u);
    const std::int32_t s = generator.GetRandomSigned(5);
    EXPECT_LE(std::abs(s), 6);
  }
}

TEST(VfxRandom, GaussianMoments) {
  VR::MersenneTwister generator(3);
  double sum = 0, squares = 0;
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) {
    const double x = generator.GetGaussian(2.0f, 0.5f);
    sum += x;
    squares += x * x;
  }
  const double mean = sum / kDraws;
  EXPECT_NEAR(mean, 2.0, 0.02);
  EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 0.5, 0.02);
}

TEST(VfxRandom, SaveAndLoadReproduceTheDraws) {
  VR::MersenneTwister generator(11);
  for (int i = 0; i < 600; ++i) generator.GenerateUInt32();
  VR::MersenneTwister::StateRecord saved;
  generator.SaveState(saved);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(generator.GenerateUInt32());  // crosses the block end
  generator.LoadState(saved);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(generator.GenerateUInt32(), first[i]);

  // A countdown of a whole number of blocks names word 0 instead of reading
  // past the state; a negative one counts as used up.
  saved[kBlock] = kBlock;
  generator.LoadState(saved);
  generator.GenerateUInt32();
  saved[kBlock] = static_cast<std::uint32_t>(-5);
  generator.LoadState(saved);
  EXPECT_EQ(generator.GetCountdown(), 0);
  generator.GenerateUInt32();
  EXPECT_EQ(generator.GetCountdown(), kBlock - 1);
}

TEST(VfxRandom, CreateInItsOwnBlock) {
  VR::MersenneTwister* generator = VR::MersenneTwister::Create(5489u);
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->GenerateUInt32(), 581869302u);
  VR::MersenneTwister::Destroy(generator);
}

// Four threads draw from the shared generator at once. Every value drawn is
// a value of the generator's own sequence (a draw may get a word of the next
// block, never a torn one), and the countdown ends inside a block.
TEST(VfxRandom, FourThreadsShareTheGenerator) {
  constexpr int kThreads = 4;
  constexpr int kDraws = 20000;
  VR::MersenneTwister shared(2024);
  std::vector<std::vector<std::uint32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      drawn[t].reserve(kDraws);
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(shared.GetUInt32());
    });
  for (std::thread& thread : threads) thread.join();

  VR::MersenneTwister sequential(2024);
  std::unordered_set<std::uint32_t> sequence;
  for (int i = 0; i < kThreads * kDraws + 4 * kBlock; ++i) sequence.insert(sequential.GetUInt32());
  std::size_t total = 0;
  for (const auto& values : drawn) {
    for (std::uint32_t v : values) ASSERT_EQ(sequence.count(v), 1u) << v;
    total += values.size();
  }
  EXPECT_EQ(total, static_cast<std::size_t>(kThreads * kDraws));
  EXPECT_GE(shared.GetCountdown(), 0);
  EXPECT_LT(shared.GetCountdown(), kBlock);
}

}  // namespace
