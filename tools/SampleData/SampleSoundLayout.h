#pragma once

// The maps' ambience: per region the sound emitters of its main layout that
// play the ambience banks, and the same as a sound layout text (the sound
// layout text format), which the data set no longer writes. It lies beside the
// region's main layout: layout 0x03C1MMNN has its sound layout at
// 0x03CBMMNN. Bank ids in the text are the banks' file ids (sound 0 of each);
// the map loads those files and translates the ids into bank handles as it
// reads the text.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/MapData/SampleMaps.h"
#include "tools/SampleData/SampleContent.h"

namespace SampleData {

inline constexpr std::uint32_t kSoundLayoutKeyBase = 0x03CB0000u;
inline constexpr std::uint32_t kLayoutKeyMask = 0xFFFFu;
inline constexpr std::uint32_t SoundLayoutKeyOf(std::uint32_t layoutKey) {
  return kSoundLayoutKeyBase | (layoutKey & kLayoutKeyMask);
}

// What one map's emitters play: the ambient loop everywhere, and a point
// sound (its bank 0 for none) at a place with its inner and outer radius.
struct SoundLayoutRow {
  const char* cut;
  std::uint32_t ambienceFileId;
  float ambienceVolume;
  std::uint32_t pointFileId;
  float point[3];
  float inner;
  float outer;
  float pointVolume;
};
extern const SoundLayoutRow kSoundLayoutTable[4];
// The sound page each map's emitters are read into.
inline constexpr std::int32_t kSoundLayoutPageBase = 100;

// Each map's ambience as sound emitters of its main layout (what
// `Tools::MapData::SampleMapOptions::soundEmitters` takes): the ambient loop
// (emitter kind 1, an ambient record, no position) at the map's centre and,
// where the row has one, the point sound (kind 3, a 3D point record whose
// position the instance gives) at its place; and the meadow's environment
// sound (type 10, no parameters: the map writer puts it into the weather
// layout with the time line that asks for it). Each names its bank as
// "amb_<kind>" under the bank's file key.
inline constexpr std::uint32_t kEnvironmentSoundMap = 0;
std::vector<Tools::MapData::SampleSoundEmitter> MakeSoundEmitters();

// The layout text of map m (0-3): the same sounds as a sound layout text (the
// data set no longer writes these; the emitters play them).
std::string MakeSoundLayoutText(std::uint32_t map);
// The four sound layouts.
void AppendSoundLayoutFiles(std::vector<SampleFile>* files);
// Whether a path is one of them.
bool IsSoundLayoutPath(const std::string& path);
// Reads a sound layout with the program's reader: every object made, every
// bank id an ambience bank of the set; a message naming the fault, or empty.
std::string CheckSoundLayout(const Bytes& bytes);

}  // namespace SampleData
