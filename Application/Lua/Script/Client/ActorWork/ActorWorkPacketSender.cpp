#include "Application/Lua/Script/Client/ActorWork/ActorWorkPacketSender.h"

#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"

namespace Application::Lua::Script::Client::ActorWork {

ActorWorkRequestSender BindActorWorkRequests(PacketSenderSource source) {
  return [source = std::move(source)](IndividualIndex actor, Bytes wire) {
    const Packet::ScriptPacketSender* sender = source ? source() : nullptr;
    // The sender refuses a request longer than the packet's field.
    return sender != nullptr && sender->SendActorWorkSyncRequest(actor, wire);
  };
}

}  // namespace Application::Lua::Script::Client::ActorWork
