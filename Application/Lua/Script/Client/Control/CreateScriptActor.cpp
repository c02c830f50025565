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
  const Yorb::Misc::Utf8String onInit("_onInit");
  if (!engine.HasScriptFunction(control, onInit)) {
    // The start thread would call nothing and end at once, which makes the
    // control active; the engine starts no run for a missing function, so
    // that step is taken here.
    engine.SetControlActive(control, true);
    return control;
  }
  GE::ThreadStartOptions options;
  options.threadId = GE::LuaThreadManager::kStaticStartThreadId;
  GE::LuaThreadHandle thread = engine.KickFunction(control, options);
  thread.KickFunction(control, onInit, values);
  return control;
}

}  // namespace Application::Lua::Script::Client::Control
