#pragma once

// The voice and send filter: a state-variable filter per channel,
//   low  += F * band
//   high  = in - low - (1/Q) * band
//   band += F * high
// where F is the radian frequency 2 sin(pi cutoff / rate). Its low-pass
// response is F^2 z^-1 / ((1 - z^-1)^2 + (1/Q) F z^-1 (1 - z^-1) + F^2 z^-1).

#include <array>

#include "platform/XAudio2/XAudio2.h"

namespace Platform::XAudio2 {

class StateVariableFilter {
 public:
  void SetParameters(const XAUDIO2_FILTER_PARAMETERS& parameters) { parameters_ = parameters; }
  const XAUDIO2_FILTER_PARAMETERS& GetParameters() const { return parameters_; }
  void Clear() {
    low_.fill(0.0f);
    band_.fill(0.0f);
  }

  // Filters frames of interleaved samples in place.
  void Process(float* samples, UINT32 frames, UINT32 channels) {
    // The default (a low-pass at the highest frequency) lets everything
    // through unchanged.
    if (parameters_.Type == LowPassFilter && parameters_.Frequency >= XAUDIO2_MAX_FILTER_FREQUENCY) return;
    const float f = parameters_.Frequency;
    const float q = parameters_.OneOverQ;
    for (UINT32 c = 0; c < channels && c < kChannels; ++c) {
      float low = low_[c];
      float band = band_[c];
      float* sample = samples + c;
      for (UINT32 i = 0; i < frames; ++i, sample += channels) {
        low += f * band;
        const float high = *sample - low - q * band;
        band += f * high;
        switch (parameters_.Type) {
          case LowPassFilter:
            *sample = low;
            break;
          case BandPassFilter:
            *sample = band;
            break;
          case HighPassFilter:
            *sample = high;
            break;
          case NotchFilter:
            *sample = high + low;
            break;
        }
      }
      low_[c] = low;
      band_[c] = band;
    }
  }

 private:
  static constexpr UINT32 kChannels = XAUDIO2_MAX_AUDIO_CHANNELS;
  XAUDIO2_FILTER_PARAMETERS parameters_;
  std::array<float, kChannels> low_{};
  std::array<float, kChannels> band_{};
};

}  // namespace Platform::XAudio2
