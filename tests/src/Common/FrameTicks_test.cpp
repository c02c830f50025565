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

TEST(FrameTicksTest, Rate) {
  EXPECT_EQ(Common::kTicksPerSecond, 300000);
  EXPECT_EQ(Common::kTicksPerMillisecond, 300);
  EXPECT_EQ(Common::kMotionFramesPerSecond, 30);
  EXPECT_EQ(FrameTicks().GetTicks(), 0);
}

// Every named unit against the count written out by hand: a second of
// 300000 ticks split into so many frames.
struct UnitCase {
  const char* name;
  std::int64_t perSecond;
  std::int64_t ticksPerUnit;
  std::int64_t expectedPerSecond;
  std::int64_t expectedTicks;
};

TEST(FrameTicksTest, EveryUnitAgainstItsHandCount) {
  const UnitCase cases[] = {
      {"Millisecond", Common::kMillisecondsPerSecond, Common::kTicksPerMillisecond, 1000, 300},
      {"MotionFrame", Common::kMotionFramesPerSecond, Common::kTicksPerMotionFrame, 30, 10000},
      {"RecordFrame", Common::kRecordFramesPerSecond, Common::kTicksPerRecordFrame, 30, 10000},
      {"CurveFrame", Common::kCurveFramesPerSecond, Common::kTicksPerCurveFrame, 30, 10000},
      {"EffectFrame", Common::kEffectFramesPerSecond, Common::kTicksPerEffectFrame, 60, 5000},
  };
  for (const UnitCase& c : cases) {
    EXPECT_EQ(c.perSecond, c.expectedPerSecond) << c.name;
    EXPECT_EQ(c.ticksPerUnit, c.expectedTicks) << c.name;
    EXPECT_EQ(c.perSecond * c.ticksPerUnit, 300000) << c.name;
  }
}

// Counts on both sides of a frame's boundary: whole frames are truncated
// towards zero as the integer conversions do, and the fractional motion
// frames land exactly on the whole numbers at the boundary.
struct BoundaryCase {
  const char* name;
  std::int64_t ticks;
  std::int64_t wholeMotionFrames;
  std::int64_t wholeEffectFrames;
  std::int64_t wholeMilliseconds;
  double motionFrames;
};

TEST(FrameTicksTest, WholeUnitsAtTheBoundaries) {
  const BoundaryCase cases[] = {
      {"JustBeforeAMotionFrame", 9999, 0, 1, 33, 0.9999},
      {"OnAMotionFrame", 10000, 1, 2, 33, 1.0},
      {"JustAfterAMotionFrame", 10001, 1, 2, 33, 1.0001},
      {"JustBeforeAnEffectFrame", 4999, 0, 0, 16, 0.4999},
      {"OnAMillisecond", 300, 0, 0, 1, 0.03},
      {"JustBeforeAMillisecond", 299, 0, 0, 0, 0.0299},
      {"OneSecond", 300000, 30, 60, 1000, 30.0},
      {"BackwardsTruncatesTowardsZero", -10001, -1, -2, -33, -1.0001},
  };
  for (const BoundaryCase& c : cases) {
    EXPECT_EQ(c.ticks / Common::kTicksPerMotionFrame, c.wholeMotionFrames) << c.name;
    EXPECT_EQ(c.ticks / Common::kTicksPerEffectFrame, c.wholeEffectFrames) << c.name;
    EXPECT_EQ(c.ticks / Common::kTicksPerMillisecond, c.wholeMilliseconds) << c.name;
    EXPECT_DOUBLE_EQ(FrameTicks(c.ticks).GetMotionFramesDouble(), c.motionFrames) << c.name;
  }
}

}  // namespace
