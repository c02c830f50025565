#pragma once

#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

class LuaActorImplInterface;

// What the controls and pending actors ask of the client's initialisation
// queue (the queue itself sits with the client, above the controls).
class ActorInitializationQueue {
 public:
  virtual ~ActorInitializationQueue() = default;
  // Past the local player's start: status controls may be looked up.
  virtual bool IsWorldReady() const = 0;
  // Lets the start-up order admit the GM and DEV command debuggers.
  virtual void Hold() = 0;
  // Drops every entry and started control of that pending actor.
  virtual void Cancel(const LuaActorImplInterface* owner) = 0;
};

}  // namespace Application::Lua::Script::Client
