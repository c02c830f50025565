#pragma once

// Writer of sound banks: a "KVDB" container whose "SSCF" section holds the
// directory, the sound, sequence, wave, extra-record and category tables and
// their records (versions 1 to 3), and stream bank files (one sound whose
// wave data follows the records and is streamed).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace SoundBankFiles {

using Bytes = std::vector<std::uint8_t>;

struct TrackEntry {
  std::uint16_t sequence = 0;
  std::uint16_t wave = 0;  // 0x4000: no wave; 0x8000 | n: wave n of the common bank
};

struct ChoiceEntry {
  std::uint16_t sequence = 0;
  std::uint16_t wave = 0;
  std::uint32_t threshold = 100;  // cumulative percent; 0xFFFFFFFF an empty entry
};

inline constexpr std::size_t kExtraRecordSize = 128;
inline constexpr std::size_t kReverbPresetByte = 13;

struct Sound {
  std::uint8_t bus = 1;
  std::uint8_t priority = 0;
  std::uint8_t kind = 1;
  std::uint16_t flags = 0;
  std::uint16_t category = 0;
  float volume = 1.0f;
  // The sound's own number in its bank; -1: its position.
  std::int32_t index = -1;
  std::vector<TrackEntry> tracks;    // kinds 1, 3, 6-10
  std::vector<ChoiceEntry> choices;  // kinds 2, 4, 5
  std::uint32_t firstGap = 0;        // kind 4
  std::uint32_t gapSpan = 0;         // kind 4
  std::array<std::uint8_t, kExtraRecordSize> extra{};
};

struct Wave {
  std::uint32_t channels = 1;
  std::uint32_t sampleRate = 44100;
  std::uint32_t codec = 0;  // 0/1 PCM, 6 Vorbis, 12 MS-ADPCM, 15 xWMA, 0xFFFFFFFF none
  std::uint32_t loopStart = 0;
  std::uint32_t loopEnd = 0;
  Bytes codecHeader;
  Bytes data;
};

struct Bank {
  std::uint32_t version = 3;
  std::uint16_t bankNumber = 0;
  std::uint16_t headerSize = 48;
  std::uint16_t inMemorySize = 0;
  std::vector<Sound> sounds;
  std::vector<Bytes> sequences;
  std::vector<Wave> waves;
  std::vector<Bytes> categories;  // version 3
};

// The image; throws std::invalid_argument for a version outside 1 to 3 or a
// record too large for its fields.
Bytes WriteBank(const Bank& bank);

// A stream bank file: the bank's records first, the first wave's record and
// its data last (the data straight after the record's codec block). Offsets
// of that record and of its data come back through the pointers.
Bytes WriteStreamBank(const Bank& bank, std::uint32_t* waveRecordOffset = nullptr,
                      std::uint32_t* waveDataOffset = nullptr);

// Interleaved 16-bit PCM of a sine: frames x channels samples.
Bytes MakeSinePcm(std::uint32_t frames, std::uint32_t channels, double frequency, double sampleRate,
                  double amplitude = 0.5);

// An Ogg Vorbis wave (codec 6) of an encoded stream: loop points in
// compressed bytes from the data start (loopEnd 0: no loop), and the codec
// block of four words whose third is the loop crossfade (positive: the join
// is crossfaded).
Wave MakeOggVorbisWave(Bytes data, std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t loopStart,
                       std::uint32_t loopEnd, std::int32_t loopCrossfade);

// An xWMA wave (codec 15) of an encoded stream (AudioCodec::EncodeXwma's
// format record, data and packet table): the codec block is the format with
// its extra bytes, then the packet table block (its byte count, then the
// cumulative decoded bytes per packet). A looping wave loops as a whole
// (loop 0 to the decoded frames).
Wave MakeXwmaWave(const Bytes& format, Bytes data, const std::vector<std::uint32_t>& packetTable,
                  std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t frames, bool loop);

// A bank of one mono PCM sound (for samples and seeds).
Bank MakeToneBank(std::uint16_t bankNumber, std::uint32_t version);

}  // namespace SoundBankFiles
