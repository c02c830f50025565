#pragma once

// The people of the sample maps' main layouts: layout characters (kind 14)
// whose models are figures made from the character kit's parts on the
// character skeleton, each package holding its model's looping motion. The
// market has a crowd of three figures standing about the stalls, each
// instance at its own point of its loop (a global-time motion with a
// randomised offset); the great hall two guards at the dais, in step.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Animation/CycleMotion.h"
#include "tools/SceneKit/KitCharacter.h"
#include "tools/SceneKit/KitPackage.h"

namespace Tools::MapData {

// A figure's package: its model and the motions it names.
struct CrowdFigure {
  SceneKit::KitModel model;
  SceneKit::CharaBuild build;  // the skeleton and the motion are made for it
  std::string motion;          // the motion's resource id (the layout's entry names it)
  SceneKit::Bytes motionFile;  // an animation file of one looping motion
};

// One layout character: which figure, where, turned by `yaw` about y, and
// its motion's offset from the layout world's clock (in frames; randomised
// within +-offset when asked).
struct CrowdMember {
  std::string figure;
  float position[3] = {0, 0, 0};
  float yaw = 0;
  std::int32_t offset = 0;
  bool randomise = false;
};

inline constexpr std::uint32_t kMarketMap = 1;
inline constexpr std::uint32_t kHallMap = 3;
// The motions loop over this many frames (30 a second).
inline constexpr std::uint32_t kCrowdLoopFrames = 90;
inline constexpr std::uint32_t kGuardLoopFrames = 120;

// The figures: "crowd_a" to "crowd_c" (the market) and "guard" (the hall).
std::vector<CrowdFigure> CrowdFigures();
// A figure's looping motion as a cycle over the character skeleton (talking
// for the crowd, standing guard for "guard"), made for `build`.
AnimationFiles::CycleMotion CrowdCycle(const std::string& figure, const SceneKit::CharaBuild& build);
// The layout characters a map's main layout places (none for the others).
std::vector<CrowdMember> CrowdOf(std::uint32_t map);

}  // namespace Tools::MapData
