#pragma once

// What the player manager and the event definitions ask of the local
// player's control: its control and index, the packet sender, and the two
// steps every event's end takes (the live cut scenes released, a pending
// black-out dropped). The my-player control implements it.

#include <cstdint>

#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}
namespace Application::Lua::Script::Common {
class ActorResolver;
}

namespace Application::Lua::Script::Client::Event {

class EventPlayer {
 public:
  virtual ~EventPlayer() = default;
  virtual Component::Lua::GameEngine::LuaControlBase* GetPlayerControl() = 0;
  virtual Component::Lua::GameEngine::IndividualIndex GetPlayerIndex() const = 0;
  virtual Packet::ScriptPacketSender GetPacketSender() const = 0;
  // Every live cut-scene control is released with the event thread's number.
  virtual void ReleaseCutScenes(Component::Lua::GameEngine::LuaGameEngine engine, std::uint16_t thread) = 0;
  virtual void ClearPendingBlackout(Component::Lua::GameEngine::LuaGameEngine engine, bool blackOut) = 0;
  // Whether a control's initialisation has finished (its initialized flag).
  virtual bool IsControlInitialized(Component::Lua::GameEngine::LuaControlBase* control) const = 0;
  // Which control a script receives for an actor a packed block names.
  virtual const Common::ActorResolver& GetActorResolver() const = 0;
};

}  // namespace Application::Lua::Script::Client::Event
