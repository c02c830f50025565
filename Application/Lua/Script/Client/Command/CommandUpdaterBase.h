#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Lua/LuaGameEngine.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Client::Command {

// A server command a pending actor keeps until its control exists; applied
// to the control when the actor is bound.
class CommandInterface {
 public:
  CommandInterface() = default;
  CommandInterface(const CommandInterface&) = delete;
  CommandInterface& operator=(const CommandInterface&) = delete;
  virtual ~CommandInterface() = default;
  virtual void Apply(Component::Lua::GameEngine::LuaGameEngine engine,
                     Component::Lua::GameEngine::LuaControlBase* control) = 0;
};

// A server command that waits until its target is ready; the client's
// command queue asks it each update.
class CommandUpdaterBase {
 public:
  enum class Readiness : std::uint8_t { kNotYet = 0, kReady = 1 };

  CommandUpdaterBase() = default;
  CommandUpdaterBase(const CommandUpdaterBase&) = delete;
  CommandUpdaterBase& operator=(const CommandUpdaterBase&) = delete;
  virtual ~CommandUpdaterBase() = default;

  virtual std::unique_ptr<CommandUpdaterBase> Clone() const = 0;
  virtual Readiness CheckReady(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
  virtual void Update(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
  virtual bool IsValid() const = 0;
};

}  // namespace Application::Lua::Script::Client::Command
