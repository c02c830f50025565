#pragma once

// The sound a sample cut plays, as the clips the cut writer adds to a block:
// the cut's music through a music clip (TalmereBgmClip, file id 0x07FE0001 +
// the cut's index) and one sound effect through a sound clip
// (TalmereSoundClip version 2, file id 0x5B2D0001 + the cut's index). The
// sound clip is never synchronised: a synchronised clip holds its cut until
// its bank has loaded. Ambience is not a clip: the layouts' sound emitters
// name the ambience banks (SampleSound.h).

#include <cstddef>
#include <cstdint>

#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

struct CutSoundOptions {
  std::size_t block = 1;  // the scene block
  // The actor the clips are on: the cut's common actor, so that the sound
  // clip plays through the camera's emitter (a bound character would be
  // asked for its own emitter).
  std::uint8_t actor = 0;
  std::int32_t musicStart = 0;  // cut ticks into the block
  std::int32_t musicFade = 0;   // as the music clip gives it to the cut manager
  std::int32_t effectStart = 0;
  float effectVolume = 0.8f;
};

// The file ids of cut i's music and effect (i = 0 to 3, the order of kCutNames).
std::uint32_t CutMusicId(std::size_t cut);
std::uint32_t CutEffectId(std::size_t cut);

// Adds the music clip and the sound clip of cut `cut` to the options' block
// (their clip classes are added to the writer when it has none of that name
// and version). False, with nothing added, for a cut index past the four or
// a block the writer does not have.
bool AddCutSoundClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, const CutSoundOptions& options);

}  // namespace SampleData
