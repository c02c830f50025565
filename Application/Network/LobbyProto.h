#pragma once

// The lobby protocol: directions, downstream dispatch (every handler empty:
// the lobby client reads replies itself), upstream builder with one payload
// accessor per opcode, connection parameters and consumer connection manager.

#include <cstdint>

#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConsumerConnection.h"
#include "Component/source/Network/PacketBuilder.h"
#include "yorb/Misc/Utf8String.h"

#define CORVANE_LOBBY_DOWN_OPCODES(X) X(1) X(2) X(12) X(13) X(14) X(15) X(21) X(500) X(501)
#define CORVANE_LOBBY_UP_OPCODES(X) X(1) X(2) X(3) X(4) X(11) X(12) X(13) X(14) X(500) X(501) X(502)

namespace Application::Network::LobbyProtoChannel {

struct TLobbyProtoUp {
  static constexpr std::uint32_t kDefaultCapacity = 264;
};
struct TLobbyProtoDown {
  static constexpr std::uint32_t kDefaultCapacity = 960;
};

using DownHolder = Component::Network::IpcChannel::PacketBufferTmpl<TLobbyProtoDown>;

inline constexpr std::uint16_t kLobbyDefaultPort = 29141;

// One record per lobby connection; copied whole.
struct LobbyConnectionParameters {
  Yorb::Misc::Utf8String host{"127.0.0.1"};
  std::uint16_t port = kLobbyDefaultPort;

  // The lobby always uses a stream socket and sends no ticket.
  Component::Network::IpcChannel::ConnectionParameters ToConnectionParameters() const;
};

class LobbyProtoDownCallbackInterface
    : public Component::Network::IpcChannel::RecvCallbackInterface<TLobbyProtoUp, TLobbyProtoDown> {
 public:
  void onRecv(int context, const DownHolder& holder) override;

#define CORVANE_LOBBY_DOWN_HANDLER(N) \
  virtual void onMessage##N(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  CORVANE_LOBBY_DOWN_OPCODES(CORVANE_LOBBY_DOWN_HANDLER)
#undef CORVANE_LOBBY_DOWN_HANDLER
};

class LobbyProtoUpPacketBuilder : public Component::Network::IpcChannel::PacketDataBuilder<TLobbyProtoUp> {
 public:
#define CORVANE_LOBBY_UP_ACCESSOR(N)    \
  std::uint8_t* getPayload##N() const { \
    return PayloadFor(N);               \
  }
  CORVANE_LOBBY_UP_OPCODES(CORVANE_LOBBY_UP_ACCESSOR)
#undef CORVANE_LOBBY_UP_ACCESSOR
};

class ClientPacketBuilder : public LobbyProtoUpPacketBuilder {
 public:
  ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint16_t flag = 0);
  ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint32_t keyA, std::uint32_t keyB,
                      std::uint16_t flag = 0);
  const Component::Network::IpcChannel::PacketInfo& GetPacketInfo() const override { return info_; }
  void WriteHeader(std::uint8_t* message) override;

 private:
  Component::Network::IpcChannel::PacketInfo info_;
};

using ConnectionManagerTmpl =
    Component::Network::IpcChannel::ConnectionManagerTmpl<TLobbyProtoUp, TLobbyProtoDown>;

class ServiceConsumerConnectionManager
    : public Component::Network::IpcChannel::ServiceConsumerConnectionManagerTmpl<TLobbyProtoUp,
                                                                                  TLobbyProtoDown> {
 public:
  ServiceConsumerConnectionManager(
      Component::Network::IpcChannel::ChannelManagerCoreTmpl<TLobbyProtoUp, TLobbyProtoDown>* owner,
      const LobbyConnectionParameters& parameters)
      : ServiceConsumerConnectionManagerTmpl(owner, parameters.ToConnectionParameters(),
                                             Component::Network::IpcChannel::kLobbyRules) {}
};

}  // namespace Application::Network::LobbyProtoChannel
