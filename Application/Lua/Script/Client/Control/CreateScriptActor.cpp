#include "Application/Lua/Script/Client/Control/CreateScriptActor.h"

#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

GE::LuaControlBase* CreateScriptActor(GE::LuaGameEngine engine, const Yorb::Misc::Utf8String& instanceName,
                                      const Yorb::Misc::Utf8String& className, GE::IndividualIndex index,
                                      GE::FunctionKickValueList& values,
                                      Common::Control::Global::InitializerInterface* initializer) {
  GE::LuaControlBase* control = engine.CreateInstance(instanceName, className, index);
  if (control == nullptr) return nullptr;
  if (initializer != nullptr) initializer->Initialize(control);
  GE::ThreadStartOptions options;
  options.threadId = GE::LuaThreadManager::kStaticStartThreadId;
  GE::LuaThreadHandle thread = engine.KickFunction(control, options);
  thread.CallFunction(control, Yorb::Misc::Utf8String("_onInit"), values, nullptr);
  return control;
}

}  // namespace Application::Lua::Script::Client::Control
