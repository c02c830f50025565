#include "Component/source/Network/ChannelClock.h"

#include "platform/Kernel/Time.h"
#include "yorb/Misc/UtcClock.h"

namespace Component::Network::IpcChannel::ChannelClock {

std::int64_t CalendarSeconds() {
  return Platform::GetCalendarTime();
}

std::int64_t UtcMilliseconds() {
  return Yorb::Misc::GetUtcMilliseconds();
}

std::uint32_t TickMilliseconds() {
  return Platform::timeGetTime();
}

}  // namespace Component::Network::IpcChannel::ChannelClock
