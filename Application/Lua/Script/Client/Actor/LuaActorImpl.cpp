#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"

#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Application/Main/Element/FormElement.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Actor {
namespace {

namespace GE = Component::Lua::GameEngine;
using Command::ServerCommandKind;

// UI command parameter kinds.
constexpr std::int32_t kNoValue = 0;
constexpr std::int32_t kOneInteger = 1;
constexpr std::int32_t kTwoIntegers = 2;
constexpr std::int32_t kText = 4;

template <class Role>
Role* As(ScriptControl* control) {
  return dynamic_cast<Role*>(control);
}

}  // namespace

LuaActorImpl::LuaActorImpl(Engine engine, ScriptControl* control, const ActorServices* services)
    : engine_(engine), control_(control), services_(services) {
  FindRoles();
}

void LuaActorImpl::FindRoles() {
  player_ = As<PlayerActorRole>(control_);
  widget_ = As<WidgetActorRole>(control_);
  desktop_ = As<DesktopWidgetRole>(control_);
  cutScene_ = As<CutSceneRole>(control_);
  roles_ = ControlRoles::Of(control_);
}

LuaActorImpl::~LuaActorImpl() {
  engine_ = Engine();
}

void InstallActorImplementation(ControlCatalog& catalog, const ActorServices* services) {
  catalog.SetBoundActorMaker([services](Engine engine, ScriptControl* control) {
    return MakeLuaActorImpl(services, engine, control);
  });
  catalog.SetServerCommandApplier([services](Engine engine, ScriptControl* control,
                                             Command::ServerCommandKind kind,
                                             std::span<const std::uint8_t> payload) {
    if (services != nullptr) ApplyServerCommand(*services, engine, control, kind, payload);
  });
}

std::unique_ptr<Client::LuaActorImplInterface> MakeLuaActorImpl(const ActorServices* services, Engine engine,
                                                                ScriptControl* control) {
  return std::make_unique<LuaActorImpl>(engine, control, services);
}

ScriptControl* LuaActorImpl::PlayerControl() const {
  return services_ != nullptr && services_->playerControl ? services_->playerControl() : nullptr;
}

void LuaActorImpl::Apply(ServerCommandKind kind, Bytes payload) {
  if (services_ != nullptr) ApplyServerCommand(*services_, engine_, roles_, kind, payload);
}

Main::Element::ActorReleaseStatus LuaActorImpl::Release() {
  auto* actor = As<Control::ActorBase>(control_);
  if (actor == nullptr) return Main::Element::ActorReleaseStatus::kDone;
  return actor->OnRelease(engine_) == Control::ActorBase::ReleaseStatus::kKeepPending
             ? Main::Element::ActorReleaseStatus::kKeepPending
             : Main::Element::ActorReleaseStatus::kDone;
}

std::unique_ptr<Main::Element::LuaActorImplInterface> LuaActorImpl::CreatePendingCopy() {
  auto copy = std::make_unique<NullActorImpl>(engine_);
  copy->MarkAsCopy();
  return copy;
}

void LuaActorImpl::Dispose() {
  if (auto* player = As<PlayerActorRole>(PlayerControl())) player->OnActorRemoved(engine_, control_);
  if (auto* actor = As<Control::ActorBase>(control_)) actor->Release(engine_);
}

void LuaActorImpl::BindControl(ScriptControl* control, Main::Element::ActorImplHolder&) {
  control_ = control;
  FindRoles();
}

void LuaActorImpl::ExecuteDebugCommand(const Text& text) {
  if (services_ != nullptr) ApplyDebugCommand(*services_, engine_, control_, text);
}

void LuaActorImpl::SendUICommandFor(const Text& form, const Text& element, const Condition& record,
                                    std::int32_t kind, std::int32_t first, std::int32_t second,
                                    const Text& text) {
  WidgetActorRole* widget = widget_;
  if (widget == nullptr) return;
  UICommandNotice notice{form,   element, record.commandName, record.scriptReference, kind, first,
                         second, text};
  // The condition's reference carries the block kind in its low byte: 0
  // is a blocking command.
  const bool blocking = (record.scriptReference & 0xFF) == 0;
  widget->OnUICommand(engine_, blocking, notice);
}

void LuaActorImpl::SendUICommandTo(const Text& form, const Text& element, const Condition& record) {
  SendUICommandFor(form, element, record, kNoValue, 0, 0, Text());
}

void LuaActorImpl::SendUICommand(const Text& element, const Condition& record) {
  SendUICommandFor(Text(), element, record, kNoValue, 0, 0, Text());
}

void LuaActorImpl::SendUICommandToWithInt(const Text& form, const Text& element, const Condition& record,
                                          std::int32_t value) {
  SendUICommandFor(form, element, record, kOneInteger, value, 0, Text());
}

void LuaActorImpl::SendUICommandWithInt(const Text& element, const Condition& record, std::int32_t value) {
  SendUICommandFor(Text(), element, record, kOneInteger, value, 0, Text());
}

void LuaActorImpl::SendUICommandToWithString(const Text& form, const Text& element, const Condition& record,
                                             const Text& value) {
  SendUICommandFor(form, element, record, kText, 0, 0, value);
}

void LuaActorImpl::SendUICommandWithString(const Text& element, const Condition& record, const Text& value) {
  SendUICommandFor(Text(), element, record, kText, 0, 0, value);
}

void LuaActorImpl::SendUICommandToWithTwoInts(const Text& form, const Text& element, const Condition& record,
                                              std::int32_t first, std::int32_t second) {
  SendUICommandFor(form, element, record, kTwoIntegers, first, second, Text());
}

void LuaActorImpl::SendUICommandWithTwoInts(const Text& element, const Condition& record, std::int32_t first,
                                            std::int32_t second) {
  SendUICommandFor(Text(), element, record, kTwoIntegers, first, second, Text());
}

void LuaActorImpl::StartPlayerEventOn(const Text& pushName) {
  if (auto* player = As<PlayerActorRole>(PlayerControl()))
    player->OnPushAreaEnter(engine_, engine_.GetIndividualIndex(control_), pushName);
}

void LuaActorImpl::StartPlayerEventOff(const Text& pushName) {
  if (auto* player = As<PlayerActorRole>(PlayerControl()))
    player->OnPushAreaLeave(engine_, engine_.GetIndividualIndex(control_), pushName);
}

void LuaActorImpl::ReactionOn(std::uint32_t otherActor, std::int32_t triggerKey) {
  ScriptControl* other = engine_.FindControl(otherActor);
  if (other == nullptr) return;
  if (NpcActorRole* npc = roles_.npc) npc->OnReactionTriggerEnter(engine_, other, triggerKey);
  if (other == PlayerControl()) {
    if (auto* player = As<PlayerActorRole>(other))
      player->OnPushTriggerEnter(engine_, engine_.GetIndividualIndex(control_), triggerKey);
  }
}

void LuaActorImpl::ReactionOff(std::uint32_t otherActor, std::int32_t triggerKey) {
  ScriptControl* other = engine_.FindControl(otherActor);
  if (other == nullptr) return;
  if (NpcActorRole* npc = roles_.npc) npc->OnReactionTriggerLeave(engine_, other, triggerKey);
  if (other == PlayerControl()) {
    if (auto* player = As<PlayerActorRole>(other))
      player->OnPushTriggerLeave(engine_, engine_.GetIndividualIndex(control_), triggerKey);
  }
}

void LuaActorImpl::TouchOn(std::uint8_t touch) {
  if (player_ != nullptr) player_->OnTouchEnter(engine_, touch);
}

void LuaActorImpl::TouchOff(std::uint8_t touch) {
  if (player_ != nullptr) player_->OnTouchLeave(engine_, touch);
}

bool LuaActorImpl::CheckTargetable(std::int32_t slot, std::int32_t elementId, std::int32_t currentTarget) {
  DesktopWidgetRole* desktop = desktop_;
  return desktop != nullptr && desktop->CheckTargetable(engine_, slot, elementId, currentTarget);
}

void LuaActorImpl::NotifyTargetChanged(std::int32_t slot, std::int32_t elementId) {
  if (DesktopWidgetRole* desktop = desktop_) desktop->NotifyTargetChanged(engine_, slot, elementId);
}

void LuaActorImpl::NotifyTargetDecided(std::int32_t slot, std::int32_t elementId) {
  if (DesktopWidgetRole* desktop = desktop_) desktop->NotifyTargetDecided(engine_, slot, elementId);
}

void LuaActorImpl::InitializeClip(const Text& previewSetup) {
  if (CutSceneRole* cut = cutScene_) cut->OnPreviewSetupClip(engine_, previewSetup);
}

void LuaActorImpl::InitializeClipList(const std::vector<std::uint32_t>& personages) {
  if (CutSceneRole* cut = cutScene_) cut->OnInitializationClip(engine_, personages);
}

void LuaActorImpl::ShowUIClip(const std::uint32_t (&values)[5]) {
  if (CutSceneRole* cut = cutScene_) cut->OnShowUIClip(engine_, values);
}

void LuaActorImpl::HideUIClip(std::uint32_t first, std::uint32_t second) {
  if (CutSceneRole* cut = cutScene_) cut->OnHideUIClip(engine_, first, second);
}

void LuaActorImpl::OpenUIClip(const std::uint32_t (&values)[6]) {
  if (CutSceneRole* cut = cutScene_) cut->OnOpenUIClip(engine_, values);
}

void LuaActorImpl::FinalizeClip(std::uint32_t ended, std::uint32_t value) {
  if (CutSceneRole* cut = cutScene_) cut->OnEndCut(engine_, ended, value);
}

void LuaActorImpl::NotifyDebug() {
  if (auto* debug = As<DebugRole>(engine_.FindControl(Text("debug")))) debug->CancelCutScenePreview(engine_);
}

void LuaActorImpl::CallDesktop(const char* name) {
  ScriptControl* desktop = engine_.FindControl(kDesktopWidgetIndex);
  if (desktop == nullptr) return;
  GE::FunctionCallValueList none({}, {});
  engine_.CallFunction(desktop, Text(name), none);
}

void LuaActorImpl::PreCutSceneCancel() {
  CallDesktop("_onPreCutSceneCancel");
  if (services_ != nullptr && services_->commandGroups != nullptr)
    services_->commandGroups->LockAllCommandGroups();
}

void LuaActorImpl::PostCutSceneCancel() {
  if (services_ != nullptr && services_->commandGroups != nullptr)
    services_->commandGroups->UnlockAllCommandGroups();
  CallDesktop("_onPostCutSceneCancel");
}

void LuaActorImpl::NotifyBgSchedulerFinished(std::uint32_t schedulerKey) {
  if (NpcActorRole* npc = roles_.npc) npc->OnBgSchedulerFinished(engine_, schedulerKey);
}

std::int32_t LuaActorImpl::PreWarp(std::int32_t kind) {
  if (auto* desktop = As<DesktopWidgetRole>(engine_.FindControl(kDesktopWidgetIndex)))
    desktop->OnPreWarp(engine_, kind);
  if (services_ == nullptr || services_->commandGroups == nullptr) return 0;
  return services_->commandGroups->LockAllCommandGroups();
}

void LuaActorImpl::PostWarp(std::int32_t kind) {
  if (services_ != nullptr && services_->commandGroups != nullptr) {
    services_->commandGroups->UnlockAllCommandGroups();
    auto* player = As<PlayerActorRole>(PlayerControl());
    if (player != nullptr && player->TakeAfterWarpLock()) services_->commandGroups->UnlockAllCommandGroups();
  }
  if (auto* desktop = As<DesktopWidgetRole>(engine_.FindControl(kDesktopWidgetIndex)))
    desktop->OnPostWarp(engine_, kind);
}

void LuaActorImpl::ReceiveSetEventStatus(Bytes payload) {
  if (services_ != nullptr) ApplyEventStatus(roles_, payload);
}

void LuaActorImpl::ReceiveKickClientOrderEvent(Bytes payload) {
  Apply(ServerCommandKind::kKickClientOrderEvent, payload);
}

void LuaActorImpl::ReceiveStartServerOrderEventFunction(Bytes payload) {
  const auto start = Receiver::ReadStartServerOrder(payload);
  if (!start || services_ == nullptr) return;
  StartServerOrderEventFunctionReceiver receiver(services_, *start);
  ApplyOrQueue(*services_, engine_, receiver, true);
}

void LuaActorImpl::ReceiveEndClientOrderEvent(Bytes payload) {
  const auto end = Receiver::ReadEndClientOrder(payload);
  if (!end || services_ == nullptr) return;
  EndClientOrderEventReceiver receiver(services_, *end);
  ApplyOrQueue(*services_, engine_, receiver, true);
}

void LuaActorImpl::ReceiveUserData(Bytes payload) {
  Apply(ServerCommandKind::kUserData, payload);
}

void LuaActorImpl::ReceiveSyncMemory(Bytes payload) {
  const auto data = Receiver::ReadSyncMemory(payload);
  if (!data || services_ == nullptr || services_->workSync == nullptr) return;
  services_->workSync->Receive(engine_, engine_.GetIndividualIndex(control_), *data);
}

void LuaActorImpl::ReceiveSetTargetTime(Bytes payload) {
  Apply(ServerCommandKind::kSetTargetTime, payload);
}

void LuaActorImpl::ReceiveSetDisplayName(Bytes payload) {
  Apply(ServerCommandKind::kSetDisplayName, payload);
}

void LuaActorImpl::ReceiveSendLog(Bytes payload) {
  Apply(ServerCommandKind::kSendLog, payload);
}

void LuaActorImpl::ReceiveChangeActorMainStat(std::int32_t newValue, std::int32_t oldValue) {
  if (Chara::CharaBase* character = roles_.character)
    character->NotifyActorMainStatChanged(engine_, newValue, oldValue);
}

void LuaActorImpl::ReceiveChangeActorExtraStat(std::uint32_t word) {
  ApplyExtraStat(engine_, control_, word);
}

void LuaActorImpl::ReceiveChangeActorSubStatModeBorder(std::uint8_t border) {
  ApplySubStatModeBorder(control_, border);
}

void LuaActorImpl::ReceiveChangeActorSubStatMode(std::int32_t newValue, std::int32_t oldValue) {
  if (Chara::CharaBase* character = roles_.character)
    character->NotifySubStatModeChanged(engine_, static_cast<std::uint8_t>(newValue),
                                        static_cast<std::uint8_t>(oldValue));
}

void LuaActorImpl::ReceiveChangeActorSubStatStatus(const Main::Element::SubStatStatusRecord& record) {
  if (services_ == nullptr) return;
  ChangeActorSubStatStatusReceiver receiver(engine_.GetIndividualIndex(control_),
                                            static_cast<std::uint8_t>(record.first),
                                            static_cast<std::uint16_t>(record.second));
  ApplyOrQueue(*services_, engine_, receiver, false);
}

void LuaActorImpl::ReceiveChangeShadowActorFlag(bool on) {
  ApplyShadowActorFlag(engine_, control_, on);
}

}  // namespace Application::Lua::Script::Client::Actor
