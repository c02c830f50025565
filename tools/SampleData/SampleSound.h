#pragma once

// The sample data set's sound: the scenes' and the result screen's music
// (stream banks of procedural loops), the sound effects (Debian's
// freedesktop sound theme, copied unchanged into banks), the ambience banks
// the maps' sound emitters name, and data/credits.txt, which names every
// Debian file the set is made from and its licence.
//
// Every bank is a "KVDB"/"SSCF" bank of version 3 with one sound (index 0,
// the one the sound module plays) of one track whose wave is Ogg Vorbis
// (codec 6). Loops carry the loop flag, loop points on Ogg page starts and a
// crossfaded join; music and ambience are 32 kHz stereo.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SoundKit/AmbienceMaker.h"
#include "tools/SoundKit/MusicComposer.h"

namespace SampleData {

// The music the benchmark asks for by file id: 0x07FE0000 + the cut's music
// number, and the result screen's 0x07FE001C.
struct MusicRow {
  std::uint32_t fileId;
  SoundKit::MusicMood mood;
  const char* plays;  // the cut or screen it is written for
};
extern const MusicRow kMusicTable[5];
inline constexpr std::uint32_t kMusicCueBase = 0x07FE0000u;

// Sound effects: the cuts' sound clip ids and the logo sound.
struct EffectRow {
  std::uint32_t fileId;
  const char* themeFile;  // in kSoundThemeFolder
  const char* plays;
};
extern const EffectRow kEffectTable[5];
inline constexpr char kSoundThemeFolder[] = "/usr/share/sounds/freedesktop/stereo";
inline constexpr char kSoundThemePackage[] = "sound-theme-freedesktop";

// Ambience banks: the "fcss" resources the layouts' sound emitters name.
struct AmbienceRow {
  std::uint32_t fileId;
  SoundKit::AmbienceKind kind;
  const char* plays;
};
extern const AmbienceRow kAmbienceTable[4];

// Licence of a theme file as its Debian copyright file states it.
struct ThemeLicence {
  const char* themeFile;
  const char* copyright;
  const char* licence;
  const char* licenceUrl;
};
extern const ThemeLicence kThemeLicences[4];

inline constexpr char kCreditsPath[] = "data/credits.txt";
inline constexpr std::uint32_t kSoundSampleRate = 32000;

// What a sound file of the set must read back as, found by its path.
struct SoundFileSpec {
  enum class Source : std::uint8_t { kMusic, kEffect, kAmbience };
  Source source = Source::kMusic;
  bool stream = false;         // a stream bank (music)
  bool loops = false;          // loop flag and loop points
  std::uint32_t channels = 0;  // 0: as the theme file has it
  std::uint16_t bankNumber = 0;
  std::uint8_t bus = 0;
};
bool FindSoundFile(const std::string& path, SoundFileSpec* spec);

// The sound files of the profile and the credits, added to `files` (which is
// then sorted by path again). False with a message naming the file when one
// cannot be made (a missing theme file, an encoder failure).
bool AppendSoundFiles(const Profile& profile, std::vector<SampleFile>* files, std::string* error);

// The credits text (public for the tests).
std::string MakeCredits();

// Channels, rate and length of an Ogg Vorbis stream read from its first and
// last pages; false when it is not one.
struct OggVorbisFacts {
  std::uint32_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint64_t frames = 0;
};
bool ReadOggVorbisFacts(const Bytes& data, OggVorbisFacts* facts);

// A bank's sound command stream: key on, then end; a sound that does not
// loop waits out its length first (an ended program stops its voice).
Bytes MakeSoundProgram(bool loops, std::uint32_t lengthMs);

}  // namespace SampleData
