#pragma once

// The chat client's channel manager.

#include "Application/Network/ChatProto.h"
#include "Application/Network/ClientChannelManager.h"

namespace Application::Network::ChatClient {

class ChatProtoDownDummyCallback : public ChatProtoChannel::ChatProtoDownCallbackInterface {};

// The chat builder takes no coalescing keys.
class ChatBuilder : public ChatProtoChannel::ClientPacketBuilder {
 public:
  ChatBuilder(std::uint32_t opcode, std::uint16_t size, std::uint32_t /*keyA*/, std::uint32_t /*keyB*/)
      : ClientPacketBuilder(opcode, size) {}
};

struct ChatProtocol {
  using Builder = ChatBuilder;
  using DummyCallback = ChatProtoDownDummyCallback;
  using Connections = ChatProtoChannel::ServiceConsumerConnectionManager;
  static constexpr std::uint16_t kSignInLength = 56;
  static constexpr bool kZone = false;
};

class TalmereChannelManager
    : public ClientChannelManagerTmpl<ChatProtoChannel::TChatProtoUp, ChatProtoChannel::TChatProtoDown,
                                      ChatProtocol> {
 public:
  using ClientChannelManagerTmpl::ClientChannelManagerTmpl;
};

}  // namespace Application::Network::ChatClient
