#include "tools/SoundBank/SoundBankFiles.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "src/Dw/ResourceLoader/ContainerHeader.h"

namespace SoundBankFiles {

namespace {

using Container = YORB::Ulka::Engine::Dw::ResourceLoader::ContainerHeader;

constexpr std::size_t kDirectoryFields = 32;
constexpr std::uint8_t kKindRandom = 2;
constexpr std::uint8_t kKindCycle = 4;
constexpr std::uint8_t kKindOrder = 5;
constexpr std::uint16_t kNoChoice = 0xFFFF;

template <class T>
void Put(Bytes& out, std::size_t at, T value) {
  if (out.size() < at + sizeof(T)) out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &value, sizeof(T));
}

template <class T>
void Append(Bytes& out, T value) {
  Put(out, out.size(), value);
}

void Align(Bytes& out, std::size_t alignment) {
  while (out.size() % alignment) out.push_back(0);
}

std::uint32_t Offset(const Bytes& out) {
  if (out.size() > UINT32_MAX) throw std::invalid_argument("sound bank larger than 4 GB");
  return static_cast<std::uint32_t>(out.size());
}

std::size_t DirectorySize(std::uint32_t version) {
  return version == 1 ? 16 : 32;
}

bool IsChoiceKind(std::uint8_t kind) {
  return kind == kKindRandom || kind == kKindCycle || kind == kKindOrder;
}

Bytes SoundRecord(const Sound& sound, std::uint32_t version, std::size_t position) {
  Bytes record;
  const bool choices = IsChoiceKind(sound.kind);
  const std::size_t count = choices ? sound.choices.size() : sound.tracks.size();
  if (count > 0xFF) throw std::invalid_argument("more than 255 entries in a sound");
  record.push_back(static_cast<std::uint8_t>(count));
  record.push_back(sound.bus);
  record.push_back(sound.priority);
  record.push_back(sound.kind);
  Append<std::uint16_t>(record, sound.flags);
  Append<std::uint16_t>(record, sound.category);
  if (version != 1) {
    Append<float>(record, sound.volume);
    Append<std::uint16_t>(record, static_cast<std::uint16_t>(sound.index < 0 ? position : sound.index));
    Append<std::uint16_t>(record, kNoChoice);
  }
  if (choices) {
    for (const ChoiceEntry& entry : sound.choices) {
      Append<std::uint16_t>(record, entry.sequence);
      Append<std::uint16_t>(record, entry.wave);
      Append<std::uint32_t>(record, entry.threshold);
    }
    if (sound.kind == kKindCycle) {
      Append<std::uint32_t>(record, sound.firstGap);
      Append<std::uint32_t>(record, sound.gapSpan);
    }
  } else {
    for (const TrackEntry& entry : sound.tracks) {
      Append<std::uint16_t>(record, entry.sequence);
      Append<std::uint16_t>(record, entry.wave);
    }
  }
  // Readers copy 16 bytes of every record.
  while (record.size() < 16) record.push_back(0);
  return record;
}

void AppendWaveHeader(Bytes& out, const Wave& wave) {
  Append<std::uint32_t>(out, static_cast<std::uint32_t>(wave.data.size()));
  Append<std::uint32_t>(out, wave.channels);
  Append<std::uint32_t>(out, wave.sampleRate);
  Append<std::uint32_t>(out, wave.codec);
  Append<std::uint32_t>(out, wave.loopStart);
  Append<std::uint32_t>(out, wave.loopEnd);
  Append<std::uint32_t>(out, static_cast<std::uint32_t>(wave.codecHeader.size()));
  Append<std::uint32_t>(out, 0);
  out.insert(out.end(), wave.codecHeader.begin(), wave.codecHeader.end());
}

// Everything but the first wave's samples when streamed is true.
Bytes Write(const Bank& bank, bool streamed, std::uint32_t* waveRecordOffset, std::uint32_t* waveDataOffset) {
  if (bank.version < 1 || bank.version > 3) throw std::invalid_argument("sound bank version outside 1 to 3");
  if (bank.headerSize < Container::kSize) throw std::invalid_argument("container header below 48 bytes");
  if (bank.sounds.size() > 0xFFFF || bank.sequences.size() > 0xFFFF || bank.waves.size() > 0xFFFF)
    throw std::invalid_argument("more than 65535 records of a kind");
  Bytes out(bank.headerSize, 0);
  std::memcpy(out.data(), Container::kMagic, Container::kMagicSize);
  std::memcpy(out.data() + Container::kTag, "SSCF", Container::kTagSize);
  Put<std::uint32_t>(out, Container::kVersion, bank.version);
  Put<std::uint16_t>(out, Container::kHeaderSize, bank.headerSize);
  const std::size_t h = bank.headerSize;
  const std::size_t d = DirectorySize(bank.version);
  out.resize(h + d, 0);
  Put<std::uint16_t>(out, h + 0, static_cast<std::uint16_t>(bank.sounds.size()));
  Put<std::uint16_t>(out, h + 2, static_cast<std::uint16_t>(bank.sequences.size()));
  Put<std::uint16_t>(out, h + 4, static_cast<std::uint16_t>(bank.waves.size()));
  Put<std::uint16_t>(out, h + 6, bank.bankNumber);
  const std::size_t soundTable = out.size();
  out.resize(soundTable + 4 * bank.sounds.size(), 0);
  // The directory's fields are read in full whatever the version.
  if (out.size() < h + kDirectoryFields) out.resize(h + kDirectoryFields, 0);
  Put<std::uint16_t>(out, h + 28, bank.inMemorySize);

  auto table = [&out](std::size_t count) {
    Align(out, 4);
    const std::uint32_t at = Offset(out);
    out.resize(out.size() + 4 * count, 0);
    return at;
  };
  const std::uint32_t sequenceTable = table(bank.sequences.size());
  const std::uint32_t waveTable = table(bank.waves.size());
  const bool extras = bank.version != 1;
  const std::uint32_t extraTable = extras ? table(bank.sounds.size()) : 0;
  const bool categories = bank.version == 3 && !bank.categories.empty();
  const std::uint32_t categoryTable = categories ? table(bank.categories.size()) : 0;
  Put<std::uint32_t>(out, h + 8, sequenceTable);
  Put<std::uint32_t>(out, h + 12, waveTable);
  // A version-1 directory ends before the extra-table word: it is the first
  // sound-table entry there.
  if (extras) Put<std::uint32_t>(out, h + 16, extraTable);
  if (bank.version == 3) Put<std::uint32_t>(out, h + 24, categoryTable);

  for (std::size_t i = 0; i < bank.sounds.size(); ++i) {
    Align(out, 4);
    Put<std::uint32_t>(out, soundTable + 4 * i, Offset(out));
    const Bytes record = SoundRecord(bank.sounds[i], bank.version, i);
    out.insert(out.end(), record.begin(), record.end());
  }
  if (extras) {
    for (std::size_t i = 0; i < bank.sounds.size(); ++i) {
      Align(out, 4);
      Put<std::uint32_t>(out, extraTable + 4 * i, Offset(out));
      out.insert(out.end(), bank.sounds[i].extra.begin(), bank.sounds[i].extra.end());
    }
  }
  for (std::size_t i = 0; i < bank.sequences.size(); ++i) {
    Align(out, 4);
    Put<std::uint32_t>(out, sequenceTable + 4 * i, Offset(out));
    out.insert(out.end(), bank.sequences[i].begin(), bank.sequences[i].end());
    if (bank.sequences[i].empty()) out.push_back(0);
  }
  if (categories) {
    for (std::size_t i = 0; i < bank.categories.size(); ++i) {
      Align(out, 4);
      Put<std::uint32_t>(out, categoryTable + 4 * i, Offset(out));
      out.insert(out.end(), bank.categories[i].begin(), bank.categories[i].end());
    }
  }
  // A stream bank's first wave comes last, its samples straight after its
  // record and codec block (where readers look for them), so that the
  // samples are the file's end.
  for (std::size_t n = 0; n < bank.waves.size(); ++n) {
    const std::size_t i = streamed ? (n + 1) % bank.waves.size() : n;
    Align(out, 4);
    Put<std::uint32_t>(out, waveTable + 4 * i, Offset(out));
    if (i == 0 && waveRecordOffset) *waveRecordOffset = Offset(out);
    AppendWaveHeader(out, bank.waves[i]);
    if (i == 0 && waveDataOffset) *waveDataOffset = Offset(out);
    out.insert(out.end(), bank.waves[i].data.begin(), bank.waves[i].data.end());
  }
  Put<std::uint64_t>(out, Container::kTotalSize, out.size());
  return out;
}

}  // namespace

Bytes WriteBank(const Bank& bank) {
  return Write(bank, false, nullptr, nullptr);
}

Bytes WriteStreamBank(const Bank& bank, std::uint32_t* waveRecordOffset, std::uint32_t* waveDataOffset) {
  return Write(bank, true, waveRecordOffset, waveDataOffset);
}

Bytes MakeSinePcm(std::uint32_t frames, std::uint32_t channels, double frequency, double sampleRate,
                  double amplitude) {
  Bytes out;
  out.reserve(static_cast<std::size_t>(frames) * channels * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
    const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
    for (std::uint32_t c = 0; c < channels; ++c) Append<std::int16_t>(out, sample);
  }
  return out;
}

Wave MakeOggVorbisWave(Bytes data, std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t loopStart,
                       std::uint32_t loopEnd, std::int32_t loopCrossfade) {
  constexpr std::uint32_t kOggVorbisCodec = 6;
  constexpr std::size_t kCodecWords = 4;
  constexpr std::size_t kCrossfadeWord = 2;
  Wave wave;
  wave.channels = channels;
  wave.sampleRate = sampleRate;
  wave.codec = kOggVorbisCodec;
  wave.loopStart = loopStart;
  wave.loopEnd = loopEnd;
  wave.codecHeader.assign(kCodecWords * sizeof(std::uint32_t), 0);
  const auto word = static_cast<std::uint32_t>(loopCrossfade);
  for (std::size_t i = 0; i < sizeof(word); ++i) {
    wave.codecHeader[kCrossfadeWord * sizeof(word) + i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
  wave.data = std::move(data);
  return wave;
}

Wave MakeXwmaWave(const Bytes& format, Bytes data, const std::vector<std::uint32_t>& packetTable,
                  std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t frames, bool loop) {
  constexpr std::uint32_t kXwmaCodec = 15;
  Wave wave;
  wave.channels = channels;
  wave.sampleRate = sampleRate;
  wave.codec = kXwmaCodec;
  wave.loopStart = 0;
  wave.loopEnd = loop ? frames : 0;
  wave.codecHeader = format;
  Append<std::uint32_t>(wave.codecHeader,
                        static_cast<std::uint32_t>(packetTable.size() * sizeof(std::uint32_t)));
  for (std::uint32_t entry : packetTable) Append<std::uint32_t>(wave.codecHeader, entry);
  wave.data = std::move(data);
  return wave;
}

Bank MakeToneBank(std::uint16_t bankNumber, std::uint32_t version) {
  constexpr std::uint32_t kRate = 44100;
  constexpr double kTone = 440.0;
  Bank bank;
  bank.version = version;
  bank.bankNumber = bankNumber;
  Sound sound;
  sound.tracks.push_back({0, 0});
  bank.sounds.push_back(sound);
  bank.sequences.push_back(Bytes{0});
  Wave wave;
  wave.sampleRate = kRate;
  wave.data = MakeSinePcm(kRate / 10, 1, kTone, kRate);
  bank.waves.push_back(wave);
  return bank;
}

}  // namespace SoundBankFiles
