#include "src/Fw/Frame/ApplicationConfiguration.h"

#include <gtest/gtest.h>

namespace {

using YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration;

TEST(ApplicationConfiguration, Defaults) {
  ApplicationConfiguration configuration;
  EXPECT_FLOAT_EQ(configuration.GetFrameRate(), 29.97003f);
  EXPECT_FLOAT_EQ(configuration.GetMinimumFrameRate(), 14.985015f);
  EXPECT_TRUE(configuration.IsVariableFrameTime());
  EXPECT_FALSE(configuration.GetSpareFlag());
  EXPECT_FALSE(configuration.IsReducedFrame());
  EXPECT_FALSE(configuration.IsPaused());
  EXPECT_EQ(configuration.GetStepTicks(), 0);
  EXPECT_FLOAT_EQ(configuration.GetTimeScale(), 1.0f);
  EXPECT_EQ(configuration.GetElapsedCap(), 20019);
}

// Deltas in ticks against the values worked out by hand.
TEST(ApplicationConfiguration, ElapsedTicksOfNamedCases) {
  const struct {
    const char* name;
    float minimumRate;
    bool variable;
    bool paused;
    std::int32_t step;
    float scale;
    std::int64_t delta;
    std::int64_t expected;
  } cases[] = {
      {"16 ms passes as measured", 14.985015f, true, false, 0, 1.0f, 4800, 4800},
      {"just below the cap", 14.985015f, true, false, 0, 1.0f, 20018, 20018},
      {"at the cap", 14.985015f, true, false, 0, 1.0f, 20019, 20019},
      {"100 ms is cut to the cap", 14.985015f, true, false, 0, 1.0f, 30000, 20019},
      {"no minimum, no cap", 0.0f, true, false, 0, 1.0f, 300000, 300000},
      {"30 fps minimum", 30.0f, true, false, 0, 1.0f, 30000, 10000},
      {"fixed frame time", 14.985015f, false, false, 0, 1.0f, 30000, 10010},
      {"fixed frame time, tiny delta", 14.985015f, false, false, 0, 1.0f, 1, 10010},
      {"paused", 14.985015f, true, true, 0, 1.0f, 9000, 0},
      {"paused with a step", 14.985015f, true, true, 5000, 1.0f, 9000, 5000},
      {"step adds to the frame", 14.985015f, true, false, 100, 1.0f, 9000, 9100},
      {"double speed", 14.985015f, true, false, 0, 2.0f, 30000, 40038},
      {"scaled step", 14.985015f, true, true, 3, 0.5f, 9000, 1},
  };
  for (const auto& c : cases) {
    ApplicationConfiguration configuration;
    configuration.SetMinimumFrameRate(c.minimumRate);
    configuration.SetVariableFrameTime(c.variable);
    configuration.SetPaused(c.paused);
    configuration.SetStepTicks(c.step);
    configuration.SetTimeScale(c.scale);
    EXPECT_EQ(configuration.TakeElapsedTicks(c.delta), c.expected) << c.name;
    EXPECT_EQ(configuration.GetStepTicks(), 0) << c.name;
  }
}

// The nominal frame and the cap follow every change of their rates, also
// between frames.
TEST(ApplicationConfiguration, RatesChangedBetweenFrames) {
  ApplicationConfiguration configuration;
  configuration.SetVariableFrameTime(false);
  configuration.SetFrameRate(59.94f);
  EXPECT_EQ(configuration.TakeElapsedTicks(9000), 5005);
  configuration.SetFrameRate(30.0f);
  EXPECT_EQ(configuration.TakeElapsedTicks(9000), 10000);
  configuration.SetVariableFrameTime(true);
  configuration.SetMinimumFrameRate(60.0f);
  EXPECT_EQ(configuration.GetElapsedCap(), 5000);
  EXPECT_EQ(configuration.TakeElapsedTicks(9000), 5000);
  configuration.SetMinimumFrameRate(0.0f);
  EXPECT_EQ(configuration.GetElapsedCap(), 0);
  EXPECT_EQ(configuration.TakeElapsedTicks(9000), 9000);
}

TEST(ApplicationConfiguration, FixedFrameTimeWithoutAFrameRateKeepsTheMeasuredDelta) {
  ApplicationConfiguration configuration;
  configuration.SetVariableFrameTime(false);
  configuration.SetFrameRate(0.0f);
  EXPECT_EQ(configuration.TakeElapsedTicks(3000), 3000);
}

}  // namespace
