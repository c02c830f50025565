#include "Application/Lua/Script/Client/Event/EventThreads.h"

#include "Application/Lua/Script/Client/Event/EventCodes.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Application::Lua::Script::Client::Event {

using Component::Lua::GameEngine::LuaThreadHandle;

LuaThreadHandle GetEventThread(Component::Lua::GameEngine::LuaGameEngine engine,
                               Component::Lua::GameEngine::LuaControlBase* player, std::uint16_t number) {
  if (!engine.IsValid() || player == nullptr) return LuaThreadHandle();
  Component::Lua::GameEngine::ThreadStartOptions options;
  options.threadId = number;
  options.kind = 0;
  options.notifyControl = 0;
  return engine.KickFunction(player, options);
}

// Asking about a thread makes none: a number without one runs nothing.
bool IsEventThreadRunning(Component::Lua::GameEngine::LuaGameEngine engine,
                          Component::Lua::GameEngine::LuaControlBase* player, std::uint16_t number) {
  if (!engine.IsValid() || player == nullptr) return false;
  const LuaThreadHandle thread = engine.FindThread(player, number);
  return thread.IsValid() && thread.IsBusy();
}

void CancelEventThread(Component::Lua::GameEngine::LuaGameEngine engine,
                       Component::Lua::GameEngine::LuaControlBase* player, std::uint16_t number) {
  if (!engine.IsValid() || player == nullptr) return;
  LuaThreadHandle thread = engine.FindThread(player, number);
  if (thread.IsValid() && thread.IsBusy()) thread.Cancel();
}

std::optional<std::uint16_t> AllocateNonBlockEventThread(Component::Lua::GameEngine::LuaGameEngine engine,
                                                         Component::Lua::GameEngine::LuaControlBase* player) {
  for (std::uint16_t number = kFirstNonBlockThread; number <= kLastNonBlockThread; ++number)
    if (!IsEventThreadRunning(engine, player, number)) return number;
  return std::nullopt;
}

}  // namespace Application::Lua::Script::Client::Event
