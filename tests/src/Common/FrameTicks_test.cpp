#include "src/Common/FrameTicks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using YORB::Ulka::Engine::Common::FrameTicks;
namespace Common = YORB::Ulka::Engine::Common;

// Every consumer keeps the precision it has always computed in; a conversion
// that silently switched between float and double would move animation and
// fade values by a rounding step. The references are written out here on
// purpose, independent of the constants under test.
struct ConversionCase {
  const char* name;
  std::int64_t ticks;
};

class FrameTicksConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(FrameTicksConversion, KeepsEachPrecisionBitForBit) {
  const std::int64_t t = GetParam().ticks;
  const FrameTicks ticks(t);
  EXPECT_EQ(ticks.GetTicks(), t);
  EXPECT_EQ(ticks.GetSeconds(), static_cast<double>(t) / 300000.0);
  EXPECT_EQ(ticks.GetSecondsFloat(), static_cast<float>(t) / 300000.0f);
  EXPECT_EQ(ticks.GetMotionFrames(), static_cast<float>(t) * 30.0f / 300000.0f);
  EXPECT_EQ(ticks.GetMotionFramesDouble(), static_cast<double>(t) * 30.0 / 300000.0);
  EXPECT_EQ(ticks.IsPositive(), t > 0);
  EXPECT_EQ(ticks.IsZero(), t == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, FrameTicksConversion,
    ::testing::Values(ConversionCase{"Nothing", 0}, ConversionCase{"OneNominalFrame", 10010},
                      ConversionCase{"CappedFrame", 20019}, ConversionCase{"OneSecond", 300000},
                      ConversionCase{"Backwards", -150000},
                      // Beyond float's exact integers: the single-precision
                      // forms round the count first.
                      ConversionCase{"LongRun", (std::int64_t{1} << 25) + 3}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

TEST(FrameTicksTest, RateAndTaskArgument) {
  EXPECT_EQ(Common::kTicksPerSecond, 300000);
  EXPECT_EQ(Common::kTicksPerMillisecond, 300);
  EXPECT_EQ(Common::kMotionFramesPerSecond, 30);
  EXPECT_EQ(FrameTicks().GetTicks(), 0);

  // A task run without an argument sees no time; with one, the frame's value.
  EXPECT_EQ(FrameTicks::FromTaskArgument(nullptr), FrameTicks());
  FrameTicks frame(4800);
  EXPECT_EQ(frame.GetTaskArgument(), &frame);
  EXPECT_EQ(FrameTicks::FromTaskArgument(frame.GetTaskArgument()), FrameTicks(4800));
}

}  // namespace
