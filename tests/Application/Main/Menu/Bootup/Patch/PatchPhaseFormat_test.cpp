#include "Application/Main/Menu/Bootup/Patch/PatchPhaseFormat.h"

#include <gtest/gtest.h>

namespace Application::Main::Menu::Bootup::Patch {
namespace {

TEST(PatchPhaseFormat, TransferRatesStepBy1000) {
  const struct {
    std::uint64_t rate;
    const char* text;
  } cases[] = {
      {0, "@100024/s0.0"},       {999, "@100024/s999.0"},         {1000, "@100025/s1.0"},
      {1500000, "@100026/s1.5"}, {2500000000ull, "@100027/s2.5"}, {7000000000000ull, "@100027/s7000.0"}};
  for (const auto& entry : cases) EXPECT_EQ(FormatTransferRate(entry.rate), entry.text) << entry.rate;
}

TEST(PatchPhaseFormat, SizesStepBy1024AndRoundOnceDivided) {
  const struct {
    std::uint64_t bytes;
    std::uint64_t value;
    std::uint32_t unit;
  } cases[] = {{1536, 2, 1},
               {1023, 1023, 0},
               {static_cast<std::uint64_t>(5.5 * 1024 * 1024 * 1024), 6, 3},
               {std::uint64_t{3} << 50, 3145728, 3}};
  for (const auto& entry : cases) {
    const ScaledSize scaled = ScaleByUnit(entry.bytes);
    EXPECT_EQ(scaled.value, entry.value) << entry.bytes;
    EXPECT_EQ(scaled.unit, entry.unit) << entry.bytes;
  }
  EXPECT_EQ(DriveOfFolder(" C :\\Users\\x\\downloads"), "C");
  EXPECT_EQ(DriveOfFolder("/home/x/downloads"), "/home/x/downloads");
}

TEST(PatchPhaseFormat, TimeLeftFromTheAveragedRate) {
  EXPECT_EQ(FormatTimeLeft(50.0f, 0.5f), "0:01:40");
  EXPECT_EQ(FormatTimeLeft(0.0f, 0.01f), "2:46:40");
  EXPECT_EQ(FormatTimeLeft(10.0f, 0.0f), "");
}

TEST(PatchPhaseFormat, TheAverageIsRecomputedOncePerSecondOverTwentySlots) {
  RateAverager averager;
  averager.Add(10.0f, 1000);
  EXPECT_EQ(averager.GetAverage(), 0.0f) << "the very first addition does not recompute";
  averager.Add(10.0f, 1000);
  EXPECT_EQ(averager.GetAverage(), 0.0f);
  averager.Add(10.0f, 1001);  // 20 + 10 over 20 slots
  EXPECT_FLOAT_EQ(averager.GetAverage(), 1.5f);
  averager.Add(0.0f, 1005);  // three empty seconds count as 0
  EXPECT_FLOAT_EQ(averager.GetAverage(), 1.5f);
  averager.Add(0.0f, 1100);  // a long gap clears every slot
  EXPECT_FLOAT_EQ(averager.GetAverage(), 0.0f);
  EXPECT_FLOAT_EQ(averager.GetPeak(), 1.5f);
  averager.Reset();
  EXPECT_EQ(averager.GetPeak(), 0.0f);
}

}  // namespace
}  // namespace Application::Main::Menu::Bootup::Patch
