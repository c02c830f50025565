#include "tools/SampleData/SampleCutSound.h"

#include <iterator>

#include "tools/CutData/DirectionClipRecords.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleSound.h"

namespace SampleData {

namespace {

constexpr char kMusicClip[] = "TalmereBgmClip";
constexpr std::uint8_t kMusicClipVersion = 0;
constexpr char kSoundClip[] = "TalmereSoundClip";
// Version 2: flags, slot, volume, fade and the variant list.
constexpr std::uint8_t kSoundClipVersion = 2;
constexpr std::uint32_t kEffectBase = 0x5B2D0001u;
constexpr std::size_t kCuts = std::size(kCutNames);

}  // namespace

std::uint32_t CutMusicId(std::size_t cut) {
  return kMusicTable[cut % kCuts].fileId;
}

std::uint32_t CutEffectId(std::size_t cut) {
  return kEffectBase + static_cast<std::uint32_t>(cut % kCuts);
}

bool AddCutSoundClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, const CutSoundOptions& options) {
  if (cut >= kCuts || options.block >= writer.blocks.size()) return false;
  CutDataFiles::Clip music;
  music.clipClass = CutClipClass(writer, kMusicClip, kMusicClipVersion);
  music.actor = options.actor;
  music.start = options.musicStart;
  music.record = CutDataFiles::BgmRecord(options.musicFade, static_cast<std::int32_t>(CutMusicId(cut)));

  CutDataFiles::SoundClipSpec spec;
  spec.flags = 0;  // not positional, not synchronised, no variants by character
  spec.slot = 0;
  spec.volume = options.effectVolume;
  spec.variants = {static_cast<std::int32_t>(CutEffectId(cut))};
  CutDataFiles::Clip effect;
  effect.clipClass = CutClipClass(writer, kSoundClip, kSoundClipVersion);
  effect.actor = options.actor;
  effect.start = options.effectStart;
  effect.record = CutDataFiles::SoundRecord(spec);

  // A block lists its clips by start.
  std::vector<CutDataFiles::Clip>& clips = writer.blocks[options.block].clips;
  for (CutDataFiles::Clip* clip : {&music, &effect}) {
    auto at = clips.begin();
    while (at != clips.end() && at->start <= clip->start) ++at;
    clips.insert(at, *clip);
  }
  return true;
}

}  // namespace SampleData
