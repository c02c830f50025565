#pragma once

// The actor work requests on their way out: the request sender of the
// actors' work synchronisers over the script packet sender (zone message
// 303, the actor index and the request's 32 bytes).

#include <functional>

#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"

namespace Application::Lua::Script::Client::Packet {
class ScriptPacketSender;
}  // namespace Application::Lua::Script::Client::Packet

namespace Application::Lua::Script::Client::ActorWork {

// Where the current sender is found (none before the zone connection is
// up); a request without one is not sent.
using PacketSenderSource = std::function<const Packet::ScriptPacketSender*()>;

ActorWorkRequestSender BindActorWorkRequests(PacketSenderSource source);

}  // namespace Application::Lua::Script::Client::ActorWork
