#pragma once

// What both reliable-UDP protocols share: the millisecond clock every timer
// reads (the program's clock source, so tests drive every timer), numbers
// drawn from the system's random source, and the trace lines on the standard
// output behind a switch that is off unless someone turns it on.

#include <cstdint>

namespace Yorb::Socket {

// Milliseconds of the program's clock source.
std::uint64_t RudpNowMilliseconds();
// A number from the system's random source (never the C library's generator,
// whose sequence other parts of the program rely on).
std::uint32_t DrawSystemRandom();

void SetRudpTrace(bool enabled);
bool IsRudpTraceEnabled();
// Prints the formatted line on the standard output when tracing is on.
void RudpTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Yorb::Socket
