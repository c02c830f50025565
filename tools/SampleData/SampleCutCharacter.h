#pragma once

// The benchmark character in the sample cuts: a proxy actor named after the
// cuts' main actor number ("10000", the name the program gives the benchmark
// character's scene actor), bound in the loading block, and a set-pos clip
// right after the bind standing the character on the map's ground at the
// start of its path, which ends where the shot's camera sees it all along
// its track.

#include <array>
#include <cstddef>
#include <cstdint>

#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

struct CutShot;

// The name of the character proxy and the clip classes it uses.
inline constexpr char kCutCharacterName[] = "10000";
inline constexpr char kCutBindClip[] = "BindActorClip";
inline constexpr std::uint8_t kCutBindClipVersion = 2;
inline constexpr char kCutSetPosClip[] = "SetPosClip";
inline constexpr std::uint8_t kCutSetPosClipVersion = 0;

// Where the character of cut `cut` (an index of kCutShots) stands: x and z of
// its stand point, y the map's ground height there; and its turn about the
// up axis (radians) towards the shot's middle eye.
struct CutCharacterPlace {
  std::array<float, 3> position{};
  float yaw = 0.0f;
};
CutCharacterPlace CutCharacterPlaceOf(std::size_t cut);

// The path the character of cut `cut` moves along in a scene block of
// `sceneTicks`: it ends at the stand point of CutCharacterPlaceOf and starts
// farther along the shot's horizontal look, as far back as the moving spans
// of the cut's script carry it at their speeds, so it comes towards the
// camera. Both ends stand on the map's ground; `yaw` faces from start to end.
struct CutCharacterPath {
  std::array<float, 3> start{};
  std::array<float, 3> end{};
  float yaw = 0.0f;
  float length = 0.0f;  // horizontal, metres
};
CutCharacterPath CutCharacterPathOf(std::size_t cut, std::uint32_t sceneTicks);

// Adds the proxy, its bind clip at the start of `bindBlock` and the set-pos
// clip at the start of `placeBlock`, each ahead of a holding focus clip there;
// false when the cut index or a block is out of range (the writer unchanged).
// The set-pos clip stands the character at the start of its path for a scene
// block of `sceneTicks`, facing along it (with no ticks the path has no
// length: at the stand point, facing the camera).
bool AddCutCharacterClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t bindBlock,
                          std::size_t placeBlock, std::uint32_t sceneTicks = 0);

}  // namespace SampleData
