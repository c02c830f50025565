#pragma once

// The calling thread's own CPU clock: the processor time it has used, not
// the time that passed (a thread that waits or is preempted does not move
// it). Direct3D-era Windows code reads it with GetThreadTimes; here it is the
// POSIX thread CPU-time clock.

#include <cstdint>

namespace Platform {

// Nanoseconds of CPU time the calling thread has used; 0 when the clock
// cannot be read.
std::uint64_t GetThreadCpuNanoseconds();

}  // namespace Platform
