#pragma once

// The lobby client's channel manager: connects at once, is stepped on the
// caller's thread (no socket thread) and hands each received message to the
// caller, who matches it to its waiting request.

#include <cstdint>
#include <memory>

#include "Application/Network/LobbyProto.h"
#include "yorb/Misc/Clock.h"

namespace Application::Network::LobbyClient {

class LobbyProtoDownDummyCallback : public LobbyProtoChannel::LobbyProtoDownCallbackInterface {};

enum LobbyState : std::uint32_t {
  kLobbyConnecting = 1,
  kLobbyChannelReady = 3,
  kLobbyRequestOutstanding = 4,
  kLobbyLoggedIn = 5,
};

// While connecting, the update works at most once per this many milliseconds.
inline constexpr std::uint32_t kLobbyConnectingStepMs = 500;

class TalmereChannelManager : public Component::Network::IpcChannel::ChannelManagerOnSingleConnectionTmpl<
                                  LobbyProtoChannel::TLobbyProtoUp, LobbyProtoChannel::TLobbyProtoDown> {
 public:
  using Connections = LobbyProtoChannel::ServiceConsumerConnectionManager;

  explicit TalmereChannelManager(const LobbyProtoChannel::LobbyConnectionParameters& parameters);
  ~TalmereChannelManager() override;

  std::uint32_t onAcceptConnection() override;
  std::uint32_t onSetupConnection(const std::uint8_t* request) override;
  void onNewChannel(Primary& entity) override;

  bool Update();
  // The next received message into the holder (the caller releases it).
  bool Receive(LobbyProtoChannel::DownHolder& holder);
  // The connection's primary entity exists.
  bool IsChannelReady() const;

  std::uint32_t GetState() const { return state_; }
  void SetState(std::uint32_t state) { state_ = state; }
  Connections* GetConnections() const { return connections_.get(); }

 private:
  std::unique_ptr<Connections> connections_;
  std::uint32_t state_ = kLobbyConnecting;
  Yorb::Misc::ClockSnapshot clock_;
};

}  // namespace Application::Network::LobbyClient
