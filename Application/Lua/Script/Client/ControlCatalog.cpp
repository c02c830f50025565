#include "Application/Lua/Script/Client/ControlCatalog.h"

#include <cstdio>

#include "Application/Lua/Script/Client/BoundActorStandIn.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/PlainControls.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
namespace Controls = Application::Lua::Script::Client::Control;

namespace {

constexpr std::uint32_t kWidgetElementKind = 22;
constexpr std::uint16_t kInitThread = 0xFFFE;
constexpr const char* kInitFunction = "_onInit";

template <class T>
ControlCatalog::PrototypeMaker MakerOf() {
  return [] { return static_cast<GE::LuaControlBase*>(new T()); };
}

// Hands the settings to a client control: its shadow-actor flag first, then
// the control applies and frees them.
void HandOver(GE::LuaGameEngine engine, GE::LuaControlBase* control,
              std::unique_ptr<ActorInitializeParameter> settings) {
  if (settings == nullptr) return;
  auto* actor = dynamic_cast<Controls::ActorBase*>(control);
  if (actor == nullptr) return;
  actor->SetShadowActor(engine, settings->IsShadowActor());
  actor->ApplyPendingSettings(engine, std::move(settings));
}

}  // namespace

ControlCatalog::ControlCatalog() {
  SetPrototype(Text("ActorBaseClass"), MakerOf<Controls::ActorBase>());
  SetPrototype(Text("CommandBaseClass"), MakerOf<Controls::CommandBase>());
  SetPrototype(Text("JudgeBaseClass"), MakerOf<Controls::JudgeBase>());
  SetPrototype(Text("QuestBaseClass"), MakerOf<Controls::QuestBase>());
  SetPrototype(Text("StatusBaseClass"), MakerOf<Controls::StatusBase>());
  SetPrototype(Text("String"), MakerOf<Controls::String>());
  SetPrototype(Text("Table"), MakerOf<Controls::Table>());
  actorCreator_ = CreateScriptActorDefault;
}

GE::LuaControlBase* ControlCatalog::MakePrototype(const Text& className) const {
  const auto found = prototypes_.find(className);
  if (found != prototypes_.end() && found->second) return found->second();
  const std::string name(className.GetBuffer(), className.GetByteLength());
  const bool widget = name == "WidgetBaseClass" || name == "DesktopWidget";
  return new Controls::StandInControl(widget ? kWidgetElementKind : Controls::ActorBase::kDaemonElementKind);
}

std::unique_ptr<LuaActorImplInterface> ControlCatalog::MakeBoundActor(Engine engine, Control* control) const {
  if (boundActorMaker_) return boundActorMaker_(engine, control);
  return std::make_unique<BoundActorStandIn>(engine, control);
}

GE::LuaControlBase* CreateScriptActorDefault(GE::LuaGameEngine engine,
                                             const Yorb::Misc::Utf8String& instanceName,
                                             const Yorb::Misc::Utf8String& className,
                                             GE::IndividualIndex index,
                                             const GE::FunctionKickValueList& values,
                                             std::unique_ptr<ActorInitializeParameter> settings) {
  GE::LuaControlBase* control = engine.CreateInstance(instanceName, className, index);
  if (control == nullptr) return nullptr;
  HandOver(engine, control, std::move(settings));
  GE::ThreadStartOptions options;
  options.threadId = kInitThread;
  GE::LuaThreadHandle thread = engine.KickFunction(control, options);
  if (thread.IsValid()) {
    GE::FunctionKickValueList arguments = values;
    thread.KickFunction(control, Yorb::Misc::Utf8String(kInitFunction), arguments);
  }
  // The end of the start thread switches the control active; a class without
  // "_onInit" runs no thread, and its control is active at once.
  if (!(thread.IsValid() && thread.IsBusy()) && !engine.IsControlActive(control))
    engine.SetControlActive(control, true);
  return control;
}

}  // namespace Application::Lua::Script::Client
