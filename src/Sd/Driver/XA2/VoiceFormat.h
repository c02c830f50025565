#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/XAudio2/AudioFormat.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// The 32-byte header of a bank's wave record.
struct WaveHeader {
  std::uint32_t dataSize = 0;
  std::uint32_t channels = 0;  // the low byte counts
  std::uint32_t sampleRate = 0;
  std::uint32_t codec = 0;
  std::uint32_t loopStart = 0;
  std::uint32_t loopEnd = 0;  // 0: the wave does not loop
  std::uint32_t extraSize = 0;
  std::uint32_t reserved = 0;

  static constexpr std::size_t kSize = 32;
  // Reads the header at the start of a wave record (little-endian).
  static WaveHeader Read(const std::uint8_t* record);
};

// The wave codecs a voice knows.
enum WaveCodec : std::uint32_t {
  kCodecPcmFixed = 0,  // 16-bit PCM that cannot seek
  kCodecPcm = 1,
  kCodecOggVorbis = 6,
  kCodecMsAdpcm = 12,
  kCodecSilent = 13,  // streamed only: a voice with nothing fed
  kCodecXwma = 15,
};

// The format a source voice is created with: a plain wave format or the
// record's ADPCM or xWMA format (copied, at most the ADPCM size).
struct SourceFormat {
  alignas(8) std::uint8_t bytes[sizeof(Platform::XAudio2::ADPCMWAVEFORMAT)] = {};
  const Platform::XAudio2::WAVEFORMATEX* Get() const {
    return reinterpret_cast<const Platform::XAudio2::WAVEFORMATEX*>(bytes);
  }
};

// Builds the source format of a wave record by its codec: 16-bit PCM of the
// record's channels and rate for codecs 0, 1, 6 and 13 (Ogg Vorbis is fed
// decoded, codec 13 not at all); the record's ADPCM format for 12 (cbSize at
// most 32 and seven coefficients); the record's xWMA format for 15 (its
// cbSize within the record's extra bytes). False for any other codec or a
// format that does not fit its record.
bool BuildSourceFormat(const std::uint8_t* record, std::size_t recordSize, SourceFormat* format);

// Where an xWMA wave record's packet table block (a u32 byte count, then the
// u32 cumulative decoded bytes of each packet) starts: right after the
// record's format and its cbSize bytes, so at byte 50 for the plain
// 18-byte format of xWMA streams. A format that carries its codec's options
// (the bank writer's waves, whose encoder needs them to be decoded) moves
// the table back by those bytes.
std::size_t XwmaPacketTableOffset(const std::uint8_t* record);
constexpr std::size_t kXwmaFormatOffset = 32;
constexpr std::size_t kXwmaFormatCbSize = 48;
constexpr std::size_t kXwmaBlockAlignOffset = 44;

// MS-ADPCM plays whole blocks: loop start and end round down to multiples of
// the samples per block, the data size to multiples of the block align.
void RoundAdpcmToBlocks(WaveHeader* header, std::uint32_t samplesPerBlock, std::uint32_t blockAlign);

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
