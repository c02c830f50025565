#pragma once

// The zone client's channel manager.

#include "Application/Network/ClientChannelManager.h"
#include "Application/Network/ZoneProto.h"

namespace Application::Network::ZoneClient {

class ZoneProtoDownDummyCallback : public ZoneProtoChannel::ZoneProtoDownCallbackInterface {};

struct ZoneProtocol {
  using Builder = ZoneProtoChannel::ClientPacketBuilder;
  using DummyCallback = ZoneProtoDownDummyCallback;
  using Connections = ZoneProtoChannel::ServiceConsumerConnectionManager;
  static constexpr std::uint16_t kSignInLength = 40;
  static constexpr bool kZone = true;
};

class TalmereChannelManager
    : public ClientChannelManagerTmpl<ZoneProtoChannel::TZoneProtoUp, ZoneProtoChannel::TZoneProtoDown,
                                      ZoneProtocol> {
 public:
  using ClientChannelManagerTmpl::ClientChannelManagerTmpl;

  void onConnectionLost(std::uint32_t key) override;
  void onConnectionClosed() override;
  void onNewChannel(Primary& entity) override;
};

}  // namespace Application::Network::ZoneClient
