#pragma once

// The chat protocol: its directions, downstream dispatch, upstream builder
// with one payload accessor per opcode, connection parameters and consumer
// connection manager.

#include <cstdint>

#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConsumerConnection.h"
#include "Component/source/Network/PacketBuilder.h"

namespace Application::Network::ChatProtoChannel {

struct TChatProtoUp {
  static constexpr std::uint32_t kDefaultCapacity = 304;
};
struct TChatProtoDown {
  static constexpr std::uint32_t kDefaultCapacity = 312;
};

using DownHolder = Component::Network::IpcChannel::PacketBufferTmpl<TChatProtoDown>;

inline constexpr std::uint16_t kChatDefaultPort = 49145;
inline constexpr std::uint16_t kChatReadyDelayMs = 1000;
// The time value of every chat message header.
inline constexpr std::uint32_t kChatHeaderTime = 10;

Component::Network::IpcChannel::ConnectionParameters DefaultConnectionParameters();

class ChatProtoDownCallbackInterface
    : public Component::Network::IpcChannel::RecvCallbackInterface<TChatProtoUp, TChatProtoDown> {
 public:
  // Calls the handler of the held message's opcode; other opcodes do nothing.
  void onRecv(int context, const DownHolder& holder) override;
  virtual void onMessage1(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  virtual void onMessage2(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  virtual void onMessage100(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  virtual void onMessage200(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  virtual void onMessage201(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  virtual void onMessage400(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
};

class ChatProtoUpPacketBuilder : public Component::Network::IpcChannel::PacketDataBuilder<TChatProtoUp> {
 public:
  std::uint8_t* getPayload1() const { return PayloadFor(1); }
  std::uint8_t* getPayload2() const { return PayloadFor(2); }
  std::uint8_t* getPayload100() const { return PayloadFor(100); }
  std::uint8_t* getPayload101() const { return PayloadFor(101); }
  std::uint8_t* getPayload102() const { return PayloadFor(102); }
  std::uint8_t* getPayload103() const { return PayloadFor(103); }
  std::uint8_t* getPayload104() const { return PayloadFor(104); }
  std::uint8_t* getPayload200() const { return PayloadFor(200); }
  std::uint8_t* getPayload201() const { return PayloadFor(201); }
  std::uint8_t* getPayload300() const { return PayloadFor(300); }
  std::uint8_t* getPayload301() const { return PayloadFor(301); }
  std::uint8_t* getPayload400() const { return PayloadFor(400); }
};

class ClientPacketBuilder : public ChatProtoUpPacketBuilder {
 public:
  ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint16_t flag = 0);
  const Component::Network::IpcChannel::PacketInfo& GetPacketInfo() const override { return info_; }
  void WriteHeader(std::uint8_t* message) override;

 private:
  Component::Network::IpcChannel::PacketInfo info_;
};

using ConnectionManagerTmpl =
    Component::Network::IpcChannel::ConnectionManagerTmpl<TChatProtoUp, TChatProtoDown>;

class ServiceConsumerConnectionManager
    : public Component::Network::IpcChannel::ServiceConsumerConnectionManagerTmpl<TChatProtoUp,
                                                                                  TChatProtoDown> {
 public:
  ServiceConsumerConnectionManager(
      Component::Network::IpcChannel::ChannelManagerCoreTmpl<TChatProtoUp, TChatProtoDown>* owner,
      const Component::Network::IpcChannel::ConnectionParameters& parameters)
      : ServiceConsumerConnectionManagerTmpl(owner, parameters, Component::Network::IpcChannel::kChatRules) {}
};

}  // namespace Application::Network::ChatProtoChannel
