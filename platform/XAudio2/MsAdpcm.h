#pragma once

// MS-ADPCM: the format check and a block decoder. A block holds, per
// channel, a predictor index, a step and two starting samples, then 4-bit
// codes (high nibble first; channels alternate).

#include <cstddef>
#include <cstdint>

#include "platform/XAudio2/AudioFormat.h"

namespace Platform::XAudio2 {

struct MsAdpcmLayout {
  unsigned channels = 0;
  unsigned blockAlign = 0;
  unsigned samplesPerBlock = 0;
  ADPCMCOEFSET coefficients[7];
};

// Checks a format record whose first 18 + cbSize bytes are readable: tag 2,
// one or two channels, 4 bits per sample, cbSize at least 32 with exactly
// seven coefficient pairs, a block align large enough for the headers and a
// sample count per block that the block align gives. Answers a reason on
// refusal.
bool CheckMsAdpcmFormat(const WAVEFORMATEX& format, MsAdpcmLayout* layout, const char** reason);

// The frames one block of blockAlign bytes decodes to.
constexpr unsigned MsAdpcmSamplesPerBlock(unsigned blockAlign, unsigned channels) {
  return (blockAlign - 7 * channels) * 2 / channels + 2;
}

// Decodes one whole block into samplesPerBlock * channels interleaved
// samples. A predictor index above 6 damages the block: it decodes as
// silence and the answer is false.
bool DecodeMsAdpcmBlock(const MsAdpcmLayout& layout, const std::uint8_t* block, std::int16_t* samples);

}  // namespace Platform::XAudio2
