#include "Application/Network/LobbyClient.h"

#include <cstdio>

#include "Component/source/Network/ChannelClock.h"

namespace Application::Network::LobbyClient {

TalmereChannelManager::TalmereChannelManager(const LobbyProtoChannel::LobbyConnectionParameters& parameters)
    : ChannelManagerOnSingleConnectionTmpl(nullptr, nullptr, 1) {
  clock_.Capture();
  connections_ = std::make_unique<Connections>(this, parameters);
  SetConnectionManager(connections_.get());
  connections_->Connect();
  clock_.Capture();
}

TalmereChannelManager::~TalmereChannelManager() {
  SetConnectionManager(nullptr);
  connections_.reset();
}

std::uint32_t TalmereChannelManager::onAcceptConnection() {
  std::puts("LobbyChannelManager::onAcceptConnection!!");
  std::fflush(stdout);
  return 0;
}

std::uint32_t TalmereChannelManager::onSetupConnection(const std::uint8_t* /*request*/) {
  std::puts("LobbyChannelManager::onSetupConnection!!");
  std::fflush(stdout);
  return 0;
}

void TalmereChannelManager::onNewChannel(Primary& entity) {
  std::puts("LobbyChannelManager::onNewChannel!!");
  std::printf("  Assign EntiryID:%u\n", entity.GetId());
  std::fflush(stdout);
  state_ = kLobbyChannelReady;
}

bool TalmereChannelManager::IsChannelReady() const {
  return GetConnectionId() != 0 && FindEntity(GetConnectionId()) != nullptr;
}

bool TalmereChannelManager::Update() {
  if (state_ == kLobbyConnecting) {
    const std::uint32_t now = Component::Network::IpcChannel::ChannelClock::TickMilliseconds();
    if (now - clock_.millisecondTick < kLobbyConnectingStepMs) return true;
    clock_.Capture();
  }
  if (connections_ != nullptr) {
    FlushAll();
    connections_->Update();
  }
  if (state_ == kLobbyConnecting && IsChannelReady()) state_ = kLobbyChannelReady;
  return true;
}

bool TalmereChannelManager::Receive(LobbyProtoChannel::DownHolder& holder) {
  if (!NextReceived(holder)) return false;
  LobbyProtoDownDummyCallback callback;
  callback.onRecv(0, holder);
  return true;
}

}  // namespace Application::Network::LobbyClient
