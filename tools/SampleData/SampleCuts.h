#pragma once

// The benchmark's four cuts: a loading block whose background set-up clip
// loads the cut's region (map command 5 in cut mode), with the camera at the
// shot's start and a background focus clip that holds the cut until the map
// has loaded what that view needs, then the scene block with a local camera clip whose
// camera data moves the eye along a straight track over the map, looking at
// it.

#include <cstdint>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

// Where the camera of a scene starts and ends and where it looks: the target
// is the eye plus `look` through the whole shot.
struct CutShot {
  const char* cut;
  std::uint32_t region;
  // The region's weather the set-up selects (its weather layout's id in the
  // region table: 1 day, 2 night); the weather brings the region's sky.
  std::uint32_t weather;
  float from[3];
  float to[3];
  float look[3];
};

// The shots of kCutNames, in the same order.
extern const CutShot kCutShots[4];

// Ticks of one curve frame of the camera data (30 a second).
inline constexpr auto kCurveFrameTicks =
    static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerCurveFrame);
// The background set-up's map command: change to the region of the
// parameter's low 16 bits with the weather of its high 16 bits.
inline constexpr std::int32_t kChangeRegionCommand = 5;
inline constexpr std::uint32_t kWeatherShift = 16;
// The clip classes, by index in the cut's class table.
inline constexpr std::uint8_t kSetupClipClass = 0;
inline constexpr std::uint8_t kCameraClipClass = 1;
inline constexpr std::uint8_t kFocusClipClass = 2;
// The set-up record's version (the clip type's version byte).
inline constexpr std::uint8_t kSetupClipVersion = 6;
// The focus record's version: 2 carries the hold flag in its flags byte.
inline constexpr std::uint8_t kFocusClipVersion = 2;
// The camera the cut's clip makes: an id the scene's view never uses, so
// the view follows the cut camera through the scene world.
inline constexpr std::uint16_t kCutCameraId = 9;

// The cut of a shot, before it is written, and its file.
CutDataFiles::CutFileWriter MapCutWriter(const CutShot& shot, std::uint32_t loadingTicks,
                                         std::uint32_t sceneTicks);
std::vector<std::uint8_t> MakeMapCut(const CutShot& shot, std::uint32_t loadingTicks,
                                     std::uint32_t sceneTicks);

}  // namespace SampleData
