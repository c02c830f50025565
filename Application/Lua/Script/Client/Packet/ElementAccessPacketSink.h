#pragma once

// The script packet sender's way out in the program: the element access's
// zone send (false without a network module or a connected zone channel),
// and the sender as the client hands it out, with the player's index and
// the latest area id.

#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"

namespace Application::Lua::Script::Client::Packet {

class ElementAccessPacketSink final : public ScriptPacketSink {
 public:
  explicit ElementAccessPacketSink(ElementAccess& access) : access_(access) {}
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    return access_.SendPacket(record);
  }

 private:
  ElementAccess& access_;
};

inline ScriptPacketSender MakeScriptPacketSender(const CoreWork& core, ScriptPacketSink& sink) {
  return ScriptPacketSender(&sink, core.GetPlayerIndex(), core.GetAreaId());
}

}  // namespace Application::Lua::Script::Client::Packet
