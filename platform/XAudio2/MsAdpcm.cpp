#include "platform/XAudio2/MsAdpcm.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Platform::XAudio2 {

namespace {

constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kMinimumStep = 16;
// A step that grows without bound would overflow the product below.
constexpr int kMaximumStep = INT_MAX / 768;
constexpr unsigned kHeaderBytesPerChannel = 7;
constexpr unsigned kMaximumPredictor = 6;

struct ChannelState {
  int coefficient1 = 0;
  int coefficient2 = 0;
  int step = 0;
  int sample1 = 0;
  int sample2 = 0;
};

std::int16_t Expand(ChannelState& state, unsigned nibble) {
  // The prediction is truncated toward zero.
  int predicted = (state.sample1 * state.coefficient1 + state.sample2 * state.coefficient2) / 256;
  const int signedNibble = (nibble & 8) != 0 ? static_cast<int>(nibble) - 16 : static_cast<int>(nibble);
  predicted += signedNibble * state.step;
  const int clamped = std::clamp(predicted, -32768, 32767);
  state.sample2 = state.sample1;
  state.sample1 = clamped;
  state.step = (kAdaptation[nibble] * state.step) >> 8;
  state.step = std::clamp(state.step, kMinimumStep, kMaximumStep);
  return static_cast<std::int16_t>(clamped);
}

std::int16_t ReadShort(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

}  // namespace

bool CheckMsAdpcmFormat(const WAVEFORMATEX& format, MsAdpcmLayout* layout, const char** reason) {
  auto refuse = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (format.wFormatTag != WAVE_FORMAT_ADPCM) return refuse("not an MS-ADPCM format");
  if (format.nChannels != 1 && format.nChannels != 2) return refuse("MS-ADPCM needs one or two channels");
  if (format.wBitsPerSample != 4) return refuse("MS-ADPCM needs 4 bits per sample");
  if (format.nSamplesPerSec == 0) return refuse("sample rate 0");
  if (format.cbSize < sizeof(ADPCMWAVEFORMAT) - sizeof(WAVEFORMATEX))
    return refuse("MS-ADPCM format too short");
  ADPCMWAVEFORMAT full;
  std::memcpy(static_cast<void*>(&full), &format, sizeof full);
  if (full.wNumCoef != 7) return refuse("MS-ADPCM needs seven coefficient pairs");
  const unsigned channels = format.nChannels;
  if (format.nBlockAlign < kHeaderBytesPerChannel * channels + channels)
    return refuse("block align too small");
  if (full.wSamplesPerBlock != MsAdpcmSamplesPerBlock(format.nBlockAlign, channels)) {
    return refuse("samples per block do not match the block align");
  }
  if (layout != nullptr) {
    layout->channels = channels;
    layout->blockAlign = format.nBlockAlign;
    layout->samplesPerBlock = full.wSamplesPerBlock;
    std::memcpy(static_cast<void*>(layout->coefficients), full.aCoef, sizeof layout->coefficients);
  }
  return true;
}

bool DecodeMsAdpcmBlock(const MsAdpcmLayout& layout, const std::uint8_t* block, std::int16_t* samples) {
  const unsigned channels = layout.channels;
  ChannelState state[2];
  const std::uint8_t* read = block;
  for (unsigned c = 0; c < channels; ++c) {
    const unsigned predictor = *read++;
    if (predictor > kMaximumPredictor) {
      std::fill(samples, samples + static_cast<std::size_t>(layout.samplesPerBlock) * channels,
                std::int16_t{0});
      return false;
    }
    state[c].coefficient1 = layout.coefficients[predictor].iCoef1;
    state[c].coefficient2 = layout.coefficients[predictor].iCoef2;
  }
  for (unsigned c = 0; c < channels; ++c, read += 2) state[c].step = ReadShort(read);
  for (unsigned c = 0; c < channels; ++c, read += 2) state[c].sample1 = ReadShort(read);
  for (unsigned c = 0; c < channels; ++c, read += 2) state[c].sample2 = ReadShort(read);
  // The two starting samples come out oldest first.
  for (unsigned c = 0; c < channels; ++c) *samples++ = static_cast<std::int16_t>(state[c].sample2);
  for (unsigned c = 0; c < channels; ++c) *samples++ = static_cast<std::int16_t>(state[c].sample1);
  const unsigned codes = (layout.samplesPerBlock - 2) * channels;
  for (unsigned i = 0; i < codes; i += 2) {
    const unsigned byte = *read++;
    *samples++ = Expand(state[0], byte >> 4);
    *samples++ = Expand(state[channels - 1], byte & 0x0F);
  }
  return true;
}

}  // namespace Platform::XAudio2
