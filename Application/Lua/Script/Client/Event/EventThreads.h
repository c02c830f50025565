#pragma once

// The local player's event threads: the control's script thread of a
// number, and the first free non-blocking one.

#include <cstdint>
#include <optional>

#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Event {

// The control's thread of that number, made on first use; starts nothing.
Component::Lua::GameEngine::LuaThreadHandle GetEventThread(Component::Lua::GameEngine::LuaGameEngine engine,
                                                           Component::Lua::GameEngine::LuaControlBase* player,
                                                           std::uint16_t number);
// The first of 204 to 211 whose thread is not running, none when all eight run.
std::optional<std::uint16_t> AllocateNonBlockEventThread(Component::Lua::GameEngine::LuaGameEngine engine,
                                                         Component::Lua::GameEngine::LuaControlBase* player);
bool IsEventThreadRunning(Component::Lua::GameEngine::LuaGameEngine engine,
                          Component::Lua::GameEngine::LuaControlBase* player, std::uint16_t number);
void CancelEventThread(Component::Lua::GameEngine::LuaGameEngine engine,
                       Component::Lua::GameEngine::LuaControlBase* player, std::uint16_t number);

}  // namespace Application::Lua::Script::Client::Event
