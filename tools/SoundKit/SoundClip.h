#pragma once

// What the sound makers give back: interleaved 16-bit stereo with its loop.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundKit {

inline constexpr unsigned kStereo = 2;

struct StereoClip {
  std::vector<std::int16_t> samples;  // left, right, left, ...
  std::uint32_t sampleRate = 0;
  // The loop in frames: playing on from loopEnd continues as from loopStart.
  // The frames before loopStart are a lead-in (filters and note tails settle
  // there); loopEnd is the clip's last frame + 1.
  std::size_t loopStart = 0;
  std::size_t loopEnd = 0;

  std::size_t Frames() const { return samples.size() / kStereo; }
};

// Scales the clip so that its largest sample magnitude is `peak` (Q15), in
// integer arithmetic; a silent clip stays silent.
void NormalisePeak(std::vector<std::int64_t>& mix, std::int32_t peak, std::vector<std::int16_t>* out);

}  // namespace SoundKit
