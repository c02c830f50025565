#pragma once

// The forest camp's winds: two wind objects of the camp's main layout, a
// calm and a gust, each with one instance named after it. The camp's draw
// environment refers to the calm one, so its wind parameter carries the calm
// object's name; a wind-parameter clip naming that parameter switches which
// of the two instances takes the environment's wind items. The object's
// wind value is the strength the characters' chains get while that wind
// blows, in hundredths of the chains' own wind (100: as they are).

#include <cstdint>
#include <string>

namespace Tools::MapData {

struct SampleWind {
  const char* instance;  // the wind source's name (the clip's keys)
  std::uint32_t value;   // chain wind strength, hundredths
};

inline constexpr std::uint32_t kWindValuePerStrength = 100;
inline constexpr SampleWind kCampCalmWind{"wind_calm", 100};
inline constexpr SampleWind kCampGustWind{"wind_gust", 450};
// A wind object's base-object name: its instance's and this.
inline constexpr char kWindObjectSuffix[] = "_def";

// The base object of `wind` (what the draw environment's wind parameter is
// named after when it refers to it).
std::string WindObjectName(const SampleWind& wind);

}  // namespace Tools::MapData
