#pragma once

#include <cstdint>

namespace Yorb::Misc {

// The current UTC time in milliseconds since 1970-01-01 00:00:00, from the
// system time: it moves at the system's timer tick (a few milliseconds at
// most), lagging the instant by less than a tick and never ahead of it.
std::int64_t GetUtcMilliseconds();

// Tests replace the reading (null restores the system clock); answers the
// previous reader.
using UtcMillisecondsReader = std::int64_t (*)();
UtcMillisecondsReader SetUtcMillisecondsReader(UtcMillisecondsReader reader);

}  // namespace Yorb::Misc
