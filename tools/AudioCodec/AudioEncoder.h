#pragma once

// Encoders for the compressed waves a sound bank carries, through FFmpeg's
// encoders: MS-ADPCM (adpcm_ms) and xWMA (wmav2). Each answers the wave's
// format record (18-byte WAVEFORMATEX plus its extra bytes, as a bank wave
// stores it), its data and, for xWMA, the packet table (cumulative bytes of
// 16-bit PCM decoded after each packet). The files they write are RIFF
// "WAVE" (MS-ADPCM) and RIFF "XWMA" (fmt, dpds, data).

#include <cstdint>
#include <string>
#include <vector>

namespace AudioCodec {

using Bytes = std::vector<std::uint8_t>;

struct EncodedWave {
  Bytes format;
  Bytes data;
  std::vector<std::uint32_t> packetTable;
  std::uint32_t frames = 0;  // frames the data decodes to
};

// samples: frames x channels interleaved. blockAlign: bytes per ADPCM block
// (per channel at least 8; 1024 gives 2036 frames per mono block).
bool EncodeMsAdpcm(const std::int16_t* samples, std::size_t frames, unsigned channels, unsigned sampleRate,
                   unsigned blockAlign, EncodedWave* wave, std::string* error);

// bitRate in bits per second (e.g. 48000). The format record carries WMA's
// 10-byte extension with the encoder's options, which the decoder needs.
bool EncodeXwma(const std::int16_t* samples, std::size_t frames, unsigned channels, unsigned sampleRate,
                unsigned bitRate, EncodedWave* wave, std::string* error);

// RIFF WAVE for MS-ADPCM and PCM formats, RIFF XWMA (with its dpds chunk)
// for xWMA formats.
Bytes WriteWaveFile(const EncodedWave& wave);

}  // namespace AudioCodec
