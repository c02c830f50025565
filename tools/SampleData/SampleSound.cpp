#include "tools/SampleData/SampleSound.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tools/AudioCodec/OggVorbisEncoder.h"
#include "tools/SampleData/SampleFileRead.h"
#include "tools/SampleData/SampleSoundCheck.h"
#include "tools/SoundBank/CommandStreamText.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace SampleData {

const MusicRow kMusicTable[5] = {
    {0x07FE0001, SoundKit::MusicMood::kMorning, "man0l000"},
    {0x07FE0002, SoundKit::MusicMood::kDusk, "man0l010"},
    {0x07FE0003, SoundKit::MusicMood::kNight, "man0l020"},
    {0x07FE0004, SoundKit::MusicMood::kHall, "man0l030"},
    {0x07FE001C, SoundKit::MusicMood::kResult, "the result screen"},
};

const EffectRow kEffectTable[5] = {
    {0x035B000C, "complete.oga", "the logo"},       {0x5B2D0001, "bell.oga", "man0l000"},
    {0x5B2D0002, "complete.oga", "man0l010"},       {0x5B2D0003, "trash-empty.oga", "man0l020"},
    {0x5B2D0004, "camera-shutter.oga", "man0l030"},
};

// The ambience banks lie beside the maps' files, in a range of their own.
const AmbienceRow kAmbienceTable[4] = {
    {0x03CA0001, SoundKit::AmbienceKind::kWind, "man0l000 and man0l020"},
    {0x03CA0002, SoundKit::AmbienceKind::kCrowd, "man0l010"},
    {0x03CA0003, SoundKit::AmbienceKind::kFire, "man0l020"},
    {0x03CA0004, SoundKit::AmbienceKind::kRoomTone, "man0l030"},
};

const ThemeLicence kThemeLicences[4] = {
    {"bell.oga", "Dr. Richard Boulanger et al", "CC-BY-3.0", "https://creativecommons.org/licenses/by/3.0/"},
    {"complete.oga", "Dr. Richard Boulanger et al", "CC-BY-3.0",
     "https://creativecommons.org/licenses/by/3.0/"},
    {"trash-empty.oga", "Dr. Richard Boulanger et al", "CC-BY-3.0",
     "https://creativecommons.org/licenses/by/3.0/"},
    {"camera-shutter.oga", "freesound user horsthorstensen", "CC-BY-SA-3.0",
     "https://creativecommons.org/licenses/by-sa/3.0/"},
};

namespace {

constexpr std::uint32_t kBankVersion = 3;
// Bank numbers (a sound's id is its bank number x 1000 + its index).
constexpr std::uint16_t kMusicBanks = 700;
constexpr std::uint16_t kEffectBanks = 500;
constexpr std::uint16_t kLogoBank = 599;
constexpr std::uint16_t kAmbienceBanks = 600;
// Buses as the sound configuration lists them: 1 MUSIC, 2 SE, 4 System, 5 BG.
constexpr std::uint8_t kMusicBus = 1;
constexpr std::uint8_t kEffectBus = 2;
constexpr std::uint8_t kSystemBus = 4;
constexpr std::uint8_t kAmbienceBus = 5;
constexpr std::uint16_t kLoopFlag = 1;
// The loop join is crossfaded.
constexpr std::int32_t kLoopCrossfade = 1;
// libvorbisenc's VBR quality: music about 80 kbit/s at 32 kHz stereo, the
// noisy ambience a little lower.
constexpr float kMusicQuality = 0.2f;
constexpr float kAmbienceQuality = 0.0f;
constexpr std::uint32_t kOggPageHeader = 27;
// Encodings tried for a music loop's join, and the join's error left alone
// (2 ms at 32 kHz; the encoder's page breaks move in steps of a block).
constexpr int kJoinAttempts = 3;
constexpr std::int64_t kJoinTolerance = 64;
constexpr std::uint32_t kMillisecondsPerSecond = 1000;

std::uint32_t LittleEndian32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

bool ReadFile(const std::string& path, Bytes* out) {
  return ReadWholeFile(path, out);
}

SoundBankFiles::Bank OneSoundBank(std::uint16_t number, std::uint8_t bus, bool loops, std::uint32_t lengthMs,
                                  SoundBankFiles::Wave wave) {
  SoundBankFiles::Bank bank;
  bank.version = kBankVersion;
  bank.bankNumber = number;
  SoundBankFiles::Sound sound;
  sound.bus = bus;
  sound.flags = loops ? kLoopFlag : 0;
  sound.tracks.push_back({0, 0});
  bank.sounds.push_back(sound);
  bank.sequences.push_back(MakeSoundProgram(loops, lengthMs));
  bank.waves.push_back(std::move(wave));
  return bank;
}

// A looping clip encoded and put in a wave with its loop points (the loop
// start frame given to the encoder may differ from the clip's).
bool EncodeLoop(const SoundKit::StereoClip& clip, std::size_t loopStart, float quality,
                SoundBankFiles::Wave* wave, std::string* error) {
  AudioCodec::OggVorbisWave ogg;
  if (!AudioCodec::EncodeOggVorbis(clip.samples.data(), clip.Frames(), SoundKit::kStereo, clip.sampleRate,
                                   quality, loopStart, clip.loopEnd, &ogg, error))
    return false;
  *wave = SoundBankFiles::MakeOggVorbisWave(std::move(ogg.data), SoundKit::kStereo, clip.sampleRate,
                                            ogg.loopStart, ogg.loopEnd, kLoopCrossfade);
  return true;
}

std::uint32_t LengthMs(std::size_t frames, std::uint32_t rate) {
  return rate == 0
             ? 0
             : static_cast<std::uint32_t>((std::uint64_t{frames} * kMillisecondsPerSecond + rate - 1) / rate);
}

// One file to make; `make` fills the bytes or the error.
struct Job {
  SampleFile file;
  std::string error;
  bool (*make)(const Profile&, std::uint32_t row, Bytes*, std::string*) = nullptr;
  std::uint32_t row = 0;
};

bool MakeMusicFile(const Profile& profile, std::uint32_t row, Bytes* out, std::string* error) {
  const MusicRow& music = kMusicTable[row];
  SoundKit::MusicOptions options;
  options.mood = music.mood;
  options.seed = SeedOf(DataFilePath(music.fileId));
  options.sampleRate = kSoundSampleRate;
  options.loopBars = profile.musicLoopBars;
  const SoundKit::StereoClip clip = SoundKit::ComposeMusic(options);
  const auto number = static_cast<std::uint16_t>(kMusicBanks + (music.fileId & 0xFFu));
  const std::uint32_t length = LengthMs(clip.Frames(), clip.sampleRate);
  // The decoder drops the first packet after the jump to the loop start's
  // page, so the join lands a packet or so away from where the music goes
  // on; the loop start frame the encoder is given moves by what the join
  // missed, and the closest join is kept (a beat that stumbles at every loop
  // is heard, where the ambience's noise hides it).
  const std::size_t period = clip.loopEnd - clip.loopStart;
  std::size_t loopStart = clip.loopStart;
  std::optional<std::int64_t> best;
  for (int attempt = 0; attempt < kJoinAttempts; ++attempt) {
    SoundBankFiles::Wave wave;
    if (!EncodeLoop(clip, loopStart, kMusicQuality, &wave, error)) return false;
    Bytes bank =
        SoundBankFiles::WriteStreamBank(OneSoundBank(number, kMusicBus, true, length, std::move(wave)));
    const std::optional<std::int64_t> offset = LoopJoinOffset(bank, true, period);
    if (out->empty() || (offset && (!best || std::abs(*offset) < std::abs(*best)))) {
      *out = std::move(bank);
      best = offset;
    }
    if (!offset || std::abs(*offset) <= kJoinTolerance) break;
    const auto moved = static_cast<std::int64_t>(loopStart) - *offset;
    if (moved <= 0 || static_cast<std::size_t>(moved) >= clip.loopEnd) break;
    loopStart = static_cast<std::size_t>(moved);
  }
  return true;
}

bool MakeAmbienceFile(const Profile& profile, std::uint32_t row, Bytes* out, std::string* error) {
  const AmbienceRow& ambience = kAmbienceTable[row];
  SoundKit::AmbienceOptions options;
  options.kind = ambience.kind;
  options.seed = SeedOf(DataFilePath(ambience.fileId));
  options.sampleRate = kSoundSampleRate;
  options.loopSeconds = profile.ambienceLoopSeconds;
  const SoundKit::StereoClip clip = SoundKit::MakeAmbience(options);
  SoundBankFiles::Wave wave;
  if (!EncodeLoop(clip, clip.loopStart, kAmbienceQuality, &wave, error)) return false;
  const auto number = static_cast<std::uint16_t>(kAmbienceBanks + (ambience.fileId & 0xFFu));
  *out = SoundBankFiles::WriteBank(
      OneSoundBank(number, kAmbienceBus, true, LengthMs(clip.Frames(), clip.sampleRate), std::move(wave)));
  return true;
}

bool MakeEffectFile(const Profile&, std::uint32_t row, Bytes* out, std::string* error) {
  const EffectRow& effect = kEffectTable[row];
  const std::string source = std::string(kSoundThemeFolder) + "/" + effect.themeFile;
  Bytes data;
  OggVorbisFacts facts;
  if (!ReadFile(source, &data) || data.empty()) {
    *error = "the sound effect cannot be read from " + source + " (install " + kSoundThemePackage + ")";
    return false;
  }
  if (!ReadOggVorbisFacts(data, &facts)) {
    *error = source + " is not an Ogg Vorbis stream";
    return false;
  }
  const bool logo = effect.fileId == kEffectTable[0].fileId;
  const auto number = static_cast<std::uint16_t>(logo ? kLogoBank : kEffectBanks + (effect.fileId & 0xFFu));
  const std::uint32_t length = LengthMs(static_cast<std::size_t>(facts.frames), facts.sampleRate);
  *out = SoundBankFiles::WriteBank(OneSoundBank(
      number, logo ? kSystemBus : kEffectBus, false, length,
      SoundBankFiles::MakeOggVorbisWave(std::move(data), facts.channels, facts.sampleRate, 0, 0, 0)));
  return true;
}

// Runs the jobs on a few threads; each file is made from its own row and
// seed, so the order they finish in changes nothing.
void RunJobs(const Profile& profile, std::vector<Job>& jobs) {
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      Job& job = jobs[i];
      try {
        if (!job.make(profile, job.row, &job.file.bytes, &job.error) && job.error.empty())
          job.error = "cannot be made";
      } catch (const std::exception& failure) {
        job.error = failure.what();
      }
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace

bool ReadOggVorbisFacts(const Bytes& data, OggVorbisFacts* facts) {
  // The first page holds the identification header alone.
  if (data.size() < kOggPageHeader || std::memcmp(data.data(), "OggS", 4) != 0) return false;
  const std::size_t body = kOggPageHeader + data[26];
  constexpr std::size_t kIdentification = 30;
  if (data.size() < body + kIdentification || data[body] != 1 ||
      std::memcmp(&data[body + 1], "vorbis", 6) != 0)
    return false;
  facts->channels = data[body + 11];
  facts->sampleRate = LittleEndian32(&data[body + 12]);
  // The last page's granule position counts the stream's frames.
  for (std::size_t at = data.size() - kOggPageHeader + 1; at-- > 0;) {
    if (std::memcmp(&data[at], "OggS", 4) != 0) continue;
    std::uint64_t granule = 0;
    std::memcpy(&granule, &data[at + 6], sizeof granule);
    facts->frames = granule;
    break;
  }
  return facts->channels != 0 && facts->sampleRate != 0 && facts->frames != 0;
}

Bytes MakeSoundProgram(bool loops, std::uint32_t lengthMs) {
  // A looping sound's program ends at once; its wave plays on until stopped.
  return SoundBankFiles::AssembleCommandStream(loops ? std::string("KeyOn; End")
                                                     : "KeyOn; Wait " + std::to_string(lengthMs) + "; End");
}

bool FindSoundFile(const std::string& path, SoundFileSpec* spec) {
  for (const MusicRow& row : kMusicTable) {
    if (DataFilePath(row.fileId) != path) continue;
    *spec = SoundFileSpec{SoundFileSpec::Source::kMusic,
                          true,
                          true,
                          SoundKit::kStereo,
                          static_cast<std::uint16_t>(kMusicBanks + (row.fileId & 0xFFu)),
                          kMusicBus};
    return true;
  }
  for (const AmbienceRow& row : kAmbienceTable) {
    if (DataFilePath(row.fileId) != path) continue;
    *spec = SoundFileSpec{SoundFileSpec::Source::kAmbience,
                          false,
                          true,
                          SoundKit::kStereo,
                          static_cast<std::uint16_t>(kAmbienceBanks + (row.fileId & 0xFFu)),
                          kAmbienceBus};
    return true;
  }
  for (const EffectRow& row : kEffectTable) {
    if (DataFilePath(row.fileId) != path) continue;
    const bool logo = row.fileId == kEffectTable[0].fileId;
    *spec = SoundFileSpec{SoundFileSpec::Source::kEffect,
                          false,
                          false,
                          0,
                          static_cast<std::uint16_t>(logo ? kLogoBank : kEffectBanks + (row.fileId & 0xFFu)),
                          logo ? kSystemBus : kEffectBus};
    return true;
  }
  return false;
}

std::string MakeCredits() {
  std::string text =
      "Corvane sample data: credits\n"
      "\n"
      "The music (data/07/FE/00/*.DAT) and the ambience loops (data/03/CA/00/*.DAT) are composed by the\n"
      "sample data generator and belong to this project, as do the textures, maps and cut scenes.\n"
      "\n"
      "Fonts (data/00/0C/00/*.DAT): glyphs rasterised from DejaVu Sans, DejaVu Sans Bold and DejaVu Sans "
      "Mono\n"
      "  Debian package: fonts-dejavu-core\n"
      "  Copyright: Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n"
      "  Bitstream Vera is a trademark of Bitstream, Inc. DejaVu changes are in public domain.\n"
      "  License: bitstream-vera (the full text: /usr/share/doc/fonts-dejavu-core/copyright)\n"
      "\n"
      "Sound effects: copied unchanged from the Debian package " +
      std::string(kSoundThemePackage) + " (" + kSoundThemeFolder +
      "),\n"
      "each the wave of one sound bank\n";
  for (const ThemeLicence& licence : kThemeLicences) {
    std::string banks;
    for (const EffectRow& row : kEffectTable) {
      if (std::strcmp(row.themeFile, licence.themeFile) != 0) continue;
      banks += (banks.empty() ? "" : ", ") + DataFilePath(row.fileId);
    }
    text += "\n  " + std::string(licence.themeFile) + " (" + banks + ")\n";
    text += "  Copyright: " + std::string(licence.copyright) + "\n";
    text += "  License: " + std::string(licence.licence) + " (" + licence.licenceUrl + ")\n";
  }
  return text;
}

bool AppendSoundFiles(const Profile& profile, std::vector<SampleFile>* files, std::string* error) {
  std::vector<Job> jobs;
  auto add = [&jobs](std::uint32_t fileId, FileKind kind, std::uint32_t row,
                     bool (*make)(const Profile&, std::uint32_t, Bytes*, std::string*)) {
    Job job;
    job.file.path = DataFilePath(fileId);
    job.file.kind = kind;
    job.make = make;
    job.row = row;
    jobs.push_back(std::move(job));
  };
  // The longest first, so the threads finish together.
  for (std::uint32_t i = 0; i < std::size(kMusicTable); ++i)
    add(kMusicTable[i].fileId, FileKind::kSoundBank, i, &MakeMusicFile);
  for (std::uint32_t i = 0; i < std::size(kAmbienceTable); ++i)
    add(kAmbienceTable[i].fileId, FileKind::kSoundBank, i, &MakeAmbienceFile);
  for (std::uint32_t i = 0; i < std::size(kEffectTable); ++i)
    add(kEffectTable[i].fileId, FileKind::kSoundBank, i, &MakeEffectFile);
  RunJobs(profile, jobs);
  for (Job& job : jobs) {
    if (!job.error.empty()) {
      *error = job.file.path + ": " + job.error;
      return false;
    }
    files->push_back(std::move(job.file));
  }
  SampleFile credits;
  credits.path = kCreditsPath;
  credits.kind = FileKind::kCredits;
  const std::string text = MakeCredits();
  credits.bytes.assign(text.begin(), text.end());
  files->push_back(std::move(credits));
  std::sort(files->begin(), files->end(),
            [](const SampleFile& a, const SampleFile& b) { return a.path < b.path; });
  return true;
}

}  // namespace SampleData
