#pragma once

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

// The bodies of "_getStaticActor" and "_isExistStaticActor": a static actor
// is named by its number (the client index with that serial) or by its
// definition's class name, and made on demand by the engine.
struct StaticActors {
  // The index a script names: an int n is the client index with serial n (the
  // invalid index outside 1-0xFFFFF), a text the lowest index whose
  // definition carries that class name (invalid when none does).
  static Component::Lua::GameEngine::IndividualIndex ResolveIndex(
      Component::Lua::GameEngine::LuaGameEngine engine, const Component::Lua::GameEngine::Variant& value);
  // The actor at once when it exists (active or not), or once the engine has
  // made it and it is active; nil at once when nothing names it or nothing
  // is coming (no definition, a failed load).
  static void GetStaticActor(const Component::Lua::GameEngine::ExecuteParameters& p);
  // True when the index is a valid client index and a control has it;
  // creates nothing.
  static void IsExistStaticActor(const Component::Lua::GameEngine::ExecuteParameters& p);
};

// Waits until the static actor of an index exists and is active. While no
// control has the index and the engine no longer prepares one (its class
// failed to load), nothing will come: the wait ends with nil.
class CreateStaticActorResumeChecker final : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  CreateStaticActorResumeChecker(Component::Lua::GameEngine::LuaGameEngine engine,
                                 Component::Lua::GameEngine::IndividualIndex index)
      : engine_(engine), index_(index) {}

  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;
  void PushResults(Component::Lua::GameEngine::LuaGameEngine, Component::Lua::GameEngine::LuaThreadRef,
                   Component::Lua::GameEngine::ReturnValueList& results) override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  Component::Lua::GameEngine::IndividualIndex index_;
  Component::Lua::GameEngine::LuaControlBase* found_ = nullptr;
};

}  // namespace Application::Lua::Script::Client::Control
