#pragma once

// What an NPC's or director's script methods ask of the local player's
// control, which they receive as an argument or find as the owner of the
// calling thread: ask the server to run one of their events (and wait for
// its answer, or not), and end the event thread that calls. The my-player
// control implements it.

#include <cstdint>
#include <memory>

#include "Application/Lua/Script/Client/Event/EventDefinitions.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Event {

class PlayerEventRequests {
 public:
  virtual ~PlayerEventRequests() = default;
  // Sends the request, then the calling thread waits for the server's answer
  // to the running event.
  virtual void CallServerOnEvent(Component::Lua::GameEngine::LuaGameEngine engine,
                                 Component::Lua::GameEngine::CurrentThread thread,
                                 Component::Lua::GameEngine::IndividualIndex target,
                                 const std::shared_ptr<const Base>& event) = 0;
  virtual void DoServerOnEvent(Component::Lua::GameEngine::LuaGameEngine engine,
                               Component::Lua::GameEngine::IndividualIndex target,
                               const std::shared_ptr<const Base>& event) = 0;
  virtual void BreakEventThread(std::uint16_t thread, std::uint8_t kind) = 0;
};

}  // namespace Application::Lua::Script::Client::Event
