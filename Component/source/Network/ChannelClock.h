#pragma once

// The clocks the channels read: calendar seconds and milliseconds since
// 1970 from the program's clock sources, so that tests move them.

#include <cstdint>

namespace Component::Network::IpcChannel::ChannelClock {

// Seconds since 1970 (Platform clock source).
std::int64_t CalendarSeconds();
// Milliseconds since 1970 (the UTC reader of the base library).
std::int64_t UtcMilliseconds();
// The millisecond tick (multimedia timer).
std::uint32_t TickMilliseconds();

}  // namespace Component::Network::IpcChannel::ChannelClock
