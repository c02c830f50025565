#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"

#include <deque>
#include <optional>

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/LuaTimer.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Actor {
namespace {

namespace GE = Component::Lua::GameEngine;
using Command::ServerCommandKind;

constexpr std::uint16_t kDebugInputThread = 0xFFFB;
constexpr std::int32_t kClientThreadStart = 1;
constexpr char kDebugControl[] = "debug";
constexpr char kTimingCallback[] = "_onReceiveTimingPacket";
constexpr std::uint8_t kTimerOnce = GE::LuaTimer::kOnce;

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

// The plain resolver: the control that has the index.
class FindingResolver final : public Common::ActorResolver {
 public:
  ScriptControl* ResolveActor(Engine engine, IndividualIndex index) const override {
    return engine.FindControl(index);
  }
};

const Common::ActorResolver& ResolverOf(const ActorServices& services) {
  static const FindingResolver finding;
  return services.actors != nullptr ? *services.actors : finding;
}

void CallTiming(Engine engine, ScriptControl* control, float lateness, std::int32_t first,
                std::int32_t second) {
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  GE::FunctionCallValueList values({Type(GE::ParameterIndex::Float), integer, integer}, {});
  values.arguments = {GE::Variant::Float(lateness), GE::Variant::Integer(first),
                      GE::Variant::Integer(second)};
  engine.CallFunction(control, Text(kTimingCallback), values);
}

// The delayed timing call: fires once and passes only the low byte of the
// first value.
class TimingTimer final : public GE::LuaTimer {
 public:
  TimingTimer(std::uint8_t kind, std::uint64_t intervalMs, std::int32_t second)
      : LuaTimer(GE::TimerKind{kind}, intervalMs, kTimerOnce), kind_(kind), second_(second) {}
  void OnTime(Engine engine, ScriptControl* control) override {
    CallTiming(engine, control, 0.0f, kind_, second_);
  }

 private:
  std::uint8_t kind_;
  std::int32_t second_;
};

void ApplyTargetTime(const ActorServices& services, Engine engine, ScriptControl* control,
                     const Receiver::TargetTimePayload& time) {
  const std::uint64_t now = services.serverMilliseconds ? services.serverMilliseconds() : 0;
  const Receiver::TargetTimeDecision decision =
      Receiver::DecideTargetTime(time.seconds, time.milliseconds, now);
  if (decision.immediate) {
    CallTiming(engine, control, decision.lateness, time.FirstValue(), time.SecondValue());
    return;
  }
  engine.AddTimer(control, new TimingTimer(static_cast<std::uint8_t>(time.FirstValue() & 0xFFu),
                                           decision.intervalMs, time.SecondValue()));
}

void ApplyUserData(const ActorServices& services, Engine engine, ScriptControl* control,
                   const std::vector<std::uint8_t>& block) {
  GE::FunctionCallValueList values({}, {});
  Common::NetworkParameterUnpacker::ToCallList(engine, block.data(), static_cast<std::uint32_t>(block.size()),
                                               values, ResolverOf(services));
  engine.CallFunction(control, Text("_onReceiveDataPacket"), values);
}

void ApplyDisplayName(Engine engine, Chara::CharaBase* character, const Receiver::DisplayNamePayload& name) {
  if (!name.CarriesName() || character == nullptr) return;
  // A name id of 0 means no id: the text names the character.
  const std::int32_t id = name.nameId == 0 ? Name::DisplayNameRecord::kTextName : name.nameId;
  character->SetDisplayName(engine, id, name.text, name.attribute, true);
}

// Collects a send-log block's values: integers and strings become text
// parameters, an actor the target, a wide value the extra values, a long
// value the group.
class SendLogUnpack final : public Common::NetworkParameterUnpacker::FunctorInterface {
 public:
  void OnInteger(std::int32_t value) override { parameters.emplace_back(value); }
  void OnString(const Text& text) override { parameters.emplace_back(text); }
  void OnActor(IndividualIndex index) override { target = index; }
  void OnWideValue(std::uint32_t first, std::uint32_t second, std::uint8_t byte) override {
    extra1 = static_cast<std::int32_t>(first);
    extra2 = static_cast<std::int32_t>(second);
    extra3 = byte;
  }
  void OnLongValue(std::uint64_t value) override { groupId = value; }

  TextMacro::TextMacroArguments::Parameters parameters;
  IndividualIndex target = GE::kInvalidIndividualIndex;
  std::uint64_t groupId = 0;
  std::int32_t extra1 = 0;
  std::int32_t extra2 = 0;
  std::uint8_t extra3 = 0;
};

}  // namespace

void ApplyDebugCommand(const ActorServices& services, Engine engine, ScriptControl* control,
                       const Text& text) {
  const std::vector<std::string> tokens = Receiver::DebugCommandTokens(text);
  if (tokens.empty()) return;
  ScriptControl* debug = engine.FindControl(Text(kDebugControl));
  // Without the debug control the command is ignored.
  if (debug == nullptr) return;
  ScriptControl* player = services.playerControl ? services.playerControl() : nullptr;
  GE::ParameterTypeList types;
  std::vector<GE::Variant> values;
  for (const std::string& token : tokens) {
    if (token == Receiver::kDebugTargetToken) {
      const IndividualIndex target = services.currentTarget ? services.currentTarget() : kNoTarget;
      ScriptControl* found = engine.FindControl(target);
      types.push_back(Type(found != nullptr ? GE::ParameterIndex::Control : GE::ParameterIndex::Nil));
      values.push_back(found != nullptr ? GE::Variant::Control(found) : GE::Variant::Nil());
    } else if (token == Receiver::kDebugSelfToken) {
      const bool isPlayer = control != nullptr && control == player;
      types.push_back(Type(isPlayer ? GE::ParameterIndex::Control : GE::ParameterIndex::Nil));
      values.push_back(isPlayer ? GE::Variant::Control(control) : GE::Variant::Nil());
    } else {
      types.push_back(Type(GE::ParameterIndex::String));
      values.push_back(GE::Variant::String(Text(token.c_str())));
    }
  }
  GE::FunctionKickValueList list(types, {});
  list.arguments = std::move(values);
  GE::ThreadStartOptions options;
  options.threadId = kDebugInputThread;
  options.kind = kClientThreadStart;
  options.notifyControl = 0;
  GE::LuaThreadHandle thread = engine.KickFunction(debug, options);
  if (thread.IsValid()) thread.KickFunction(debug, Text("_onDebugInput"), list);
}

ControlRoles ControlRoles::Of(ScriptControl* control) {
  return {control, dynamic_cast<NpcActorRole*>(control), dynamic_cast<DirectorActorRole*>(control),
          dynamic_cast<Chara::CharaBase*>(control)};
}

void ApplyEventStatus(const ControlRoles& roles, std::span<const std::uint8_t> payload) {
  if (roles.control == nullptr) return;
  const std::optional<Receiver::EventStatusView> status = Receiver::ViewEventStatus(payload);
  if (status && roles.npc != nullptr) roles.npc->SetEventStatus(status->name, status->kind, status->status);
}

void ApplyServerCommand(const ActorServices& services, Engine engine, ScriptControl* control,
                        ServerCommandKind kind, std::span<const std::uint8_t> payload) {
  ApplyServerCommand(services, engine, ControlRoles::Of(control), kind, payload);
}

void ApplyServerCommand(const ActorServices& services, Engine engine, const ControlRoles& roles,
                        ServerCommandKind kind, std::span<const std::uint8_t> payload) {
  ScriptControl* control = roles.control;
  if (control == nullptr) return;
  NpcActorRole* npc = roles.npc;
  switch (kind) {
    case ServerCommandKind::kDebugCommand:
      ApplyDebugCommand(
          services, engine, control,
          Text(reinterpret_cast<const char*>(payload.data()), static_cast<int>(payload.size())));
      return;
    case ServerCommandKind::kSetEventStatus:
      ApplyEventStatus(roles, payload);
      return;
    case ServerCommandKind::kTalkEventCondition:
      if (auto c = Receiver::ReadEventCondition(Receiver::kSetTalkEventCondition, payload);
          c && npc != nullptr)
        npc->AddTalkEvent(c->name, c->priority, c->blockKind);
      return;
    case ServerCommandKind::kNoticeEventCondition:
      if (auto c = Receiver::ReadEventCondition(Receiver::kSetNoticeEventCondition, payload)) {
        if (DirectorActorRole* director = roles.director) {
          director->AddNoticeEvent(c->name, c->priority, c->blockKind);
        } else if (npc != nullptr) {
          npc->AddNoticeEvent(c->name, c->priority, c->blockKind);
        }
      }
      return;
    case ServerCommandKind::kEmoteEventCondition:
      if (auto c = Receiver::ReadEmoteCondition(payload); c && npc != nullptr)
        npc->AddEmoteEvent(c->name, c->priority, c->blockKind, c->emoteNumber);
      return;
    case ServerCommandKind::kPushEventConditionWithCircle:
      if (auto c = Receiver::ReadPushCircle(payload); c && npc != nullptr)
        npc->AddPushCircle(c->name, c->priority, c->blockKind, c->flags.fireOnLeave != 0, c->a, c->b);
      return;
    case ServerCommandKind::kPushEventConditionWithFan:
      if (auto c = Receiver::ReadPushFan(payload); c && npc != nullptr)
        npc->AddPushFan(c->name, c->priority, c->blockKind, c->flags.fireOnLeave != 0, c->a, c->b, c->c,
                        c->d);
      return;
    case ServerCommandKind::kPushEventConditionWithTriggerBox:
      if (auto c = Receiver::ReadPushTriggerBox(payload); c && npc != nullptr)
        npc->AddPushTriggerBox(c->name, c->priority, c->blockKind, c->flags.fireOnLeave != 0, c->triggerKey,
                               c->mapObjectId, c->mapObjectSubId);
      return;
    case ServerCommandKind::kKickClientOrderEvent:
      if (auto c = Receiver::ReadKickClientOrder(payload)) {
        KickClientOrderEventReceiver receiver(&services, *c);
        ApplyOrQueue(services, engine, receiver, true);
      }
      return;
    case ServerCommandKind::kUserData:
      if (auto block = Receiver::ReadUserData(payload)) ApplyUserData(services, engine, control, *block);
      return;
    case ServerCommandKind::kSetTargetTime:
      if (auto time = Receiver::ReadTargetTime(payload)) ApplyTargetTime(services, engine, control, *time);
      return;
    case ServerCommandKind::kSetDisplayName:
      if (auto name = Receiver::ReadDisplayName(payload)) ApplyDisplayName(engine, roles.character, *name);
      return;
    case ServerCommandKind::kChangeActorExtraStat:
      if (payload.size() >= 4)
        ApplyExtraStat(engine, control,
                       static_cast<std::uint32_t>(payload[0] | (payload[1] << 8) | (payload[2] << 16)) |
                           (static_cast<std::uint32_t>(payload[3]) << 24));
      return;
    case ServerCommandKind::kChangeActorSubStatModeBorder:
      if (!payload.empty()) ApplySubStatModeBorder(control, payload[0]);
      return;
    case ServerCommandKind::kChangeShadowActorFlag:
      if (!payload.empty()) ApplyShadowActorFlag(engine, control, payload[0] != 0);
      return;
    case ServerCommandKind::kSendLog:
      // The kept payload starts with the routed event's type (4 bytes).
      if (payload.size() >= 4) {
        const std::uint32_t type =
            static_cast<std::uint32_t>(payload[0] | (payload[1] << 8) | (payload[2] << 16)) |
            (static_cast<std::uint32_t>(payload[3]) << 24);
        ApplySendLog(services, engine, control, type, payload.subspan(4));
      }
      return;
    case ServerCommandKind::kChangeActorSubStatStatus:
      // The kept record: the slot and the status id, each as 4 bytes.
      if (payload.size() >= 8) {
        ChangeActorSubStatStatusReceiver receiver(engine.GetIndividualIndex(control), payload[0],
                                                  static_cast<std::uint16_t>(payload[4] | (payload[5] << 8)));
        ApplyOrQueue(services, engine, receiver, false);
      }
      return;
    case ServerCommandKind::kSyncMemory:
      if (auto data = Receiver::ReadSyncMemory(payload); data && services.workSync != nullptr)
        services.workSync->Receive(engine, engine.GetIndividualIndex(control), *data);
      return;
  }
}

void ApplySendLog(const ActorServices& services, Engine engine, ScriptControl* control, std::uint32_t type,
                  std::span<const std::uint8_t> payload) {
  const auto log = Receiver::ReadSendLog(type, payload);
  if (!log || services.behaviorLog == nullptr) return;
  SendLogUnpack values;
  if (!log->block.empty())
    Common::NetworkParameterUnpacker::Unpack(log->block.data(), static_cast<std::uint32_t>(log->block.size()),
                                             values);
  if (values.target != GE::kInvalidIndividualIndex && engine.FindControl(values.target) == nullptr) return;
  if (values.groupId != 0 && !services.behaviorLog->IsGroupValid(values.groupId)) return;
  const TextMacro::TextMacroArguments arguments(std::move(values.parameters), values.target, values.groupId,
                                                values.extra1, values.extra2, values.extra3);
  BehaviorLogSink& sink = *services.behaviorLog;
  switch (log->source) {
    case Receiver::SendLogPayload::Source::kIndividualIndex: {
      ScriptControl* source = engine.FindControl(log->sourceValue);
      if (source == nullptr) return;
      if (sink.IsWorldMaster(source)) {
        sink.LogCharacterRecord(engine, source, log->textOwner, log->row, log->category, arguments);
      } else {
        sink.LogWithSourceCharacter(engine, source, log->textOwner, log->row, log->category, arguments);
      }
      return;
    }
    case Receiver::SendLogPayload::Source::kNameId:
      sink.LogWithSourceNameId(engine, static_cast<std::int32_t>(log->sourceValue), log->textOwner, log->row,
                               log->category, arguments);
      return;
    case Receiver::SendLogPayload::Source::kText:
      sink.LogWithSourceText(engine, log->sourceText, log->textOwner, log->row, log->category, arguments);
      return;
    case Receiver::SendLogPayload::Source::kNone:
      if (sink.IsWorldMaster(control)) {
        sink.LogWithoutSource(engine, log->textOwner, log->row, log->category, arguments);
      } else {
        sink.LogCharacterRecord(engine, control, log->textOwner, log->row, log->category, arguments);
      }
      return;
  }
}

void ApplyExtraStat(Engine engine, ScriptControl* control, std::uint32_t word) {
  if (auto* character = dynamic_cast<Chara::CharaBase*>(control))
    character->SetActorExtraStat(engine, word, true);
}

void ApplySubStatModeBorder(ScriptControl* control, std::uint8_t border) {
  if (auto* character = dynamic_cast<Chara::CharaBase*>(control)) character->SetSubStatModeFlagCount(border);
}

void ApplyShadowActorFlag(Engine engine, ScriptControl* control, bool on) {
  if (auto* actor = dynamic_cast<Control::ActorBase*>(control)) actor->SetShadowActor(engine, on);
}

void ApplyOrQueue(const ActorServices& services, Engine engine, Command::CommandUpdaterBase& updater,
                  bool lookAtQueue) {
  const bool queueEmpty = services.commandQueue == nullptr || services.commandQueue->empty();
  if ((!lookAtQueue || queueEmpty) &&
      updater.CheckReady(engine) == Command::CommandUpdaterBase::Readiness::kReady) {
    updater.Update(engine);
    return;
  }
  if (services.commandQueue != nullptr) services.commandQueue->push_back(updater.Clone());
}

// Kick client order event.

KickClientOrderEventReceiver::KickClientOrderEventReceiver(const ActorServices* services,
                                                           const Receiver::KickClientOrderPayload& payload)
    : services_(services),
      payload_(payload),
      owner_(payload.owner),
      eventActor_(payload.eventKind == 0 ? payload.owner : payload.second),
      relation_(payload.eventKind == 0 ? payload.second : GE::kInvalidIndividualIndex),
      name_(payload.eventName),
      kind_(payload.eventKind),
      block_(payload.block) {}

std::unique_ptr<Command::CommandUpdaterBase> KickClientOrderEventReceiver::Clone() const {
  return std::make_unique<KickClientOrderEventReceiver>(services_, payload_);
}

Command::CommandUpdaterBase::Readiness KickClientOrderEventReceiver::CheckReady(Engine engine) {
  ScriptControl* player = services_->playerControl ? services_->playerControl() : nullptr;
  auto* role = dynamic_cast<PlayerActorRole*>(player);
  if (role != nullptr && !role->IsCurrentEventOwnerReady(engine)) return Readiness::kNotYet;
  return Readiness::kReady;
}

void KickClientOrderEventReceiver::Update(Engine engine) {
  if (auto* player = dynamic_cast<PlayerActorRole*>(engine.FindControl(owner_)))
    player->KickClientOrderEvent(engine, eventActor_, name_, kind_, relation_, block_);
}

bool KickClientOrderEventReceiver::IsValid() const {
  return owner_ != GE::kInvalidIndividualIndex;
}

// Start server order event function.

namespace {

// Room for the missing actors of one order, reserved once.
constexpr std::size_t kMissingActorRoom = 16;

}  // namespace

void StartServerOrderEventFunctionChecker::UnpackerFunctor::OnActor(IndividualIndex index) {
  // Server-managed actors are not waited for: a missing one becomes nil
  // when the block is turned into the function's arguments.
  if (!Common::IsClientIndex(index)) return;
  engine_.AwaitClientIndex(index);
  if (engine_.FindControl(index) == nullptr) missing_->push_back({index, 0});
}

bool StartServerOrderEventFunctionChecker::Check(Engine engine, std::span<const std::uint8_t> block,
                                                 std::vector<MissingOrderActor>& missing) {
  UnpackerFunctor functor(engine, &missing);
  Common::NetworkParameterUnpacker::Unpack(block.data(), static_cast<std::uint32_t>(block.size()), functor);
  return missing.empty();
}

StartServerOrderEventFunctionReceiver::StartServerOrderEventFunctionReceiver(
    const ActorServices* services, const Receiver::StartServerOrderPayload& payload)
    : services_(services), payload_(payload) {
  missing_.reserve(kMissingActorRoom);
}

std::unique_ptr<Command::CommandUpdaterBase> StartServerOrderEventFunctionReceiver::Clone() const {
  auto copy = std::make_unique<StartServerOrderEventFunctionReceiver>(services_, payload_);
  copy->missing_ = missing_;
  copy->checked_ = checked_;
  return copy;
}

Command::CommandUpdaterBase::Readiness StartServerOrderEventFunctionReceiver::CheckReady(Engine engine) {
  if (!checked_) {
    // A copy queued behind earlier commands before any check runs it here.
    checked_ = true;
    return StartServerOrderEventFunctionChecker::Check(engine, payload_.block, missing_) ? Readiness::kReady
                                                                                         : Readiness::kNotYet;
  }
  if (missing_.empty()) return Readiness::kReady;
  for (const MissingOrderActor& actor : missing_) {
    // A static actor's control is asked for; one already loading is left to load.
    if (engine.FindControl(actor.index) == nullptr && !engine.IsStaticControlPending(actor.index))
      engine.GetStaticControl(actor.index);
  }
  while (!missing_.empty()) {
    ScriptControl* control = engine.FindControl(missing_.back().index);
    if (control == nullptr || !engine.IsControlActive(control)) break;
    missing_.pop_back();
  }
  return missing_.empty() ? Readiness::kReady : Readiness::kNotYet;
}

void StartServerOrderEventFunctionReceiver::Update(Engine engine) {
  if (auto* player = dynamic_cast<PlayerActorRole*>(engine.FindControl(payload_.player)))
    player->StartServerOrderEventFunction(engine, payload_.functionName, payload_.eventName, payload_.target,
                                          payload_.eventKind, payload_.block);
}

bool StartServerOrderEventFunctionReceiver::IsValid() const {
  return payload_.player != GE::kInvalidIndividualIndex;
}

// End client order event.

EndClientOrderEventReceiver::EndClientOrderEventReceiver(const ActorServices* services,
                                                         const Receiver::EndClientOrderPayload& payload)
    : services_(services), payload_(payload) {}

std::unique_ptr<Command::CommandUpdaterBase> EndClientOrderEventReceiver::Clone() const {
  return std::make_unique<EndClientOrderEventReceiver>(services_, payload_);
}

void EndClientOrderEventReceiver::Update(Engine engine) {
  const Receiver::EndReasonHandler handler =
      Receiver::HandlerOfEndReason(payload_.endReason, payload_.eventKind);
  if (handler == Receiver::EndReasonHandler::kNone) return;
  if (auto* player = dynamic_cast<PlayerActorRole*>(engine.FindControl(payload_.owner)))
    player->OnEventEndAnswer(engine, handler, payload_.eventKind, payload_.eventName);
}

bool EndClientOrderEventReceiver::IsValid() const {
  return services_ != nullptr && payload_.owner != GE::kInvalidIndividualIndex;
}

// Sub-status status.

ChangeActorSubStatStatusReceiver::ChangeActorSubStatStatusReceiver(IndividualIndex character,
                                                                   std::uint8_t slot, std::uint16_t statusId)
    : character_(character),
      status_(statusId == 0 ? GE::kInvalidIndividualIndex
                            : ActorInitializeParameter::StatusIndexOf(statusId)),
      slot_(slot),
      ready_(statusId == 0) {}

std::unique_ptr<Command::CommandUpdaterBase> ChangeActorSubStatStatusReceiver::Clone() const {
  auto copy = std::make_unique<ChangeActorSubStatStatusReceiver>(character_, slot_, 0);
  copy->status_ = status_;
  copy->statusControl_ = statusControl_;
  copy->ready_ = ready_;
  return copy;
}

Command::CommandUpdaterBase::Readiness ChangeActorSubStatStatusReceiver::CheckReady(Engine engine) {
  if (ready_) return Readiness::kReady;
  if (statusControl_ == nullptr) {
    statusControl_ = engine.FindControl(status_);
    if (statusControl_ == nullptr) statusControl_ = engine.GetStaticControl(status_);
    if (statusControl_ == nullptr) return Readiness::kNotYet;
  }
  if (!engine.IsControlActive(statusControl_)) return Readiness::kNotYet;
  auto* character = dynamic_cast<Control::ActorBase*>(engine.FindControl(character_));
  if (character != nullptr && !character->IsInitialized()) return Readiness::kNotYet;
  ready_ = true;
  return Readiness::kReady;
}

void ChangeActorSubStatStatusReceiver::Update(Engine engine) {
  if (auto* character = dynamic_cast<Chara::CharaBase*>(engine.FindControl(character_)))
    character->SetSubStatStatus(engine, slot_, statusControl_, true);
}

bool ChangeActorSubStatStatusReceiver::IsValid() const {
  return character_ != GE::kInvalidIndividualIndex;
}

}  // namespace Application::Lua::Script::Client::Actor
