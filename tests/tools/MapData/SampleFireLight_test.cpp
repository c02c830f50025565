// The camp fire's flicker keys: a loop of the light's own values scaled
// within the stated range, closing on its first key, and restless enough to
// read as a flicker. (The program path, the clip binding the light and
// driving its node, is MapWeatherTest.TheCampsFireLightFollowsItsFlickerClip.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/MapData/SampleFireLight.h"
#include "tools/MapData/SampleMaps.h"

namespace Tools::MapData {
namespace {

TEST(SampleFireLight, TheFlickerLoopsWithinItsRangeAndTurnsOften) {
  const LayoutData::LightDescription light = FireLight();
  const std::vector<FireFlickerKey> keys = FireFlickerKeys();
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(kFireFlickerFrames / kFireFlickerStep + 1));
  int turns = 0;
  int direction = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].frame, static_cast<float>(i) * kFireFlickerStep);
    const double share = static_cast<double>(keys[i].intensity) / light.intensity;
    EXPECT_GE(share, kFireFlickerLow - 1e-6);
    EXPECT_LE(share, kFireFlickerHigh + 1e-6);
    // The flames redden as they sink: red stays, green and blue follow.
    EXPECT_EQ(keys[i].colour[0], light.colour[0]);
    EXPECT_LT(keys[i].colour[1] / light.colour[1], 1.0 + 0.35 * (kFireFlickerHigh - 1.0) + 1e-5);
    EXPECT_NEAR(keys[i].colour[1] / light.colour[1], keys[i].colour[2] / light.colour[2], 1e-5);
    if (i == 0) continue;
    const float change = keys[i].intensity - keys[i - 1].intensity;
    const int now = change > 0 ? 1 : change < 0 ? -1 : 0;
    if (now != 0 && direction != 0 && now != direction) ++turns;
    if (now != 0) direction = now;
  }
  EXPECT_EQ(keys.back().intensity, keys.front().intensity) << "the loop jumps";
  EXPECT_EQ(keys.back().colour, keys.front().colour);
  EXPECT_GE(turns, 10);
}

TEST(SampleFireLight, TheCampHoldsTheFireAndItsFlickerTimeLine) {
  const std::vector<SampleFile> files = WriteSampleMaps({16, 2, {}});
  const std::vector<std::uint8_t> flicker = WriteFireFlickerCut();
  ASSERT_FALSE(flicker.empty());
  int holding = 0;
  for (const SampleFile& file : files) {
    const auto found = std::search(file.bytes.begin(), file.bytes.end(), flicker.begin(), flicker.end());
    if (found == file.bytes.end()) continue;
    ++holding;
    EXPECT_NE(file.name.find("man0l020"), std::string::npos) << file.name;
  }
  EXPECT_EQ(holding, 1) << "the flicker's cut data is embedded in the camp's main layout only";
}

}  // namespace
}  // namespace Tools::MapData
