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
  static constexpr UINT32 kChannels = XAUDIO2_MAX_AUDIO_CHANNELS;

  void SetParameters(const XAUDIO2_FILTER_PARAMETERS& parameters) { parameters_ = parameters; }
  const XAUDIO2_FILTER_PARAMETERS& GetParameters() const { return parameters_; }
  void Clear() {
    low_.fill(0.0f);
    band_.fill(0.0f);
  }

  // True while the parameters let everything through unchanged (the
  // default: a low-pass at the highest frequency).
  bool IsBypass() const {
    return parameters_.Type == LowPassFilter && parameters_.Frequency >= XAUDIO2_MAX_FILTER_FREQUENCY;
  }

  // Filters frames of interleaved samples in place.
  void Process(float* samples, UINT32 frames, UINT32 channels) {
    if (IsBypass()) return;
    switch (parameters_.Type) {
      case LowPassFilter:
        Run(samples, frames, channels, [](float low, float, float) { return low; });
        break;
      case BandPassFilter:
        Run(samples, frames, channels, [](float, float band, float) { return band; });
        break;
      case HighPassFilter:
        Run(samples, frames, channels, [](float, float, float high) { return high; });
        break;
      case NotchFilter:
        Run(samples, frames, channels, [](float low, float, float high) { return high + low; });
        break;
    }
  }

 private:
  // The same recurrence with the band state written from the previous state
  // alone, band' = (1 - F^2 - F/Q) band - F low + F in, so that a sample
  // waits on two multiply-adds instead of three.
  template <typename Output>
  void Run(float* samples, UINT32 frames, UINT32 channels, Output output) {
    const float f = parameters_.Frequency;
    const float q = parameters_.OneOverQ;
    const float keep = 1.0f - f * f - f * q;
    for (UINT32 c = 0; c < channels && c < kChannels; ++c) {
      float low = low_[c];
      float band = band_[c];
      float* sample = samples + c;
      for (UINT32 i = 0; i < frames; ++i, sample += channels) {
        const float in = *sample;
        const float nextLow = low + f * band;
        const float high = in - nextLow - q * band;
        const float nextBand = keep * band - f * low + f * in;
        low = nextLow;
        band = nextBand;
        *sample = output(low, band, high);
      }
      low_[c] = low;
      band_[c] = band;
    }
  }

  // Filters many voices' channels side by side with the same arithmetic.
  friend class FilterLanes;
  XAUDIO2_FILTER_PARAMETERS parameters_;
  std::array<float, kChannels> low_{};
  std::array<float, kChannels> band_{};
};

}  // namespace Platform::XAudio2
