#include "Application/Lua/Script/Client/ControlCatalog.h"

#include <cstdio>

#include "Application/Lua/Script/Client/BoundActorStandIn.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/CreateScriptActor.h"
#include "Application/Lua/Script/Client/Control/PlainControls.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
namespace Controls = Application::Lua::Script::Client::Control;

namespace {

constexpr std::uint32_t kWidgetElementKind = 22;

template <class T>
ControlCatalog::PrototypeMaker MakerOf() {
  return [] { return static_cast<GE::LuaControlBase*>(new T()); };
}

// Hands the settings to a new client control before its "_onInit" starts:
// its shadow-actor flag first, then the control applies and frees them.
class SettingsInitializer final : public Common::Control::Global::InitializerInterface {
 public:
  SettingsInitializer(GE::LuaGameEngine engine, std::unique_ptr<ActorInitializeParameter> settings)
      : engine_(engine), settings_(std::move(settings)) {}
  void Initialize(GE::LuaControlBase* control) override {
    auto* actor = dynamic_cast<Controls::ActorBase*>(control);
    if (actor == nullptr || settings_ == nullptr) return;
    actor->SetShadowActor(engine_, settings_->IsShadowActor());
    actor->ApplyPendingSettings(engine_, std::move(settings_));
  }

 private:
  GE::LuaGameEngine engine_;
  std::unique_ptr<ActorInitializeParameter> settings_;
};

// The queue's creation: the shared routine with the settings handed over.
GE::LuaControlBase* CreateWithSettings(GE::LuaGameEngine engine, const Yorb::Misc::Utf8String& instanceName,
                                       const Yorb::Misc::Utf8String& className, GE::IndividualIndex index,
                                       const GE::FunctionKickValueList& values,
                                       std::unique_ptr<ActorInitializeParameter> settings) {
  SettingsInitializer initializer(engine, std::move(settings));
  GE::FunctionKickValueList arguments = values;
  return Controls::CreateScriptActor(engine, instanceName, className, index, arguments, &initializer);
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
  actorCreator_ = CreateWithSettings;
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

}  // namespace Application::Lua::Script::Client
