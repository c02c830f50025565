// The camp's two winds as the map writer lays them out: only the camp's main
// layout has wind objects, a calm and a gust whose values say how much the
// gust strengthens the chains' wind. (The program path, the written layout
// loaded and a cut's wind-parameter clip switching its sources, is
// MapWeatherTest.TheCampsWindClipSwitchesItsLayoutWindsAndTheChainsFollow.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/MapData/SampleMaps.h"
#include "tools/MapData/SampleWind.h"

namespace Tools::MapData {
namespace {

constexpr std::int32_t kWindKind = 19;

TEST(SampleWind, OnlyTheCampsMainLayoutHoldsTheCalmAndTheGust) {
  EXPECT_EQ(kCampCalmWind.value, kWindValuePerStrength) << "the calm leaves the chains' own wind";
  EXPECT_GE(kCampGustWind.value, 3 * kCampCalmWind.value) << "a gust well above the calm";
  EXPECT_EQ(WindObjectName(kCampCalmWind), "wind_calm_def");
  int holding = 0;
  for (const SampleFile& file : WriteSampleMaps({16, 2, {}})) {
    if (file.kind != SampleFileKind::kLayout) continue;
    const auto found = std::find_if(file.baseObjectsOfKind.begin(), file.baseObjectsOfKind.end(),
                                    [](const auto& entry) { return entry.first == kWindKind; });
    const std::string calm = WindObjectName(kCampCalmWind), gust = WindObjectName(kCampGustWind);
    const bool namesCalm =
        std::search(file.bytes.begin(), file.bytes.end(), calm.begin(), calm.end()) != file.bytes.end();
    if (found == file.baseObjectsOfKind.end()) {
      EXPECT_FALSE(namesCalm) << file.name;
      continue;
    }
    ++holding;
    EXPECT_EQ(file.name, "man0l020_fld") << "the camp's main layout";
    EXPECT_EQ(found->second, 2);
    EXPECT_TRUE(namesCalm);
    EXPECT_NE(std::search(file.bytes.begin(), file.bytes.end(), gust.begin(), gust.end()), file.bytes.end());
  }
  EXPECT_EQ(holding, 1);
}

}  // namespace
}  // namespace Tools::MapData
