#pragma once

// What the benchmark character does in each sample cut's scene block: spans
// of the block (as fractions of its length) each playing one motion, moving
// along the cut's path or standing where the path ends. The motion clips,
// the movement along the path and the camera shots all read this one table,
// so the character walks while it moves and the shots find it where it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/SceneKit/KitMotions.h"

namespace SampleData {

struct CutActSpan {
  float from;  // fraction of the scene block
  float to;
  SceneKit::CharaMotion motion;
  bool moving;  // along the path (walk or run); else standing at its end
};

// The meadow: walks its path, stops and idles. The market: walks through and
// waves. The camp: runs in and kneels. The hall: walks the aisle.
inline constexpr CutActSpan kMeadowActs[] = {{0.0f, 0.55f, SceneKit::CharaMotion::kWalk, true},
                                             {0.55f, 1.0f, SceneKit::CharaMotion::kIdle, false}};
inline constexpr CutActSpan kMarketActs[] = {{0.0f, 0.5f, SceneKit::CharaMotion::kWalk, true},
                                             {0.5f, 1.0f, SceneKit::CharaMotion::kWave, false}};
inline constexpr CutActSpan kCampActs[] = {{0.0f, 0.35f, SceneKit::CharaMotion::kRun, true},
                                           {0.35f, 1.0f, SceneKit::CharaMotion::kKneel, false}};
inline constexpr CutActSpan kHallActs[] = {{0.0f, 1.0f, SceneKit::CharaMotion::kWalk, true}};

// The spans of sample cut `cut` (the order of kCutShots), in time order;
// empty outside the table.
inline std::span<const CutActSpan> CutActsOf(std::size_t cut) {
  switch (cut) {
    case 0:
      return kMeadowActs;
    case 1:
      return kMarketActs;
    case 2:
      return kCampActs;
    case 3:
      return kHallActs;
    default:
      return {};
  }
}

// Ground speeds of the moving motions, metres a second.
inline constexpr float kWalkSpeed = 1.4f;
inline constexpr float kRunSpeed = 3.6f;

}  // namespace SampleData
