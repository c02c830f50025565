#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"

#include <algorithm>
#include <array>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerElementOperations.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Event/NoticeEventSource.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Application/Lua/Script/Common/LentValueList.h"
#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Application/Lua/Script/Common/VariantLists.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
namespace ValueList = Common::ValueList;

namespace {

constexpr std::size_t kEnterSet = 0;
constexpr std::size_t kLeaveSet = 1;
constexpr std::size_t kFirstCommandValue = 1;
constexpr std::size_t kFirstPackedValue = 2;

GE::ValueVector ValuesFrom(const GE::ArgumentList& arguments, std::size_t first) {
  GE::ValueVector values;
  for (std::size_t i = first; i < arguments.GetCount(); ++i) values.push_back(arguments.Get(i));
  return values;
}

bool IsKindAt(const GE::ArgumentList& arguments, std::size_t n, GE::VariantKind kind) {
  return n < arguments.GetCount() && arguments.Get(n).GetKind() == kind;
}

// Waits while a fade runs.
class FadeResumeChecker final : public GE::ResumeCheckerInterface {
 public:
  explicit FadeResumeChecker(const CutSceneAccess* access) : access_(access) {}
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    const bool fading = access_ != nullptr && access_->IsFading();
    status = static_cast<std::int32_t>(fading ? GE::ResumeStatus::KeepWaiting : GE::ResumeStatus::Resume);
  }

 private:
  const CutSceneAccess* access_;
};

// Waits while a map loads.
class MapLoadResumeChecker final : public GE::ResumeCheckerInterface {
 public:
  explicit MapLoadResumeChecker(const PlayerElementOperations* elements) : elements_(elements) {}
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    const bool loading = elements_ != nullptr && elements_->IsMapLoading();
    status = static_cast<std::int32_t>(loading ? GE::ResumeStatus::KeepWaiting : GE::ResumeStatus::Resume);
  }

 private:
  const PlayerElementOperations* elements_;
};

NpcBase* NpcOf(GE::LuaControlBase* control) {
  return dynamic_cast<NpcBase*>(control);
}

std::uint8_t LevelOf(std::int64_t level) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 255));
}

}  // namespace

MyPlayer::MyPlayer(const Chara::CharaServices* chara, const MyPlayerServices* services)
    : PlayerBase(chara), services_(services) {}

MyPlayer::~MyPlayer() {
  touches_.reset();
  commands_.clear();
  manager_.reset();
  retired_.clear();
}

GE::LuaObject* MyPlayer::CreateInstance() {
  return new MyPlayer(GetServices(), services_);
}

void MyPlayer::OnRegistered(Engine engine, const IndividualIndex& index) {
  PlayerBase::OnRegistered(engine, index);
  engine_ = engine;
  index_ = index;
  if (CoreWork* core = CoreOf(engine)) core->SetPlayer(this, index);
  engine.SetUpdateEnabled(this, true);
  // An earlier executor's threads may still name it as their end listener:
  // it is kept (idle) until the control goes rather than deleted under them.
  if (manager_ != nullptr) retired_.push_back(std::move(manager_));
  manager_ = std::make_unique<Event::PlayerManager>(engine, *this);
}

void MyPlayer::Update(Engine engine, const IndividualIndex& index) {
  PlayerBase::Update(engine, index);
  if (manager_ != nullptr) manager_->Update();
}

void MyPlayer::ApplyPendingSettings(Engine engine, std::unique_ptr<ActorInitializeParameter> settings) {
  if (settings != nullptr) {
    pendingBlackout_ = settings->GetBoundIndex();
    gmRank_ = settings->GetGmRank();
    for (const ActorInitializeParameter::CommandEntry& entry : settings->GetCommands())
      AddCommand(entry.name, entry.priority, entry.blockKind);
  }
  PlayerBase::ApplyPendingSettings(engine, std::move(settings));
  // Text macros name the new player from now on.
  const Name::DisplayNameRecord* name = GetDisplayNameRecord();
  if (name != nullptr && GetServices() != nullptr && GetServices()->adapter != nullptr)
    GetServices()->adapter->SetPlayerName(*name);
}

void MyPlayer::RegisterActorWorkSync(Engine engine, IndividualIndex index) {
  if (GetServices() != nullptr && GetServices()->workSync != nullptr)
    GetServices()->workSync->CreateForPlayer(engine, index);
}

// Services.

Packet::ScriptPacketSender MyPlayer::GetPacketSender() const {
  const CoreWork* core = CoreOf(engine_);
  return Packet::ScriptPacketSender(services_ != nullptr ? services_->packets : nullptr, index_,
                                    core != nullptr ? core->GetAreaId() : 0);
}

void MyPlayer::ReleaseCutScenes(Engine engine, std::uint16_t thread) {
  if (services_ != nullptr && services_->cutScenes != nullptr)
    services_->cutScenes->NotifyAll(engine, thread);
}

void MyPlayer::ClearPendingBlackout(Engine, bool blackOut) {
  if (pendingBlackout_ == GE::kInvalidIndividualIndex) return;
  if (blackOut && services_ != nullptr && services_->access != nullptr) services_->access->FadeOut(0);
  pendingBlackout_ = GE::kInvalidIndividualIndex;
}

bool MyPlayer::IsControlInitialized(GE::LuaControlBase* control) const {
  const auto* actor = dynamic_cast<const ActorBase*>(control);
  return actor != nullptr && actor->IsInitialized();
}

bool MyPlayer::IsUsable(GE::LuaControlBase* control) const {
  const auto* actor = dynamic_cast<const ActorBase*>(control);
  return actor != nullptr && actor->IsInitialized() && !actor->IsShadowActor();
}

GE::LuaControlBase* MyPlayer::ResolveActor(Engine engine, IndividualIndex index) const {
  GE::LuaControlBase* control = engine.FindControl(index);
  if (control == nullptr || Common::IsClientIndex(index)) return control;
  if (dynamic_cast<ActorBase*>(control) == nullptr) return control;
  return IsUsable(control) ? control : nullptr;
}

void MyPlayer::Report(Engine engine, const char* text) const {
  if (CoreWork* core = CoreOf(engine))
    core->GetElementAccess().AddLog(ElementAccess::kDebugCategory, Text(ElementAccess::kDebugSource),
                                    Text(text), false);
}

// Commands.

void MyPlayer::AddCommand(const Text& name, std::uint8_t priority, std::uint8_t blockKind) {
  if (blockKind == Event::kBlockingKind)
    commands_.push_back(std::make_shared<Event::CommandBlock>(name, priority));
  else
    commands_.push_back(std::make_shared<Event::CommandNonBlock>(name));
}

std::shared_ptr<Event::Command> MyPlayer::FindCommand(const Text& name) const {
  for (const auto& command : commands_)
    if (command->name == name) return command;
  return nullptr;
}

bool MyPlayer::SendServerOnCommand(Engine engine, const GE::ValueVector& values, IndividualIndex target,
                                   const Event::Command& command) const {
  std::array<std::uint8_t, kCommandBlockSize> block{};
  Common::NetworkParameterPacker packer(block.data(), static_cast<std::uint32_t>(block.size()));
  Common::PackVariants(engine, values, kFirstPackedValue, packer);
  if (packer.GetRefusedCount() != 0) {
    // The request's block has room for 64 bytes: a command whose values do
    // not fit is not sent with some of them left out.
    Report(engine, "command request refused: its values do not fit the 64-byte parameter block");
    return false;
  }
  const CoreWork* core = CoreOf(engine);
  const IndividualIndex requester = core != nullptr ? core->GetPlayerIndex() : index_;
  return GetPacketSender().SendCommandStart(requester, target, command.GetKind(), command.name, block);
}

void MyPlayer::SendEventRequest(Engine, IndividualIndex target, const Event::Base& event) const {
  std::array<std::uint8_t, kCommandBlockSize> block{};
  const Common::NetworkParameterPacker empty(block.data(), static_cast<std::uint32_t>(block.size()));
  GetPacketSender().SendCommandStart(index_, target, event.GetKind(), event.name, block);
}

void MyPlayer::ExecuteCommand(const Parameters& p) {
  const std::shared_ptr<Event::Command> command = FindCommand(p.arguments.GetString(0));
  // A command the table does not hold is refused.
  if (command == nullptr || manager_ == nullptr) return AnswerFalse(p);
  const GE::ValueVector values = ValuesFrom(p.arguments, kFirstCommandValue);
  for (const GE::Variant& value : values) {
    if (value.GetKind() != GE::VariantKind::Control) continue;
    const IndividualIndex index = p.engine.GetIndividualIndex(value.GetControl());
    if (!Common::IsClientIndex(index) && !IsUsable(value.GetControl())) return AnswerFalse(p);
  }
  const IndividualIndex target = p.engine.GetIndividualIndex(p.arguments.GetControl(1));
  ValueList::PushBoolean(p.results, manager_->ExecuteCommandEvent(command, target, values));
}

void MyPlayer::ExecuteTalk(const Parameters& p) {
  NpcBase* npc = NpcOf(p.arguments.GetControl(0));
  if (npc == nullptr || !IsUsable(npc) || manager_ == nullptr) return AnswerFalse(p);
  const auto talk = npc->FindTalkEventToExecute();
  if (talk == nullptr) return AnswerFalse(p);
  ValueList::PushBoolean(p.results, manager_->ExecuteTalkEvent(talk, p.engine.GetIndividualIndex(npc)));
}

void MyPlayer::ExecuteEmote(const Parameters& p) {
  NpcBase* npc = NpcOf(p.arguments.GetControl(0));
  if (npc == nullptr || !IsUsable(npc) || manager_ == nullptr) return AnswerFalse(p);
  const auto emote = npc->FindEmoteEventToExecute(static_cast<std::int32_t>(p.arguments.GetInteger(1)));
  if (emote == nullptr) return AnswerFalse(p);
  ValueList::PushBoolean(p.results, manager_->ExecuteEmoteEvent(emote, p.engine.GetIndividualIndex(npc)));
}

void MyPlayer::CallServerOnCommand(const Parameters& p) {
  const std::shared_ptr<Event::Command> command = FindCommand(p.arguments.GetString(0));
  if (command == nullptr) return;
  const IndividualIndex target = p.engine.GetIndividualIndex(p.arguments.GetControl(1));
  if (!SendServerOnCommand(p.engine, ValuesFrom(p.arguments, 0), target, *command) || manager_ == nullptr)
    return;
  // Without a running event nothing will answer: the call does not wait.
  Event::ClientOrderEventWaitingResumeChecker* checker = manager_->TakeWaitChecker();
  if (checker == nullptr) return;
  manager_->SetWaitChecker(checker);
  GE::CurrentThread(p.thread).Wait(checker);
}

void MyPlayer::DoServerOnCommand(const Parameters& p) const {
  const std::shared_ptr<Event::Command> command = FindCommand(p.arguments.GetString(0));
  if (command == nullptr) return;
  const IndividualIndex target = p.engine.GetIndividualIndex(p.arguments.GetControl(1));
  SendServerOnCommand(p.engine, ValuesFrom(p.arguments, 0), target, *command);
}

void MyPlayer::CanExecuteCommand(const Parameters& p) const {
  const std::shared_ptr<Event::Command> command = FindCommand(p.arguments.GetString(0));
  if (!PlayerBase::IsInitialized() || command == nullptr || manager_ == nullptr) return AnswerFalse(p);
  ValueList::PushBoolean(p.results, !command->IsBlocking() || manager_->CanExecute(command->GetPriority()));
}

void MyPlayer::CanExecuteTalk(const Parameters& p) const {
  NpcBase* npc = NpcOf(p.arguments.GetControl(0));
  if (!PlayerBase::IsInitialized() || npc == nullptr || !IsUsable(npc) || manager_ == nullptr)
    return AnswerFalse(p);
  const auto talk = npc->FindTalkEventToExecute();
  if (talk == nullptr) return AnswerFalse(p);
  ValueList::PushBoolean(p.results, !talk->IsBlocking() || manager_->CanExecute(talk->GetPriority()));
}

void MyPlayer::CanExecuteEmote(const Parameters& p) const {
  NpcBase* npc = NpcOf(p.arguments.GetControl(0));
  if (!PlayerBase::IsInitialized() || npc == nullptr || !IsUsable(npc) || manager_ == nullptr)
    return AnswerFalse(p);
  const auto emote = npc->FindEmoteEventToExecute(static_cast<std::int32_t>(p.arguments.GetInteger(1)));
  if (emote == nullptr) return AnswerFalse(p);
  ValueList::PushBoolean(p.results, !emote->IsBlocking() || manager_->CanExecute(emote->GetPriority()));
}

void MyPlayer::Cancel(const Parameters& p, std::uint8_t kind) const {
  if (manager_ == nullptr) return;
  const Text& name = p.arguments.GetString(0);
  if (IsKindAt(p.arguments, 1, GE::VariantKind::Integer))
    manager_->CancelEventsUpTo(name, kind, LevelOf(p.arguments.GetInteger(1)));
  else
    manager_->CancelEvents(name, kind);
}

void MyPlayer::CancelCommand(const Parameters& p) const {
  Cancel(p, Event::kCommand);
}
void MyPlayer::CancelTalk(const Parameters& p) const {
  Cancel(p, Event::kTalk);
}
void MyPlayer::CancelNotice(const Parameters& p) const {
  Cancel(p, Event::kNotice);
}
void MyPlayer::CancelEmote(const Parameters& p) const {
  Cancel(p, Event::kEmote);
}
void MyPlayer::CancelPush(const Parameters& p) const {
  Cancel(p, Event::kPush);
}

void MyPlayer::BreakCommand(const Parameters& p) const {
  if (manager_ != nullptr) manager_->BreakThread(p.thread.GetThreadId(), Event::kCommand);
}

void MyPlayer::BreakEventThread(std::uint16_t thread, std::uint8_t kind) {
  if (manager_ != nullptr) manager_->BreakThread(thread, kind);
}

void MyPlayer::IsEventPlaying(const Parameters& p) const {
  if (!PlayerBase::IsInitialized() || manager_ == nullptr) return AnswerFalse(p);
  ValueList::PushBoolean(p.results, manager_->IsEventPlaying(p.arguments.GetString(0)));
}

void MyPlayer::IsCommandPlaying(const Parameters& p) const {
  if (!PlayerBase::IsInitialized() || manager_ == nullptr) return AnswerFalse(p);
  const IndividualIndex target = IsKindAt(p.arguments, 1, GE::VariantKind::Control)
                                     ? p.engine.GetIndividualIndex(p.arguments.GetControl(1))
                                     : GE::kInvalidIndividualIndex;
  ValueList::PushBoolean(p.results, manager_->IsCommandPlaying(p.arguments.GetString(0), target));
}

// Fades, loading screen and locks.

void MyPlayer::FadeIn(const Parameters& p) {
  if (services_ != nullptr && services_->access != nullptr)
    services_->access->FadeIn(CutSceneAccess::FramesOfSeconds(static_cast<float>(p.arguments.GetFloat(0))));
  fadedOut_ = false;
}

void MyPlayer::FadeOut(const Parameters& p) {
  if (services_ != nullptr && services_->access != nullptr)
    services_->access->FadeOut(CutSceneAccess::FramesOfSeconds(static_cast<float>(p.arguments.GetFloat(0))));
  fadedOut_ = true;
}

void MyPlayer::WaitForFading(const Parameters& p) const {
  if (services_ == nullptr || services_->access == nullptr || !services_->access->IsFading()) return;
  GE::CurrentThread(p.thread).Wait(new FadeResumeChecker(services_->access));
}

void MyPlayer::IsFading(const Parameters& p) const {
  ValueList::PushBoolean(
      p.results, services_ != nullptr && services_->access != nullptr && services_->access->IsFading());
}

void MyPlayer::CancelFading(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr && services_->access->IsFading())
    services_->access->FadeIn(0);
}

void MyPlayer::FadeInAfterWarp(const Parameters&) {
  if (services_ == nullptr || services_->access == nullptr) return;
  services_->access->ShowLoadingScreen();
  services_->access->LockAllCommandGroups();
  afterWarpLock_ = true;
}

void MyPlayer::LockPlayerControl(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->LockPlayerControl();
}
void MyPlayer::UnlockPlayerControl(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->UnlockPlayerControl();
}
void MyPlayer::IsPlayerControlEnabled(const Parameters& p) const {
  ValueList::PushBoolean(p.results, services_ == nullptr || services_->access == nullptr ||
                                        services_->access->GetPlayerControlLockCount() == 0);
}
void MyPlayer::LockLockonControl(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->LockLockonControl();
}
void MyPlayer::UnlockLockonControl(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->UnlockLockonControl();
}
void MyPlayer::IsLockonControlEnabled(const Parameters& p) const {
  ValueList::PushBoolean(p.results, services_ == nullptr || services_->access == nullptr ||
                                        services_->access->GetLockonControlLockCount() == 0);
}
void MyPlayer::LockCameraControl(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->LockCameraControl();
}
void MyPlayer::UnlockCameraControl(const Parameters&) const {
  if (services_ != nullptr && services_->access != nullptr) services_->access->UnlockCameraControl();
}
void MyPlayer::IsCameraControlEnabled(const Parameters& p) const {
  ValueList::PushBoolean(p.results, services_ == nullptr || services_->access == nullptr ||
                                        services_->access->GetCameraControlLockCount() == 0);
}

// Chat, lock-on, map, music, weather, rank, touches.

void MyPlayer::Chat(const Parameters& p) const {
  if (services_ == nullptr || services_->elements == nullptr) return;
  const Text& text = p.arguments.GetString(0);
  const std::string kind(p.arguments.GetString(1).GetBuffer(), p.arguments.GetString(1).GetByteLength());
  const Name::DisplayNameRecord* record = GetDisplayNameRecord();
  const Text sender = record != nullptr ? record->name : Text();
  if (kind == "say")
    services_->elements->Say(index_, sender, text, kSayRow);
  else if (kind == "shout")
    services_->elements->Say(index_, sender, text, kShoutRow);
  else if (kind == "emote")
    services_->elements->Say(index_, sender, text, kEmoteRow);
  else if (kind == "tell" && IsKindAt(p.arguments, 2, GE::VariantKind::String))
    services_->elements->Tell(p.arguments.GetString(2), sender, text);
  else if (kind == "group")
    ChatToGroup(p, sender, text);
}

void MyPlayer::ChatToGroup(const Parameters& p, const Text& sender, const Text& text) const {
  // The group's value list at the slot names the channel, the kind's value
  // at the same slot the log row; anything but a group control and a slot
  // of 1 or more sends nothing.
  if (!IsKindAt(p.arguments, 2, GE::VariantKind::Control) ||
      !IsKindAt(p.arguments, 3, GE::VariantKind::Integer))
    return;
  const auto* group = dynamic_cast<const GroupBase*>(p.arguments.GetControl(2));
  const std::int64_t slot = p.arguments.GetInteger(3);
  if (group == nullptr || slot < 1) return;
  const auto position = static_cast<std::size_t>(slot - 1);
  const auto channel = static_cast<std::uint32_t>(group->GetEntryValue(position));
  services_->elements->SendGroupMessage(channel, sender, text, group->GetKindValue(p.engine, position));
}

void MyPlayer::SetLockonTarget(const Parameters& p) const {
  if (services_ == nullptr || services_->elements == nullptr) return;
  if (IsKindAt(p.arguments, 0, GE::VariantKind::Control))
    services_->elements->SetLockonTarget(p.engine.GetIndividualIndex(p.arguments.GetControl(0)));
  else
    services_->elements->ClearLockonTarget();
}

void MyPlayer::GetLockonTarget(const Parameters& p) const {
  GE::LuaControlBase* control = nullptr;
  if (services_ != nullptr && services_->elements != nullptr) {
    const IndividualIndex target = services_->elements->GetLockonTargetIndex();
    if (target != PlayerElementOperations::kNoTarget) {
      GE::LuaControlBase* found = p.engine.FindControl(target);
      if (IsControlInitialized(found)) control = found;
    }
  }
  ValueList::PushControl(p.results, control);
}

void MyPlayer::WaitForMapLoaded(const Parameters& p) const {
  if (services_ == nullptr || services_->elements == nullptr || !services_->elements->IsMapLoading()) return;
  GE::CurrentThread(p.thread).Wait(new MapLoadResumeChecker(services_->elements));
}

void MyPlayer::SetMusic(const Parameters& p) const {
  if (services_ != nullptr && services_->elements != nullptr)
    services_->elements->SetMusic(static_cast<std::uint16_t>(p.arguments.GetInteger(0)),
                                  static_cast<std::uint8_t>(p.arguments.GetInteger(1)));
}

void MyPlayer::SetWeather(const Parameters& p) const {
  if (services_ != nullptr && services_->elements != nullptr)
    services_->elements->SetWeather(static_cast<std::uint16_t>(p.arguments.GetInteger(0)),
                                    static_cast<std::uint8_t>(p.arguments.GetInteger(1)));
}

void MyPlayer::GetGMRank(const Parameters& p) const {
  if (gmRank_ == 0)
    ValueList::PushNil(p.results);
  else
    ValueList::PushInteger(p.results, gmRank_);
}

void MyPlayer::SetTouchAttribute(const Parameters& p) {
  const auto attribute = static_cast<std::uint8_t>(p.arguments.GetInteger(0));
  if (touches_ == nullptr) touches_ = std::make_unique<std::set<std::uint8_t>[]>(2);
  const bool known = touches_[kEnterSet].count(attribute) != 0 || touches_[kLeaveSet].count(attribute) != 0;
  if (!known && services_ != nullptr && services_->elements != nullptr)
    services_->elements->RegisterTouchAttribute(attribute);
  touches_[p.arguments.GetBoolean(1) ? kEnterSet : kLeaveSet].insert(attribute);
}

void MyPlayer::IsTouching(const Parameters& p) const {
  ValueList::PushBoolean(
      p.results, services_ != nullptr && services_->elements != nullptr &&
                     services_->elements->IsTouching(static_cast<std::uint8_t>(p.arguments.GetInteger(0))));
}

void MyPlayer::OnTouch(Engine engine, std::uint8_t attribute, bool entering) {
  if (touches_ == nullptr || touches_[entering ? kEnterSet : kLeaveSet].count(attribute) == 0) return;
  // Made once per thread (a text caches its character count): a touch
  // copies no characters, and its list reuses a lent one's blocks.
  thread_local const Text kOnTouch("_onTouch");
  Common::LentValueList lent;
  GE::FunctionCallValueList& values = lent.Get();
  ValueList::PushInteger(values, attribute);
  ValueList::PushBoolean(values, entering);
  engine.CallFunction(this, kOnTouch, values);
}

// The server's and the other controls' entry points.

void MyPlayer::CallServerOnEvent(Engine engine, GE::CurrentThread thread, IndividualIndex target,
                                 const std::shared_ptr<const Event::Base>& event) {
  if (event == nullptr) return;
  SendEventRequest(engine, target, *event);
  if (manager_ == nullptr) return;
  Event::ClientOrderEventWaitingResumeChecker* checker = manager_->TakeWaitChecker();
  if (checker == nullptr) return;
  manager_->SetWaitChecker(checker);
  thread.Wait(checker);
}

void MyPlayer::DoServerOnEvent(Engine engine, IndividualIndex target,
                               const std::shared_ptr<const Event::Base>& event) {
  if (event != nullptr) SendEventRequest(engine, target, *event);
}

bool MyPlayer::FireAreaPush(Engine engine, IndividualIndex npcIndex, const Text& name, bool inside) {
  NpcBase* npc = NpcOf(engine.FindControl(npcIndex));
  if (npc == nullptr || manager_ == nullptr) return false;
  const auto push = npc->FindAreaPushToFire(name, inside ? 1 : 0);
  return push != nullptr && manager_->ExecuteOrderedEvent(push, npcIndex);
}

bool MyPlayer::FireTriggerPush(Engine engine, IndividualIndex npcIndex, std::int32_t key, bool inside) {
  NpcBase* npc = NpcOf(engine.FindControl(npcIndex));
  if (npc == nullptr || manager_ == nullptr) return false;
  npc->SetTriggerPushInside(key, inside ? 1 : 0);
  const auto push = npc->FindTriggerPushToFire(key, inside ? 1 : 0);
  return push != nullptr && manager_->ExecuteOrderedEvent(push, npcIndex);
}

void MyPlayer::OnServerAnswer(std::uint8_t endReason, std::uint8_t eventByte, const Text& name) {
  if (manager_ != nullptr) manager_->OnServerAnswer(endReason, eventByte, name);
}

void MyPlayer::StartServerOrderEventFunction(IndividualIndex target, const Text& function, std::uint8_t,
                                             std::span<const std::uint8_t> block) {
  if (manager_ != nullptr) manager_->StartServerOrderEventFunction(target, function, block);
}

void MyPlayer::KickClientOrderEvent(Engine engine, IndividualIndex owner, const Text& name, std::uint8_t kind,
                                    const Common::EventRequestParameters& pack) {
  if (kind == Event::kUnusedKind) return;
  std::shared_ptr<const Event::Base> event;
  if (kind == Event::kCommand) {
    GE::LuaControlBase* subject = engine.FindControl(pack.GetCommandTarget());
    if (subject != nullptr && engine.IsControlActive(subject) && !pack.HasUnresolvedActor(engine, *this))
      event = FindCommand(name);
  } else {
    GE::LuaControlBase* holder = engine.FindControl(owner);
    if (holder != nullptr && IsControlInitialized(holder)) {
      NpcBase* npc = NpcOf(holder);
      if (kind == Event::kTalk && npc != nullptr)
        event = npc->FindTalkEventToExecute();
      else if (kind == Event::kNotice) {
        if (auto* source = dynamic_cast<Event::NoticeEventSource*>(holder))
          event = source->FindNoticeEvent(name);
      } else if (kind == Event::kEmote && npc != nullptr)
        event = npc->FindEmoteEvent(name);
      else if (kind == Event::kPush && npc != nullptr)
        event = npc->FindPushEvent(name);
    }
  }
  // An order that cannot run (its actor missing or not ready, or a name the
  // player or its owner does not hold) is refused to the server.
  if (event == nullptr || manager_ == nullptr) {
    GetPacketSender().SendEventStartWithKind(index_, owner, Event::RefusalCodeOf(kind), name);
    return;
  }
  manager_->ExecuteServerOrderedEvent(event, owner, pack);
}

void MyPlayer::OnActorRemoved(IndividualIndex actor) {
  if (manager_ != nullptr) manager_->OnActorRemoved(actor);
}

void MyPlayer::OnActorRemoved(Engine engine, GE::LuaControlBase* control) {
  OnActorRemoved(engine.GetIndividualIndex(control));
}

bool MyPlayer::IsCurrentEventOwnerReady(Engine engine) {
  const Event::ExecutionEventBase* running = manager_ != nullptr ? manager_->GetRunning() : nullptr;
  return running == nullptr || IsControlInitialized(engine.FindControl(running->GetOwner()));
}

void MyPlayer::KickClientOrderEvent(Engine engine, IndividualIndex eventActor, const Text& name,
                                    std::uint8_t kind, IndividualIndex relation,
                                    const Actor::EventBlock& block) {
  const Common::EventRequestParameters pack(relation, block.data(), static_cast<std::uint32_t>(block.size()));
  KickClientOrderEvent(engine, eventActor, name, kind, pack);
}

void MyPlayer::StartServerOrderEventFunction(Engine, const Text& function, const Text&,
                                             IndividualIndex target, std::uint8_t kind,
                                             const Actor::EventBlock& block) {
  StartServerOrderEventFunction(target, function, kind, block);
}

void MyPlayer::OnEventEndAnswer(Engine, Receiver::EndReasonHandler handler, std::uint8_t kind,
                                const Text& name) {
  if (manager_ == nullptr) return;
  using Receiver::EndReasonHandler;
  // The queued event's answers name it by its start code.
  const std::uint8_t queuedKind = kind >= Event::kFirstStartCode ? Event::KindOfStartCode(kind) : kind;
  switch (handler) {
    case EndReasonHandler::kEventEnded:
      manager_->OnEventEnded(name);
      break;
    case EndReasonHandler::kEventCancelled:
      manager_->OnEventCancelled(name);
      break;
    case EndReasonHandler::kPendingEventAccepted:
      manager_->OnPendingEventAccepted(name, queuedKind);
      break;
    case EndReasonHandler::kPendingEventRefused:
      manager_->OnPendingEventRefused(name, queuedKind);
      break;
    case EndReasonHandler::kEventCancelRequested:
      manager_->OnEventCancelRequested(name);
      break;
    case EndReasonHandler::kEventAborted:
      manager_->OnEventAborted();
      break;
    case EndReasonHandler::kNone:
      break;
  }
}

bool MyPlayer::TakeAfterWarpLock() {
  const bool locked = afterWarpLock_;
  ClearAfterWarp();
  return locked;
}

std::int32_t PreWarp(CutSceneAccess& access) {
  return access.LockAllCommandGroups();
}

void PostWarp(CutSceneAccess& access, MyPlayer* player) {
  access.UnlockAllCommandGroups();
  if (player == nullptr || !player->IsAfterWarpLocked()) return;
  access.UnlockAllCommandGroups();
  player->ClearAfterWarp();
}

}  // namespace Application::Lua::Script::Client::Control
