#pragma once

// What a thread spends in the drawing device's GL work, for figures that
// leave the GL driver's time out of the engine's own CPU time.

#include <cstdint>

namespace Platform::D3D9 {

// The CPU time the calling thread has spent in the drawing device's GL work
// since it started, in nanoseconds of its CPU clock: each device call that
// enters GL is timed from that entry until the call returns (the GL driver's
// work on this thread and the device's translation for it). Only those
// calls read the clock (twice each); calls that only record state, and
// every call of the recording device, add nothing. The difference between
// two readings on one thread is what the engine leaves out of its own time.
std::uint64_t DeviceCpuNsOfThisThread();

}  // namespace Platform::D3D9
