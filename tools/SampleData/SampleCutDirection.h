#pragma once

// The direction of the whole picture in each sample cut, as clips the cut
// writer adds: the shadow set-up (the engine's "ShadowClip" on the cut's
// post-effect settings: the meadow and the hall draw shadow maps along
// their main light; the market and the camp switch them off, since the
// settings outlast the cut that made them) and the hall's black fade at the
// end of the run (the application's "TalmereBlackFadeClip", fading the
// framework's plane to opaque black).

#include <array>
#include <cstddef>
#include <cstdint>

#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

// Shadow record (version 0) flag bits: the enable switch and the second
// switch the renderer also needs before it draws any shadow map.
inline constexpr std::uint32_t kShadowEnableBit = 1u << 0;
inline constexpr std::uint32_t kShadowSecondSwitchBit = 1u << 3;
// Flag bits 9, 10 and 11 carry the shadow-map splits' far distances (the
// leading positive, increasing ones give the split count).
inline constexpr unsigned kShadowSplitDistanceBit = 9;
inline constexpr int kShadowSplitDistances = 3;
inline constexpr std::uint8_t kShadowClipVersion = 0;
inline constexpr char kShadowClipName[] = "ShadowClip";

inline constexpr char kBlackFadeClipName[] = "TalmereBlackFadeClip";
inline constexpr std::uint8_t kBlackFadeClipVersion = 0;
// The record's target: 0 fades to opaque black, 1 back to transparent.
inline constexpr std::int32_t kFadeToBlack = 0;
// The fade's length in record frames (30 a second), and how long before
// the scene block's end it starts: it is black for the block's last half
// second.
inline constexpr std::int32_t kBlackFadeFrames = 30;
inline constexpr std::int32_t kBlackFadeLeadFrames = 45;

// The camp's gust: the engine's "WindParamClip" on the cut's common actor
// over the whole scene block, naming the wind parameter of the camp's draw
// environment (its calm wind object's name) and keying the calm wind
// source, the gust from kGustStartShare of the block for kGustFrames record
// frames, then the calm again. Each switch is keyed twice a frame apart, so
// that it falls on its frame (the clip takes the nearer key).
inline constexpr char kWindParamClipName[] = "WindParamClip";
inline constexpr std::uint8_t kWindParamClipVersion = 0;
inline constexpr double kGustStartShare = 0.35;
inline constexpr std::int32_t kGustFrames = 45;

struct CutDirection {
  bool shadows = false;    // shadow maps on (else off)
  bool blackFade = false;  // fades to black at the end of the scene block
  int shadowSplits = 0;    // shadow-map splits over the shot's depth
  bool gust = false;       // a gust of the layout's wind in the scene block
};

// The gust of cut `cut` in a scene block of `sceneTicks`: its first and
// its end record frame (30 a second) in the block; {-1, -1} for a cut
// without one.
struct GustSpan {
  std::int32_t start = -1;
  std::int32_t end = -1;
};
GustSpan CutGustOf(std::size_t cut, std::uint32_t sceneTicks);

// What sample cut `cut` (the order of kCutShots) asks for; all off outside
// the table.
CutDirection CutDirectionOf(std::size_t cut);

// The far distances of cut `cut`'s shadow-map splits, 0 past its split
// count: the splits share the distance from the camera to what it looks at
// evenly, so the last one reaches the shot's subject (the renderer adds a
// margin beyond the last). All 0 for a cut without shadows.
std::array<float, kShadowSplitDistances> ShadowSplitDistances(std::size_t cut);

// The tick in the scene block at which cut `cut`'s black fade starts
// (-1 for a cut without one).
std::int32_t BlackFadeStart(std::size_t cut, std::uint32_t sceneTicks);

// Adds cut `cut`'s direction clips on actor `actor` (the cut's common
// actor): the shadow clip first in block `setupBlock` (the loading block,
// ahead of its clip that holds the schedule, so that the settings change
// before the cut's map is shown) and, where asked, the black fade and the
// gust in block `sceneBlock`. False, with nothing added, for a cut past the four or a
// block the writer lacks.
bool AddCutDirectionClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t setupBlock,
                          std::size_t sceneBlock, std::uint8_t actor);

}  // namespace SampleData
