#pragma once

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

// The few engine operations the client asks that the facade carries under
// other names or only on the engine object.
namespace Application::Lua::Script::Client::EngineServices {

using Component::Lua::GameEngine::IndividualIndex;
using Component::Lua::GameEngine::LuaGameEngine;

// The client index of a static actor number; the invalid index when the
// number is refused (0, too large, already in use).
IndividualIndex AllocateClientIndex(LuaGameEngine engine, std::uint32_t number);
bool IsClientIndex(LuaGameEngine engine, IndividualIndex index);
// Files a static actor under its index; its definition name is the module
// the engine loads when the actor is first asked for.
void RegisterStaticActor(LuaGameEngine engine, IndividualIndex index, const Yorb::Misc::Utf8String& name);
bool HasStaticInstance(LuaGameEngine engine, const Yorb::Misc::Utf8String& name);
void ResetClassWorkSizes(LuaGameEngine engine, const Yorb::Misc::Utf8String& className);
// The instance name before its last "@" (the whole name without one).
Yorb::Misc::Utf8String StripNameSuffix(const Yorb::Misc::Utf8String& name);

}  // namespace Application::Lua::Script::Client::EngineServices
