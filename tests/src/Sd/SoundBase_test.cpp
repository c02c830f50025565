#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Kernel/Time.h"
#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/SoundBlockPool.h"
#include "src/Sd/Base/TimeBase.h"

namespace {

using namespace YORB::Ulka::Engine::Sd;

TEST(SoundBlockPool, StrideAlignmentAndAddressOrder) {
  struct Case {
    const char* name;
    std::size_t size, count, alignment, stride;
  };
  // The free list's word is a pointer: blocks are at least 8 bytes apart.
  const Case cases[] = {{"ten bytes at 16", 10, 3, 16, 16},
                        {"tiny element", 1, 4, 1, 8},
                        {"alignment below the word", 12, 2, 4, 16},
                        {"exact multiple", 32, 2, 16, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockPool pool;
    ASSERT_TRUE(pool.Create(c.size, c.count, {16, kSoundDriverCategory}, c.alignment, true));
    EXPECT_EQ(pool.GetStride(), c.stride);
    const std::size_t alignment = c.alignment < 8 ? 8 : c.alignment;
    EXPECT_EQ(pool.GetStorageSize(), c.stride * c.count + alignment - 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.GetBase()) % alignment, 0u);
    std::vector<void*> taken;
    for (std::size_t i = 0; i < c.count; ++i) taken.push_back(pool.Pop());
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(taken[i], pool.GetBase() + i * c.stride);
      EXPECT_EQ(pool.IndexOf(taken[i]), static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(pool.Pop(), nullptr);
    pool.Push(nullptr);
    EXPECT_EQ(pool.CountFree(), 0u);
    pool.Push(taken[1]);
    EXPECT_EQ(pool.Pop(), taken[1]);
  }
}

struct Node {
  int value = 0;
  ListLink link;
};

TEST(SoundIntrusiveList, PushRemoveAtAndMembership) {
  IntrusiveList list(static_cast<std::ptrdiff_t>(offsetof(Node, link)));
  Node nodes[5];
  for (int i = 0; i < 5; ++i) {
    nodes[i].value = i;
    list.PushBack(&nodes[i]);
  }
  EXPECT_EQ(list.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.At(i), &nodes[i]) << i;
  EXPECT_EQ(list.At(5), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(list.Remove(&nodes[2]), &nodes[3]);
  EXPECT_FALSE(list.Contains(&nodes[2]));
  EXPECT_EQ(list.At(2), &nodes[3]);
  EXPECT_EQ(list.Remove(&nodes[4]), nullptr);
  EXPECT_EQ(list.Last(), &nodes[3]);
  list.Remove(&nodes[0]);
  list.Remove(&nodes[1]);
  list.Remove(&nodes[3]);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  IntrusiveList other(static_cast<std::ptrdiff_t>(offsetof(Node, link)));
  other.PushBack(&nodes[0]);
  EXPECT_FALSE(list.Contains(&nodes[0]));
  EXPECT_TRUE(other.Contains(&nodes[0]));
}

// The shaped curves against their formulas in double precision.
double Shaped(int curve, double start, double target, double t) {
  const double c = std::fabs(target - start);
  switch (curve) {
    case 1:
      return start + c * (1 - std::pow(1 - t * t, 3));
    case 2:
      return target + c * (1 - std::pow(1 - (1 - t) * (1 - t), 3));
    case 3:
      return start + c * std::pow(1 - (1 - t) * (1 - t), 3);
    case 4:
      return target + c * std::pow(1 - t * t, 3);
    default:
      return start + (target - start) * t;
  }
}

TEST(SoundDynamicValue, CurvesAgainstTheirFormulas) {
  struct Case {
    const char* name;
    int curve;
    float start, target;
    int total, advanced;
  };
  const Case cases[] = {
      {"rise A half way", 1, 0.0f, 1.0f, 100, 50}, {"fall C a quarter in", 2, 1.0f, 0.0f, 200, 50},
      {"rise B late", 3, 0.25f, 0.75f, 80, 60},    {"fall D early", 4, 1.0f, 0.5f, 100, 10},
      {"linear", 0, 0.0f, 2.0f, 100, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicValue value(c.start);
    const std::uint32_t word =
        (static_cast<std::uint32_t>(c.curve) << 28) | static_cast<std::uint32_t>(c.total);
    EXPECT_EQ(value.SetTarget(c.target, word), c.total);
    value.Advance(c.advanced);
    EXPECT_TRUE(value.IsChanging());
    const double t = static_cast<double>(c.advanced) / c.total;
    EXPECT_NEAR(value.GetValue(), Shaped(c.curve, c.start, c.target, t), 2e-6);
    EXPECT_NEAR(value.GetCurrent(), c.start + (c.target - c.start) * t, 2e-6);
    value.Advance(c.total);
    EXPECT_EQ(value.GetCurrent(), c.target);
    EXPECT_FALSE(value.IsChanging());
  }
  // The worked example: 1 - (1 - 0.25)^3 = 0.578125 while the linear value is 0.5.
  DynamicValue value(0.0f);
  value.SetTarget(1.0f, 0x10000000u | 100u);
  value.Advance(50);
  EXPECT_FLOAT_EQ(value.GetShaped(), 0.578125f);
  EXPECT_FLOAT_EQ(value.GetCurrent(), 0.5f);
}

TEST(SoundDynamicValue, ImmediateSetsScaleAndHold) {
  DynamicValue value(0.5f);
  // A curve without a duration is an immediate set (no division by zero).
  EXPECT_EQ(value.SetTarget(0.8f, 0x10000000u), 0);
  EXPECT_FLOAT_EQ(value.GetValue(), 0.8f);
  EXPECT_FALSE(value.IsChanging());
  value.SetTarget(0.0f, 100);
  value.Advance(30);
  EXPECT_EQ(value.SetTarget(0.3f, 0), 0);
  EXPECT_FLOAT_EQ(value.GetValue(), 0.3f);
  value.SetScale(0.5f);
  EXPECT_TRUE(value.IsChanging());
  EXPECT_FLOAT_EQ(value.GetValue(), 0.15f);
  value.Hold();
  EXPECT_FALSE(value.IsChanging());
  value.Release();
  EXPECT_TRUE(value.IsChanging());
  value.Advance(0);
  EXPECT_FALSE(value.IsChanging());
  // Step reads its time as unsigned: a negative step ends the ramp.
  value.SetTarget(1.0f, 100);
  value.Step(-1);
  EXPECT_FLOAT_EQ(value.GetCurrent(), 1.0f);
}

TEST(SoundConfigReader, KeysValuesAndFallbacks) {
  struct Case {
    const char* name;
    const char* text;
    bool parsed;
    int sounds, curve, busEntries;
  };
  const Case cases[] = {
      {"lower-case key", "max_sound 32\nEND", true, 32, 1, 0},
      {"key as a prefix of the line", "MAX_SOUNDS 32\nEND", true, 32, 1, 0},
      {"no END", "HELLO 1\n", false, 64, 1, 3},
      {"null text", nullptr, false, 64, 1, 3},
      {"curve by prefix", "VOLUME_CURVE WHITENESS\nEND", true, 64, 2, 0},
      {"unknown curve word", "VOLUME_CURVE LOUD\nEND", true, 64, 1, 0},
      {"signed and non-numeric values", "MAX_SOUND -5\nEND", true, -5, 1, 0},
      {"value without digits", "MAX_SOUND many\nEND", true, 0, 1, 0},
      {"last key line without a line break", "MAX_SOUND 32", false, 32, 1, 3},
      {"a failed text keeps what it read", "MAX_SOUND 16\nBUS A 1 3D 0 X\nBOGUS\n", false, 16, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConfigReader config(c.text);
    EXPECT_EQ(config.IsParsed(), c.parsed);
    EXPECT_EQ(config.GetSoundCount(), c.sounds);
    EXPECT_EQ(config.GetVolumeCurve(), c.curve);
    EXPECT_EQ(config.GetBusEntryCount(), c.busEntries);
    EXPECT_EQ(config.GetReverbEntryCount(), 1);
    if (!c.parsed) {
      EXPECT_EQ(config.GetBusEntry(0)->capacity, 4);
      EXPECT_EQ(config.GetBusEntry(1)->flags, 1);
      EXPECT_EQ(config.GetBusEntry(1)->channels, 6);
      EXPECT_EQ(config.GetBusEntry(2)->channels, 1);
    }
  }
}

TEST(SoundConfigReader, BusLines) {
  struct Case {
    const char* name;
    const char* text;
    BusEntry expected;
  };
  const Case cases[] = {
      {"rear leak on", "BUS X 4 3 0 22050 REAR_LEAK_ON\nEND", {4, 0, 3, 6, 1, 22050}},
      {"rear leak off", "BUS X 4 3 0 22050 REAR_LEAK_OFF\nEND", {4, 0, 1, 6, 1, 22050}},
      {"any other sixth token", "BUS X 4 3 0 22050 LOUD\nEND", {4, 0, 1, 6, 1, 44100}},
      {"two-D bus", "BUS X 300 2D 0 8000 rear_leak_off\nEND", {44, 0, 0, 1, 1, 8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConfigReader config(c.text);
    ASSERT_TRUE(config.IsParsed());
    ASSERT_EQ(config.GetBusEntryCount(), 1);
    const BusEntry& entry = *config.GetBusEntry(0);
    EXPECT_EQ(entry.capacity, c.expected.capacity);
    EXPECT_EQ(entry.flags, c.expected.flags);
    EXPECT_EQ(entry.channels, c.expected.channels);
    EXPECT_EQ(entry.sampleRate, c.expected.sampleRate);
    EXPECT_EQ(entry.GetEntryWord(),
              std::uint32_t{c.expected.capacity} | std::uint32_t{c.expected.flags} << 16);
  }
}

TEST(SoundConfigReader, MendedLines) {
  // Blank lines before a BUS line do not read it again.
  const ConfigReader blank("\n\n\nBUS X 4 3 0 22050 REAR_LEAK_ON\n\nEND");
  EXPECT_TRUE(blank.IsParsed());
  EXPECT_EQ(blank.GetBusEntryCount(), 1);
  // The table holds 16 buses: further BUS lines are ignored.
  std::string many;
  for (int i = 0; i < 20; ++i)
    many += "BUS B" + std::to_string(i) + " " + std::to_string(i + 1) + " 2D 0 0 OFF\n";
  many += "END";
  const ConfigReader full(many.c_str());
  EXPECT_TRUE(full.IsParsed());
  EXPECT_EQ(full.GetBusEntryCount(), ConfigReader::kMaxBusEntries);
  EXPECT_EQ(full.GetBusEntry(15)->capacity, 16);
  EXPECT_EQ(full.GetBusEntry(16), nullptr);
  // A BUS line that ends the text reads empty tokens, not past the end.
  const ConfigReader cut("BUS X 4");
  EXPECT_FALSE(cut.IsParsed());
}

TEST(SoundTimeBase, TicksAndACounterWithoutFrequency) {
  EXPECT_EQ(TicksToMilliseconds(YORB::Ulka::Engine::Common::FrameTicks(150000)), 500);
  EXPECT_EQ(TicksToMilliseconds(YORB::Ulka::Engine::Common::FrameTicks(0)), 0);
  EXPECT_EQ(TicksToMilliseconds(YORB::Ulka::Engine::Common::FrameTicks(300)), 1);
  Platform::ManualClock clock;
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  clock.SetFrequency(1000);
  clock.SetCounter(123456);
  ForgetPerformanceFrequency();
  EXPECT_EQ(GetPerformanceFrequency(), 1000);
  EXPECT_EQ(GetPerformanceCounterMsec(), 123456);
  clock.SetFrequency(0);
  ForgetPerformanceFrequency();
  EXPECT_EQ(GetPerformanceFrequency(), 0);
  EXPECT_EQ(GetPerformanceCounterMsec(), 0);
  Platform::SetClockSource(previous);
  ForgetPerformanceFrequency();
}

}  // namespace
