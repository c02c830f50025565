#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

namespace {

using YORB::Ulka::Engine::Sd::Driver::XA2::DynamicModulateValue;

TEST(ModulateValueTest, WaveformsAgainstTheirShapes) {
  struct Case {
    const char* name;
    std::int32_t kind;
    float x;
    double expected;
  };
  const Case cases[] = {
      {"pulse low", DynamicModulateValue::kPulse, 0.25f, 1.0},
      {"pulse at half", DynamicModulateValue::kPulse, 0.5f, -1.0},
      {"triangle rise", DynamicModulateValue::kTriangle, 0.125f, 0.5},
      {"triangle top", DynamicModulateValue::kTriangle, 0.25f, 1.0},
      {"triangle bottom", DynamicModulateValue::kTriangle, 0.75f, -1.0},
      {"triangle last", DynamicModulateValue::kTriangle, 0.875f, -0.5},
      {"saw rise", DynamicModulateValue::kSaw, 0.25f, 0.5},
      {"saw at half", DynamicModulateValue::kSaw, 0.5f, -1.0},
      {"sine quarter", DynamicModulateValue::kSine, 0.25f, 1.0},
      {"sine eighth", DynamicModulateValue::kSine, 0.125f, std::sin(std::numbers::pi / 4)},
      {"none", DynamicModulateValue::kNone, 0.3f, 0.0},
      {"unknown", 9, 0.3f, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DynamicModulateValue::Waveform(c.x, c.kind), c.expected, 1e-6) << c.name;
  // The sine over the whole turn against the double-precision sine.
  for (int i = 0; i < 4096; ++i) {
    const float x = static_cast<float>(i) / 4096.0f;
    ASSERT_NEAR(DynamicModulateValue::Waveform(x, DynamicModulateValue::kSine),
                std::sin(2.0 * std::numbers::pi * static_cast<double>(x)), 1e-6)
        << x;
  }
  for (int i = 0; i < 100; ++i) {
    const float r = DynamicModulateValue::Waveform(0.0f, DynamicModulateValue::kRandom);
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST(ModulateValueTest, AdvanceDropsThePhaseExcessStepKeepsIt) {
  DynamicModulateValue advanced(2.0f);
  DynamicModulateValue stepped(2.0f);
  for (DynamicModulateValue* value : {&advanced, &stepped}) {
    value->SetOscillator(1, DynamicModulateValue::kSaw, 0.5f, 0.02f);
    value->SetPhase(0.9f);
  }
  advanced.Advance(10);  // 0.9 + 0.2
  stepped.Step(10);
  EXPECT_EQ(advanced.GetPhase(), 0.0f);
  EXPECT_NEAR(stepped.GetPhase(), 0.1f, 1e-6);
  EXPECT_TRUE(advanced.IsChanging());
}

TEST(ModulateValueTest, ValueIsModulatedOnlyWhileEnabled) {
  DynamicModulateValue value(2.0f);
  value.SetOscillator(1, DynamicModulateValue::kPulse, 0.5f, 0.0f);
  value.SetPhase(0.5f);
  EXPECT_EQ(value.GetValue(), 2.0f);
  value.SetEnabled(true);
  EXPECT_FLOAT_EQ(value.GetValue(), 1.0f);  // 2 × (1 + 0.5 × -1)
  value.Reset(3.0f);
  EXPECT_EQ(value.GetValue(), 3.0f);
  EXPECT_EQ(value.GetOscillatorTarget(), DynamicModulateValue::kNoTarget);
  EXPECT_FALSE(value.IsEnabled());
  EXPECT_FALSE(value.IsChanging());
}

}  // namespace
