#pragma once

#include <cstdint>
#include <vector>

#include "Application/Lua/Script/Client/Core/LuaActorImplInterface.h"
#include "Application/Lua/Script/Client/QuietActorImpl.h"

namespace Application::Lua::Script::Client {

// The actor implementation an element holds once its control is bound, for
// a program whose bound actor is not built into it: it stands for the
// control (bound, ready), passes the release to the control and hands out a
// pending copy; the element's notices reach no script.
class BoundActorStandIn final : public QuietActorImpl {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using Control = Component::Lua::GameEngine::LuaControlBase;

  BoundActorStandIn(Engine engine, Control* control) : engine_(engine), control_(control) {}

  Control* GetControl() const { return control_; }

  void SetEngine(Engine engine) override { engine_ = engine; }
  bool IsBound() const override { return true; }
  bool IsReady() const override { return true; }
  Main::Element::ActorReleaseStatus Release() override;
  std::unique_ptr<Main::Element::LuaActorImplInterface> CreatePendingCopy() override;
  void BindControl(Control* control, Main::Element::ActorImplHolder& holder) override;
  std::int32_t PreWarp(std::int32_t kind) override;

 private:
  Engine engine_;
  Control* control_;
};

// The warp's first step, shared by the pending and the bound actor: the
// desktop widget hears "_onPreWarp", then the player's command groups are
// locked once more; answers the lock's result.
std::int32_t RunPreWarp(Component::Lua::GameEngine::LuaGameEngine engine, std::int32_t kind);

}  // namespace Application::Lua::Script::Client
