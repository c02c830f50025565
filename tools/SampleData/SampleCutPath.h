#pragma once

// The benchmark character moving along its path in a sample cut's scene
// block: one auto-move clip per moving span of the cut's script, each walking
// (or running) its share of the path at the span's speed over trace points
// on the map's ground. The program runs these clips through the character's
// own path follower, which moves its scene actor; the engine's curve and
// move-position clips reach the actor only through character services the
// program's cut player does not give.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

// The clip class that walks a bound character along trace points, and the
// track of the curve data that holds the points (point i at frame i).
inline constexpr char kCutMoveClip[] = "TalmereAutoMoveClip";
inline constexpr std::uint8_t kCutMoveClipVersion = 0;
inline constexpr char kCutMoveTrack[] = "TracePoint";
// The most ground distance between two trace points, metres: the points
// follow the ground's rise and fall between them.
inline constexpr float kCutTraceSpacing = 0.5f;

// One moving span of a cut as a leg of its path: the scene block's ticks it
// starts and ends at, the ground speed (metres a second), the leg's distances
// along the path and its trace points (on the ground, the first at `from`,
// the last at `to`).
struct CutMoveLeg {
  std::int32_t startTicks = 0;
  std::int32_t endTicks = 0;
  float speed = 0.0f;
  float from = 0.0f;
  float to = 0.0f;
  bool running = false;
  std::vector<std::array<float, 3>> points;
};

// The point `distance` metres along the path of cut `cut` (from its start
// towards its end, horizontally) on the map's ground.
std::array<float, 3> CutPathPointAt(std::size_t cut, std::uint32_t sceneTicks, float distance);

// The legs of cut `cut` in a scene block of `sceneTicks`, in time order; one
// per moving span of its script that covers ground; empty outside the cut
// table.
std::vector<CutMoveLeg> CutMoveLegsOf(std::size_t cut, std::uint32_t sceneTicks);

// How long after its last leg's end the character is stood at its stand
// point (the program's walk gathers speed at its start and slows down onto
// its end, so it arrives a little after the leg's end), and the scene block's tick at
// which that happens: -1 when the cut has no leg or the block is over by then.
inline constexpr float kCutPathSettleSeconds = 0.75f;
std::int32_t CutPathSettleTicks(std::size_t cut, std::uint32_t sceneTicks);

// Adds the curve data and one auto-move clip per leg to block `sceneBlock`
// for the character proxy the cut already has (AddCutCharacterClips), and
// the set-pos clip at CutPathSettleTicks that stands it, on the ground and
// facing the camera's middle, at its stand point (CutCharacterPlaceOf). The
// clips name their curves by local resource index: add them after every
// named resource of the cut. False when the cut, the block or the proxy is
// missing (the writer unchanged).
bool AddCutPathClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t sceneBlock,
                     std::uint32_t sceneTicks);

}  // namespace SampleData
