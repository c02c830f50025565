#pragma once

#include "Application/Lua/Script/Common/GlobalInitializer.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ParameterType.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control {

// Creates a script actor: the engine makes the instance of the class under
// the name and the index, the initializer (may be null) receives it, and its
// "_onInit" starts with the values on a new script thread (the engine's
// start thread of new controls). The caller does not wait for "_onInit".
// Null, and no thread, when the engine makes no instance.
Component::Lua::GameEngine::LuaControlBase* CreateScriptActor(
    Component::Lua::GameEngine::LuaGameEngine engine, const Yorb::Misc::Utf8String& instanceName,
    const Yorb::Misc::Utf8String& className, Component::Lua::GameEngine::IndividualIndex index,
    Component::Lua::GameEngine::FunctionKickValueList& values,
    Common::Control::Global::InitializerInterface* initializer);

}  // namespace Application::Lua::Script::Client::Control
