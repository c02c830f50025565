#include "Application/Network/ChannelProtocol.h"

#include "Component/source/Network/ChannelClock.h"

namespace Application::Network {

std::uint32_t MessageTimeNow() {
  return static_cast<std::uint32_t>(Component::Network::IpcChannel::ChannelClock::CalendarSeconds());
}

}  // namespace Application::Network
