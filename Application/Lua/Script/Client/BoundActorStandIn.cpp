#include "Application/Lua/Script/Client/BoundActorStandIn.h"

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Core/CommandGroupLocks.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
namespace Controls = Application::Lua::Script::Client::Control;

namespace {
constexpr GE::IndividualIndex kDesktopWidget = 0xC0000024u;
constexpr const char* kPreWarpFunction = "_onPreWarp";
}  // namespace

std::int32_t RunPreWarp(GE::LuaGameEngine engine, std::int32_t kind) {
  if (!engine.IsValid()) return 0;
  if (GE::LuaControlBase* desktop = engine.FindControl(kDesktopWidget)) {
    GE::FunctionCallValueList values({&GE::Parameter::Get(GE::ParameterIndex::Integer)}, {});
    values.arguments.push_back(GE::Variant::Integer(kind));
    engine.CallFunction(desktop, Yorb::Misc::Utf8String(kPreWarpFunction), values);
  }
  CoreWork* core = CoreWork::From(engine);
  CommandGroupLocks* locks = core != nullptr ? core->GetCommandGroupLocks() : nullptr;
  return locks != nullptr ? locks->LockAllCommandGroups() : 0;
}

Main::Element::ActorReleaseStatus BoundActorStandIn::Release() {
  auto* actor = dynamic_cast<Controls::ActorBase*>(control_);
  if (actor == nullptr || actor->OnRelease(engine_) == Controls::ActorBase::ReleaseStatus::kDone) {
    return Main::Element::ActorReleaseStatus::kDone;
  }
  return Main::Element::ActorReleaseStatus::kKeepPending;
}

std::unique_ptr<Main::Element::LuaActorImplInterface> BoundActorStandIn::CreatePendingCopy() {
  auto copy = std::make_unique<NullActorImpl>(engine_);
  copy->MarkAsCopy();
  return copy;
}

void BoundActorStandIn::BindControl(Control* control, Main::Element::ActorImplHolder& holder) {
  // A new control (or none) for a bound element: a pending actor takes over.
  const Engine engine = engine_;
  Release();
  auto pending = std::make_unique<NullActorImpl>(engine);
  NullActorImpl* next = pending.get();
  holder.ReplaceActorImpl(std::move(pending));
  if (control != nullptr) next->BindOrQueue(control, holder);
}

std::int32_t BoundActorStandIn::PreWarp(std::int32_t kind) {
  return RunPreWarp(engine_, kind);
}

}  // namespace Application::Lua::Script::Client
