#include "Application/Lua/Script/Client/NullActorImpl.h"

#include <cstring>

#include "Application/Lua/Script/Client/BoundActorStandIn.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
namespace Controls = Application::Lua::Script::Client::Control;
using Command::ServerCommandKind;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::size_t kAreaIdBytes = 4;
constexpr std::size_t kDisplayNameBytes = 32;
constexpr std::size_t kDisplayNameRecord = 4 + kDisplayNameBytes + 1;
constexpr const char* kDesktopInstance = "desktopWidget";
constexpr const char* kDesktopModule = "/Widget/DesktopWidget";
constexpr const char* kDebugControl = "debug";
constexpr const char* kCutScenePreview = "_onCutScenePreview";

std::uint32_t ReadLittleEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// A text field of at most `room` bytes, ended by its first zero.
Utf8String TextField(const std::uint8_t* p, std::size_t room) {
  const void* end = std::memchr(p, 0, room);
  const std::size_t length =
      end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p) : room;
  return Utf8String(reinterpret_cast<const char*>(p), static_cast<int>(length));
}

std::vector<std::uint8_t> BytesOf(const Utf8String& text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.GetBuffer());
  return std::vector<std::uint8_t>(p, p + text.GetByteLength());
}

}  // namespace

bool ActorInitializationRecord::Read(std::span<const std::uint8_t> bytes, ActorInitializationRecord& out) {
  if (bytes.size() < kSize) return false;
  out.areaId = ReadLittleEndian(bytes.data());
  out.instanceName = TextField(bytes.data() + kAreaIdBytes, kNameBytes);
  out.className = TextField(bytes.data() + kAreaIdBytes + kNameBytes, kNameBytes);
  out.packed = bytes.subspan(kAreaIdBytes + 2 * kNameBytes, kPackedBytes);
  return true;
}

NullActorImpl::NullActorImpl(Engine engine) : engine_(engine) {}

NullActorImpl::~NullActorImpl() {
  if (initializationRequested_) {
    if (InitializeWaitingActorContainer* queue = Queue()) queue->Cancel(this);
  }
}

CoreWork* NullActorImpl::Core() const {
  return CoreWork::From(engine_);
}

InitializeWaitingActorContainer* NullActorImpl::Queue() const {
  CoreWork* core = Core();
  return core != nullptr ? dynamic_cast<InitializeWaitingActorContainer*>(core->GetInitializeWaitingActors())
                         : nullptr;
}

ActorInitializeParameter& NullActorImpl::Settings() {
  if (pendingSettings_ == nullptr) {
    CoreWork* core = Core();
    pendingSettings_ = std::make_unique<ActorInitializeParameter>(
        engine_, core != nullptr ? core->GetInitializeWaitingActors() : nullptr);
  }
  return *pendingSettings_;
}

const Command::ServerCommandApplier* NullActorImpl::Applier() const {
  CoreWork* core = Core();
  return core != nullptr && core->GetCatalog() != nullptr ? core->GetCatalog()->GetServerCommandApplier()
                                                          : nullptr;
}

void NullActorImpl::KeepCommand(ServerCommandKind kind, Bytes payload) {
  commandQueue_.push_back(std::make_unique<Command::KeptServerCommand>(kind, payload, Applier()));
}

void NullActorImpl::KeepCondition(ServerCommandKind kind, Bytes payload) {
  conditionQueue_.push_back(std::make_unique<Command::KeptServerCommand>(kind, payload, Applier()));
}

void NullActorImpl::KeepUpdater(ServerCommandKind kind, Bytes payload) {
  updaterList_.push_back(std::make_unique<Command::KeptServerUpdater>(kind, payload, actorIndex_, Applier()));
}

void NullActorImpl::QueueCondition(std::unique_ptr<Command::CommandInterface> command) {
  if (command != nullptr) conditionQueue_.push_back(std::move(command));
}

void NullActorImpl::QueueCommand(std::unique_ptr<Command::CommandInterface> command) {
  if (command != nullptr) commandQueue_.push_back(std::move(command));
}

void NullActorImpl::QueueUpdater(std::unique_ptr<Command::CommandUpdaterBase> updater) {
  if (updater != nullptr) updaterList_.push_back(std::move(updater));
}

void NullActorImpl::SetInitializationRequested(IndividualIndex index) {
  initializationRequested_ = true;
  actorIndex_ = index;
}

void NullActorImpl::ClearInitializationRequested() {
  initializationRequested_ = false;
  actorIndex_ = GE::kInvalidIndividualIndex;
}

bool NullActorImpl::RequestInitialization(IndividualIndex index, std::span<const std::uint8_t> record,
                                          Main::Element::ActorImplHolder& holder,
                                          InitializationBlockReader& reader) {
  ActorInitializationRecord fields;
  if (!ActorInitializationRecord::Read(record, fields)) return false;
  CoreWork* core = Core();
  InitializeWaitingActorContainer* queue = Queue();
  if (core == nullptr || queue == nullptr) return false;
  ActorInitializationHeader header;
  GE::FunctionKickValueList values({}, {});
  if (!reader.Read(engine_, fields.packed, header, values)) return false;

  if (core->IsLocalPlayerIndex(index)) {
    ElementAccess& elements = core->GetElementAccess();
    elements.EnsureDesktopElement();
    if (Control* desktop = engine_.FindControl(Utf8String(kDesktopWidgetClass))) {
      elements.BindControl(kDesktopWidget, desktop);
    }
  }
  if (header.hasArea) {
    core->GetAreaRegistry().SetPending(header.zoneName, header.areaTypeName, header.areaTypeNumber);
    core->SetAreaId(fields.areaId);
  }
  if (header.hasBoundIndex) Settings().SetBoundIndex(header.boundIndex);
  const bool gm = header.gmRank != 0;
  if (gm) {
    Settings().SetGmRank(static_cast<std::uint8_t>(header.gmRank));
    queue->Hold();
  }
  auto binding = std::make_unique<InitializationBinding>(&holder, this, index);
  queue->Add(index, fields.instanceName, fields.className, header.modulePath, std::move(values),
             std::move(binding), std::move(pendingSettings_), header.startFlag);
  // The nameplate's first message line would show the instance name; the
  // nameplate access is not part of this client yet.
  return true;
}

void NullActorImpl::BindOrQueue(Control* control, Main::Element::ActorImplHolder& holder) {
  if (control == nullptr) return;
  InitializeWaitingActorContainer* queue = Queue();
  auto* actor = dynamic_cast<Controls::ActorBase*>(control);
  if (actor != nullptr && actor->IsInitialized()) {
    // Replaces (and deletes) this implementation.
    holder.ReplaceActorImpl(Bind(control));
    return;
  }
  if (queue == nullptr) return;
  const Utf8String className = engine_.GetClassName(control);
  if (std::string_view(className.GetBuffer(), className.GetByteLength()) == kDesktopWidgetClass ||
      std::string_view(engine_.GetInstanceName(control).GetBuffer()) == kDesktopWidgetClass) {
    queue->Add(kDesktopWidget, Utf8String(kDesktopInstance), Utf8String(kDesktopWidgetClass),
               Utf8String(kDesktopModule), GE::FunctionKickValueList({}, {}),
               std::make_unique<InitializationBinding>(&holder, this, kDesktopWidget), nullptr, false);
    return;
  }
  queue->AddControl(
      control, std::make_unique<InitializationBinding>(&holder, this, engine_.GetIndividualIndex(control)));
}

std::unique_ptr<LuaActorImplInterface> NullActorImpl::Bind(Control* control) {
  CoreWork* core = Core();
  if (core != nullptr && core->GetCommandQueue() != nullptr) {
    for (auto& updater : updaterList_) core->GetCommandQueue()->push_back(std::move(updater));
  }
  updaterList_.clear();
  while (!conditionQueue_.empty()) {
    std::unique_ptr<Command::CommandInterface> command = std::move(conditionQueue_.front());
    conditionQueue_.pop_front();
    command->Apply(engine_, control);
  }
  while (!commandQueue_.empty()) {
    std::unique_ptr<Command::CommandInterface> command = std::move(commandQueue_.front());
    commandQueue_.pop_front();
    command->Apply(engine_, control);
  }
  if (core != nullptr && core->GetCatalog() != nullptr)
    return core->GetCatalog()->MakeBoundActor(engine_, control);
  return ControlCatalog().MakeBoundActor(engine_, control);
}

Main::Element::ActorReleaseStatus NullActorImpl::Release() {
  Dispose();
  return Main::Element::ActorReleaseStatus::kDone;
}

std::unique_ptr<Main::Element::LuaActorImplInterface> NullActorImpl::CreatePendingCopy() {
  auto copy = std::make_unique<NullActorImpl>(engine_);
  copy->isCopy_ = true;
  return copy;
}

void NullActorImpl::Dispose() {
  if (!initializationRequested_) return;
  if (InitializeWaitingActorContainer* queue = Queue()) queue->Cancel(this);
}

void NullActorImpl::BindControl(Control* control, Main::Element::ActorImplHolder& holder) {
  if (control == nullptr) {
    Release();
    return;
  }
  BindOrQueue(control, holder);
}

void NullActorImpl::ExecuteDebugCommand(const Text& text) {
  const std::vector<std::uint8_t> bytes = BytesOf(text);
  KeepCommand(ServerCommandKind::kDebugCommand, bytes);
}

void NullActorImpl::PreviewCutScene(const Text& name, std::int32_t number) {
  // Only the pending actor previews; without the debug control nothing runs.
  Control* debug = engine_.IsValid() ? engine_.FindControl(Utf8String(kDebugControl)) : nullptr;
  if (debug == nullptr) return;
  GE::FunctionCallValueList values(
      {&GE::Parameter::Get(GE::ParameterIndex::String), &GE::Parameter::Get(GE::ParameterIndex::Integer)},
      {});
  values.arguments.push_back(GE::Variant::String(name));
  values.arguments.push_back(GE::Variant::Integer(number));
  engine_.CallFunction(debug, Utf8String(kCutScenePreview), values);
}

std::int32_t NullActorImpl::PreWarp(std::int32_t kind) {
  return RunPreWarp(engine_, kind);
}

void NullActorImpl::ReceiveSetEventStatus(Bytes payload) {
  KeepCommand(ServerCommandKind::kSetEventStatus, payload);
}

void NullActorImpl::ReceiveEventConditionRecord(Bytes payload) {
  if (payload.size() < 2) return;
  Settings().AddCommand(TextField(payload.data() + 2, payload.size() - 2), payload[0], payload[1]);
}

void NullActorImpl::ReceiveSetTalkEventCondition(Bytes payload) {
  KeepCondition(ServerCommandKind::kTalkEventCondition, payload);
}
void NullActorImpl::ReceiveSetNoticeEventCondition(Bytes payload) {
  KeepCondition(ServerCommandKind::kNoticeEventCondition, payload);
}
void NullActorImpl::ReceiveSetEmoteEventCondition(Bytes payload) {
  KeepCondition(ServerCommandKind::kEmoteEventCondition, payload);
}
void NullActorImpl::ReceiveSetPushEventConditionWithCircle(Bytes payload) {
  KeepCondition(ServerCommandKind::kPushEventConditionWithCircle, payload);
}
void NullActorImpl::ReceiveSetPushEventConditionWithFan(Bytes payload) {
  KeepCondition(ServerCommandKind::kPushEventConditionWithFan, payload);
}
void NullActorImpl::ReceiveSetPushEventConditionWithTriggerBox(Bytes payload) {
  KeepCondition(ServerCommandKind::kPushEventConditionWithTriggerBox, payload);
}

void NullActorImpl::ReceiveKickClientOrderEvent(Bytes payload) {
  KeepUpdater(ServerCommandKind::kKickClientOrderEvent, payload);
}

void NullActorImpl::ReceiveUserData(Bytes payload) {
  KeepCommand(ServerCommandKind::kUserData, payload.first(std::min(payload.size(), kUserDataBytes)));
}

void NullActorImpl::ReceiveSyncMemory(Bytes payload) {
  if (!initializationRequested_) return;
  if (InitializeWaitingActorContainer* queue = Queue()) queue->PassSyncMemory(this, payload);
}

void NullActorImpl::ReceiveSetTargetTime(Bytes payload) {
  KeepCommand(ServerCommandKind::kSetTargetTime, payload);
}

void NullActorImpl::ReceiveSetDisplayName(Bytes payload) {
  if (isCopy_ || payload.size() < kDisplayNameRecord) return;
  std::int32_t id = static_cast<std::int32_t>(ReadLittleEndian(payload.data()));
  if (id == 0) id = -1;
  const Utf8String name = TextField(payload.data() + 4, kDisplayNameBytes);
  const std::uint8_t attribute = payload[4 + kDisplayNameBytes];
  if (id == -1 && attribute == 0 && name.IsEmpty()) return;
  if (initializationRequested_) {
    KeepCommand(ServerCommandKind::kSetDisplayName, payload.first(kDisplayNameRecord));
    return;
  }
  Settings().SetDisplayName(id, name, attribute);
}

void NullActorImpl::ReceiveSendLog(Bytes payload) {
  KeepCommand(ServerCommandKind::kSendLog, payload);
}

void NullActorImpl::ReceiveChangeActorExtraStat(std::uint32_t word) {
  if (word == 0) return;
  if (initializationRequested_) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                   static_cast<std::uint8_t>(word >> 16),
                                   static_cast<std::uint8_t>(word >> 24)};
    KeepCommand(ServerCommandKind::kChangeActorExtraStat, bytes);
    return;
  }
  Settings().SetExtraStat(word);
}

void NullActorImpl::ReceiveChangeActorSubStatModeBorder(std::uint8_t border) {
  if (border == 0) return;
  if (initializationRequested_) {
    const std::uint8_t bytes[1] = {border};
    KeepCommand(ServerCommandKind::kChangeActorSubStatModeBorder, bytes);
    return;
  }
  Settings().SetSubStatModeBorder(border);
}

void NullActorImpl::ReceiveChangeActorSubStatStatus(const Main::Element::SubStatStatusRecord& record) {
  const auto number = static_cast<std::uint16_t>(record.second & 0xFFFFu);
  if (isCopy_ || number == 0) return;
  if (!initializationRequested_) {
    Settings().AddStatusActor(static_cast<std::uint8_t>(record.first), number);
    return;
  }
  std::uint8_t bytes[8];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(record.first >> (8 * i));
    bytes[4 + i] = static_cast<std::uint8_t>(record.second >> (8 * i));
  }
  KeepUpdater(ServerCommandKind::kChangeActorSubStatStatus, bytes);
}

void NullActorImpl::ReceiveChangeShadowActorFlag(bool on) {
  if (initializationRequested_) {
    const std::uint8_t bytes[1] = {static_cast<std::uint8_t>(on ? 1 : 0)};
    KeepCommand(ServerCommandKind::kChangeShadowActorFlag, bytes);
    return;
  }
  Settings().SetShadowActor(on);
}

}  // namespace Application::Lua::Script::Client
