// Filters run side by side give each channel exactly what its own filter
// gives it alone: every type, groups larger than one pass of lanes,
// interleaved channels, states carried from one block to the next, and
// bypassed filters left alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/XAudio2/FilterLanes.h"

namespace {

using namespace Platform::XAudio2;

struct Case {
  const char* name;
  XAUDIO2_FILTER_TYPE type;
  float frequency;
  float oneOverQ;
};

constexpr UINT32 kFrames = 480;
constexpr int kBlocks = 3;

std::vector<float> Noise(std::uint32_t seed, std::size_t count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> samples(count);
  for (float& s : samples) s = value(random);
  return samples;
}

TEST(FilterLanes, EveryLaneMatchesItsOwnFilterBitForBit) {
  const Case cases[] = {
      {"low-pass", LowPassFilter, 0.4f, 1.0f},          {"band-pass", BandPassFilter, 0.2f, 0.7f},
      {"high-pass", HighPassFilter, 0.6f, 1.4f},        {"notch", NotchFilter, 0.3f, 0.5f},
      {"bypassed low-pass", LowPassFilter, 1.0f, 1.0f},
  };
  // 23 voices of one to three channels: more lanes than one pass takes, of
  // mixed types, so groups and padding both run.
  constexpr int kVoices = 23;
  std::vector<StateVariableFilter> alone(kVoices);
  std::vector<StateVariableFilter> together(kVoices);
  std::vector<UINT32> channels(kVoices);
  for (int v = 0; v < kVoices; ++v) {
    const Case& c = cases[v % std::size(cases)];
    const XAUDIO2_FILTER_PARAMETERS parameters{c.type, c.frequency * (1.0f - 0.01f * v), c.oneOverQ};
    alone[v].SetParameters(parameters);
    together[v].SetParameters(parameters);
    channels[v] = 1 + static_cast<UINT32>(v % 3);
  }
  FilterLanes lanes;
  for (int block = 0; block < kBlocks; ++block) {
    std::vector<std::vector<float>> expected(kVoices);
    std::vector<std::vector<float>> actual(kVoices);
    for (int v = 0; v < kVoices; ++v) {
      expected[v] = Noise(static_cast<std::uint32_t>(100 * block + v), kFrames * channels[v]);
      actual[v] = expected[v];
      alone[v].Process(expected[v].data(), kFrames, channels[v]);
      for (UINT32 c = 0; c < channels[v]; ++c) lanes.Add(actual[v].data() + c, channels[v], together[v], c);
    }
    lanes.Run(kFrames);
    EXPECT_EQ(lanes.Count(), 0u);
    for (int v = 0; v < kVoices; ++v) {
      SCOPED_TRACE(cases[v % std::size(cases)].name);
      SCOPED_TRACE(v);
      for (std::size_t i = 0; i < expected[v].size(); ++i)
        ASSERT_EQ(actual[v][i], expected[v][i]) << "sample " << i;
    }
  }
}

TEST(FilterLanes, MonoVoicesMatchTheirOwnFiltersInBlocksOfAnyLength) {
  // Mono lanes go four at a time through a transposition; 21 of them fill a
  // pass and leave five (one quartet and one alone), and the block lengths
  // leave frames past the last whole four.
  constexpr int kVoices = 21;
  const UINT32 lengths[] = {479, 4, 3, 480};
  std::vector<StateVariableFilter> alone(kVoices);
  std::vector<StateVariableFilter> together(kVoices);
  for (int v = 0; v < kVoices; ++v) {
    const XAUDIO2_FILTER_PARAMETERS parameters{LowPassFilter, 0.05f + 0.04f * v, 1.0f + 0.02f * v};
    alone[v].SetParameters(parameters);
    together[v].SetParameters(parameters);
  }
  FilterLanes lanes;
  for (std::size_t block = 0; block < std::size(lengths); ++block) {
    SCOPED_TRACE(lengths[block]);
    std::vector<std::vector<float>> expected(kVoices);
    std::vector<std::vector<float>> actual(kVoices);
    for (int v = 0; v < kVoices; ++v) {
      expected[v] = Noise(static_cast<std::uint32_t>(1000 * block + v), lengths[block]);
      actual[v] = expected[v];
      alone[v].Process(expected[v].data(), lengths[block], 1);
      lanes.Add(actual[v].data(), 1, together[v], 0);
    }
    lanes.Run(lengths[block]);
    for (int v = 0; v < kVoices; ++v) {
      for (std::size_t i = 0; i < expected[v].size(); ++i)
        ASSERT_EQ(actual[v][i], expected[v][i]) << "voice " << v << " sample " << i;
    }
  }
}

TEST(FilterLanes, BypassedFiltersAndChannelsPastTheLimitTakeNoLane) {
  StateVariableFilter bypassed;
  StateVariableFilter filter;
  filter.SetParameters({LowPassFilter, 0.5f, 1.0f});
  std::vector<float> samples(kFrames, 0.25f);
  FilterLanes lanes;
  lanes.Add(samples.data(), 1, bypassed, 0);
  lanes.Add(samples.data(), 1, filter, StateVariableFilter::kChannels);
  EXPECT_EQ(lanes.Count(), 0u);
  lanes.Run(kFrames);
  for (float s : samples) EXPECT_EQ(s, 0.25f);
}

}  // namespace
