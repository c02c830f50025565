#pragma once

// Where the script layer's zone packets go: the element container's zone
// channel in the program, a capturing double in the tests.

#include "Application/Network/ChannelProtocol.h"

namespace Application::Lua::Script::Client::Packet {

class ScriptPacketSink {
 public:
  virtual ~ScriptPacketSink() = default;
  // True when the packet was queued on a connected zone channel.
  virtual bool SendZonePacket(const Application::Network::MessageRecord& record) = 0;
};

}  // namespace Application::Lua::Script::Client::Packet
