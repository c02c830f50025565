#pragma once

// Runs many voices' state-variable filters side by side. A filter's
// recurrence waits on two multiply-adds per sample, so one voice's filter
// alone keeps the processor waiting; the channels of different voices are
// independent, so they are filtered together, four to a vector register and
// four registers at a time. Every lane computes exactly what
// StateVariableFilter::Process computes for its channel, sample for sample.

#include <array>
#include <vector>

#include "platform/XAudio2/StateVariableFilter.h"

namespace Platform::XAudio2 {

class FilterLanes {
 public:
  // Lanes filtered in one pass over the frames.
  static constexpr UINT32 kWidth = 16;

  // Adds one channel of interleaved frames (stride samples apart) and the
  // filter whose state and parameters it uses. A bypassed filter is skipped.
  void Add(float* samples, UINT32 stride, StateVariableFilter& filter, UINT32 channel);
  // Filters every added lane over frames in place, then forgets the lanes.
  void Run(UINT32 frames);
  std::size_t Count() const;

 private:
  struct Lane {
    float* samples;
    UINT32 stride;
    StateVariableFilter* filter;
    UINT32 channel;
  };
  // Whether the four lanes from lanes on are each a mono voice's samples.
  static bool AllMono(const Lane* lanes);
  template <typename Output>
  void RunGroup(const Lane* lanes, UINT32 count, UINT32 frames, Output output);

  // Lanes by filter type (low-pass, band-pass, high-pass, notch).
  std::array<std::vector<Lane>, 4> lanes_;
  // A group's samples, frame by frame, kWidth lanes a frame.
  std::vector<float> block_;
};

}  // namespace Platform::XAudio2
