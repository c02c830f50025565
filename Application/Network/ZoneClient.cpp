#include "Application/Network/ZoneClient.h"

#include <cstdio>

namespace Application::Network::ZoneClient {

void TalmereChannelManager::onConnectionLost(std::uint32_t /*key*/) {
  if (GetState() != kClientTimedOut) SetState(kClientClosed);
}

void TalmereChannelManager::onConnectionClosed() {
  SetState(kClientTimedOut);
}

void TalmereChannelManager::onNewChannel(Primary& entity) {
  std::printf("onNewChannel!! %u\n", entity.GetId());
  std::fflush(stdout);
}

}  // namespace Application::Network::ZoneClient
