#pragma once

// What a thread spends in the drawing device's GL work, for figures that
// leave the GL driver's time out of the engine's own CPU time.

#include <cstdint>

namespace Platform::D3D9 {

// The CPU time the calling thread has spent in the drawing device's GL work
// since it started, in nanoseconds of its CPU clock: each device call that
// enters GL counts from that entry until the call returns (the GL driver's
// work on this thread and the device's translation for it). Draws are timed
// on a sample, one in every SampledCallClock::kWindow at a random place, and
// count for their window, so their share is an estimate, unbiased but
// uneven from frame to frame; every other call that enters GL (clears,
// presents, read-backs, queries) is timed itself. Calls that only record
// state, and every call of the recording device, add nothing. The difference
// between two readings on one thread is what the engine leaves out of its
// own time.
std::uint64_t DeviceCpuNsOfThisThread();

// The same figure in its two parts, and how many draws were timed.
struct DeviceCpuSplit {
  std::uint64_t timedNs = 0;         // calls timed one by one
  std::uint64_t drawEstimateNs = 0;  // draws, from the sample
  std::uint64_t timedDraws = 0;
};
DeviceCpuSplit DeviceCpuSplitOfThisThread();

}  // namespace Platform::D3D9
