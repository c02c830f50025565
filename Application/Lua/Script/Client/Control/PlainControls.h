#pragma once

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::Control {

// Controls that add no fields and no methods: their classes offer what the
// scripts and the engine give them.
template <class Self>
class PlainGlobalControl : public ActorBase,
                           public Component::Lua::GameEngine::LuaGlobalTentativeControlBase {
 public:
  void RegisterMethods(const Context&) override {}
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new Self(); }
};

class CommandBase final : public PlainGlobalControl<CommandBase> {};
class JudgeBase final : public PlainGlobalControl<JudgeBase> {};
class QuestBase final : public PlainGlobalControl<QuestBase> {};
class StatusBase final : public PlainGlobalControl<StatusBase> {};
class String final : public PlainGlobalControl<String> {};
class Table final : public PlainGlobalControl<Table> {};

// The control behind a client class whose own control class is not built
// into this program: it adds no methods, so the class offers what ActorBase
// and the scripts give it. Widget classes answer the widget element kind.
class StandInControl final : public ActorBase {
 public:
  explicit StandInControl(std::uint32_t elementKind = kDaemonElementKind) : elementKind_(elementKind) {}
  void RegisterMethods(const Context&) override {}
  Component::Lua::GameEngine::LuaObject* CreateInstance() override {
    return new StandInControl(elementKind_);
  }
  std::uint32_t GetElementKind() const override { return elementKind_; }

 private:
  std::uint32_t elementKind_;
};

}  // namespace Application::Lua::Script::Client::Control
