#include "Application/Main/Element/CharaElement.h"

#include <cstdio>
#include <cstring>

#include "Application/Main/Element/BenchmarkElements.h"
#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/DamagePlateForm.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutAccess.h"
#include "Application/Main/Element/MapLayoutElementAccess.h"
#include "Application/Main/Element/MapObjectForChara.h"
#include "Application/Main/Element/NamePlate.h"
#include "Application/Main/Element/NamePlateInterface.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/GameConfig.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"

namespace Application::Main::Element {

namespace {

constexpr std::uint32_t kSceneGroup = 1;
constexpr std::int32_t kLastAppearanceValue = 27;
constexpr std::uint32_t kGroundOnPayload = 1;
// The move mode event's value: run before the toggle, walk before it.
constexpr std::uint32_t kMoveModeWasRun = 1;
constexpr std::uint32_t kMoveModeWasWalk = 2;
constexpr std::size_t kMenuPoseSize = 40;
constexpr const char* kNoLocationName = "null";

// The process-wide counter of numbered commands and of actor names.
std::uint32_t g_sequenceCounter = 0;
std::uint32_t g_actorNameCounter = 0;

struct AttachRule {
  std::int32_t status;
  const char* name;
};
constexpr AttachRule kAttachRules[] = {
    {0, "EID_NAME"},      {2, "EID_NAME"},      {14, "EID_NAME"},     {50, "EID_NAME"},
    {51, "EID_NAME"},     {70, "EID_NAME"},     {81, "EID_NAME"},     {15, "EID_NAME"},
    {91, "EID_NAME"},     {1, "EID_NAME_GRD"},  {3, "EID_NAME_GRD"},  {12, "EID_NAME_GRD"},
    {13, "EID_NAME_GRD"}, {11, "EID_NAME_SIT"}, {30, "EID_NAME_CFT"}, {31, "EID_NAME_CFT"},
    {32, "EID_NAME_CFT"},
};

template <typename T>
T Read(const void* payload, std::uint32_t size, std::size_t at = 0) {
  T value{};
  if (payload != nullptr && size >= at + sizeof value)
    std::memcpy(&value, static_cast<const std::uint8_t*>(payload) + at, sizeof value);
  return value;
}

}  // namespace

std::uint32_t CharaElement::AdvanceSequence(std::uint32_t& counter) {
  counter = counter == 0xFFFFFFFFu ? 1u : counter + 1u;
  return counter;
}

std::uint32_t CharaElement::NextSequenceNumber() {
  return AdvanceSequence(g_sequenceCounter);
}

TalmereElement* CharaElement::Create(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                     TalmereElementContainer* container, ScriptClient* scripts) {
  if (id == kBenchmarkCharacterId)
    return new CharaElement(id, sender, container, scripts, kBenchmarkActorName);
  return new CharaElement(id, sender, container, scripts);
}

CharaElement::CharaElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                           TalmereElementContainer* container, ScriptClient* scripts)
    : CharaElement(id, sender, container, scripts, {}) {}

CharaElement::CharaElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                           TalmereElementContainer* container, ScriptClient* scripts,
                           std::string_view actorName)
    : RelativeElement(id, sender, container, scripts), damagePlate_(container, id, nullptr) {
  appearance_.words[ActorAppearanceRecord::kFlagsWord] = ActorAppearanceRecord::kFlagFromServer;
  // Without the form there is no plate, and the character goes on.
  namePlate_ =
      NamePlate::Create(id, NamePlate::FormBytes(), container ? container->GetPlateWindowBinding() : nullptr);
  damagePlate_.SetWindowMaker(container ? &container->GetDamagePlateWindows()
                                        : &DamagePlateForm::ForProcess());
  // Every character takes the next number, also one named otherwise, so
  // that the names follow the order of creation.
  char name[kActorNameSize + 1] = {};
  std::snprintf(name, sizeof name, "PC_%03u", ++g_actorNameCounter);
  paired_ = SendCreateActor(kActorKind, actorName.empty() ? std::string_view(name) : actorName);
  Construct();
}

void CharaElement::Construct() {
  speeds_[0] = {0.0f, 0};
  speeds_[1] = {2.0f, 1};
  speeds_[2] = {5.0f, 2};
  const bool pooled = IsElementId(GetId());
  SetActive(pooled);
  const std::uint32_t ground = pooled ? kGroundOnPayload : 0u;
  SendEvent(kEventGroundOn, &ground, sizeof ground);
  SetGroupId(kSceneGroup);
  SetDirection(0.0f);
  const float direction[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  SendEvent(kEventDirection, direction, sizeof direction);
}

CharaElement::~CharaElement() {
  EndTransfer();
  // Every record still queued completes as if its actor had reported it.
  for (std::uint32_t category = 0; category < kCategoryCount; ++category) {
    while (!queues_[category].empty()) {
      const std::size_t before = queues_[category].size();
      CompleteCommand(queues_[category].front().sequence, category);
      if (queues_[category].size() == before) queues_[category].pop_front();
    }
  }
  EndReload();
  // The map object reports its objects to the script actor, which the
  // character still has.
  mapObject_.reset();
  namePlate_.reset();
  // Every benchmark element may hold it (one under any id, several sharing
  // the one character): each is told, so that none updates it after this.
  // Benchmark elements ask for their character by its fixed id only.
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr || GetId() != kBenchmarkCharacterId) return;
  for (const std::uint32_t id : container->GetElementIds()) {
    if (auto* benchmark = dynamic_cast<BenchmarkElement*>(container->FindElement(id)))
      benchmark->GetManager().ForgetCharacter(this);
  }
}

void CharaElement::SetNamePlate(std::unique_ptr<NamePlateInterface> plate) {
  namePlate_ = std::move(plate);
}

void CharaElement::Update() {
  // Most ticks only the places can have changed: everything else the
  // update checks is behind one flag, raised by whatever can give it work.
  if (pending_) UpdateBeforeTriggers();
  UpdatePushTriggers();
  if (pending_) UpdateAfterTriggers();
  // Sent every tick: skipped outright where no actor can hear it.
  if (GetSceneSender() != nullptr) SendEvent(kEventMoveInput, sentMove_.data(), sizeof sentMove_);
  if (namePlate_ != nullptr) UpdateNamePlate();
}

void CharaElement::UpdateBeforeTriggers() {
  if ((flags_ & kFlagLookAtResend) != 0) {
    lookAt_.ClearCurrent();
    flags_ = static_cast<std::uint8_t>(flags_ & ~kFlagLookAtResend);
  }
  if (appearanceDirty_) {
    SendEvent(kEventAppearance, appearance_.words.data(), ActorAppearanceRecord::kSize);
    flags_ = static_cast<std::uint8_t>((flags_ & ~kFlagAppearanceReady) | kFlagLookAtResend);
    appearanceDirty_ = false;
  }
  if (transferKind_ != kNoTransfer) StepTransfer();
  for (std::size_t channel = 0; channel < CharaLookAt::kChannels; ++channel) {
    if (lookAt_.IsSettled(channel)) continue;
    CharaLookAt::Event event;
    if (lookAt_.Arbitrate(channel, event)) SendEvent(event.kind, event.bytes.data(), event.size);
  }
}

void CharaElement::UpdateAfterTriggers() {
  triggers_.ReportStates(script_);
  if (reload_.active == 1) StepReload();
  // Whatever is left for the next tick keeps the flag up.
  pending_ = (flags_ & kFlagLookAtResend) != 0 || appearanceDirty_ || transferKind_ != kNoTransfer ||
             !lookAt_.IsSettled(0) || !lookAt_.IsSettled(1) || triggers_.HasStatesToReport() ||
             reload_.active == 1;
}

void CharaElement::UpdatePushTriggers() {
  if (triggers_.IsQuiet()) return;
  // The subject is the container's input character, kept there as the
  // input target changes or goes; the places are read in place.
  const TalmereElementContainer* container = GetContainer();
  const RelativeElement* subject = container != nullptr ? container->GetInputCharacter() : nullptr;
  Position subjectScratch;
  Position ownScratch;
  const Position* subjectPlace =
      subject != nullptr && subject != this ? &subject->GetWorldPosition(subjectScratch) : nullptr;
  triggers_.Test(subjectPlace, GetWorldPosition(ownScratch), *this, script_);
}

void CharaElement::UpdateNamePlate() {
  TalmereElementContainer* container = GetContainer();
  if (namePlate_ == nullptr || container == nullptr) return;
  const bool wanted = container->GetGameConfig().GetNamePlate() != 0;
  if (wanted == namePlate_->IsVisible()) return;
  namePlate_->SetVisible(wanted);
  const std::uint8_t shown = wanted ? 1 : 0;
  SendEvent(kEventNamePlateShown, &shown, sizeof shown);
}

void CharaElement::OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  switch (kind) {
    case kActorTurnDone:
      flags_ = static_cast<std::uint8_t>(flags_ & ~kFlagTurning);
      break;
    case kActorBounds:
      if (payload != nullptr && size >= sizeof bounds_) std::memcpy(bounds_.data(), payload, sizeof bounds_);
      break;
    case kActorPlace:
      // While a sequence moves the controlled character, its own targets
      // hold and the actor's reports of the way there are not taken.
      if (IsControlled() && IsSequenceRunning()) break;
      if (payload != nullptr && size >= 5 * sizeof(float)) {
        Position position{};
        std::memcpy(position.data(), payload, sizeof position);
        SetPosition(position);
        SetDirection(Read<float>(payload, size, sizeof position));
      }
      break;
    case kActorAppearanceReady:
      if (namePlate_ != nullptr) namePlate_->Attach();
      flags_ = static_cast<std::uint8_t>(flags_ | kFlagAppearanceReady);
      break;
    case kActorVisible:
      if (payload != nullptr && size >= 1) SetVisible(Read<std::uint8_t>(payload, size) != 0);
      break;
    case kActorLocationId: {
      if (payload == nullptr || size < sizeof(std::int32_t)) break;
      locationId_ = Read<std::int32_t>(payload, size);
      std::string name;
      MapLayoutAccess* layout = GetMapLayout();
      const bool found =
          layout != nullptr && layout->FindLocationName(static_cast<std::uint32_t>(locationId_), name);
      locationName_ = found ? name : kNoLocationName;
      break;
    }
    case kActorLocationData:
      if (payload != nullptr && size >= sizeof locationData_)
        std::memcpy(locationData_.data(), payload, sizeof locationData_);
      break;
    case kActorLocationA:
      if (payload != nullptr && size >= 1) locationA_ = Read<std::uint8_t>(payload, size);
      break;
    case kActorLocationB:
      if (payload != nullptr && size >= 1) locationB_ = Read<std::uint8_t>(payload, size);
      break;
    case kActorSequenceFlag:
      transfer_.flags = static_cast<std::uint8_t>(transfer_.flags | kSeqGo);
      break;
    case kActorCommandDone:
      if (size >= 2 * sizeof(std::uint32_t))
        CompleteCommand(Read<std::uint32_t>(payload, size), Read<std::uint32_t>(payload, size, 4));
      break;
    case kActorCommandProgress:
      if (size >= 2 * sizeof(std::uint32_t))
        ProgressCommand(Read<std::uint32_t>(payload, size), Read<std::uint32_t>(payload, size, 4));
      break;
    case kActorStates:
      if (payload != nullptr && size >= 1) {
        triggers_.SetCurrentStates(Read<std::uint8_t>(payload, size));
        pending_ = true;
      }
      break;
    default:
      break;
  }
}

void CharaElement::ExecuteDebugCommand(const char* command) {
  if (script_ != nullptr) script_->ExecuteDebugCommand(command);
}

void CharaElement::StartDebugCut() {
  if (script_ != nullptr) script_->StartDebugCut();
}

void CharaElement::OnExecuted(Tovi::RoutedEventArgs& args) {
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed != nullptr && executed->command != nullptr && !args.IsHandled()) {
    const std::string_view name = executed->command->GetCommandName();
    bool handled = true;
    if (name == "TalmereCommands.MoveCharacter") {
      const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command);
      TalmereElementContainer* container = GetContainer();
      const bool controlled = container != nullptr && container->GetControlledCharacter() == this;
      if (controlled && routed != nullptr) {
        SetStickInput(routed->GetParameter().value1, routed->GetParameter().value2);
      } else {
        SetStickInput(0, 0);
      }
    } else if (name == "TalmereCommands.ChangeMoveCharacterMode") {
      ToggleMoveMode();
    } else if (name == "TalmereCommands.MoveCharacterAutoRun") {
      ToggleAutoRun();
    } else {
      handled = false;
    }
    if (handled) args.handled = 1;
  }
  RelativeElement::OnExecuted(args);
}

void CharaElement::SetAppearanceValue(std::int32_t index, std::uint32_t value) {
  if (index < 0 || index > kLastAppearanceValue) return;
  appearance_.words[static_cast<std::size_t>(index)] = value;
  MarkAppearanceChanged();
}

void CharaElement::SetAppearanceFlag(bool on) {
  std::uint32_t& flags = appearance_.words[ActorAppearanceRecord::kFlagsWord];
  flags = on ? (flags | ActorAppearanceRecord::kFlagDisplayOption)
             : (flags & ~ActorAppearanceRecord::kFlagDisplayOption);
  MarkAppearanceChanged();
  const std::uint8_t value = on ? 1 : 0;
  SendEvent(kEventAppearanceFlag, &value, sizeof value);
}

bool CharaElement::SetGroundOn(bool on) {
  const std::uint32_t value = on ? 1u : 0u;
  return SendEvent(kEventGroundOn, &value, sizeof value);
}

void CharaElement::SetFloatingOffset(float height) {
  floatingOffset_[1] = height;
  SendEvent(kEventFloatingOffset, floatingOffset_.data(), sizeof floatingOffset_);
}

void CharaElement::TurnBack() {
  flags_ = static_cast<std::uint8_t>(flags_ | kFlagTurning);
  SendEvent(kEventTurnBack, nullptr, 0);
}

void CharaElement::SetMainStatus(std::uint32_t status) {
  mainStatus_ = static_cast<std::int32_t>(status);
  SendEvent(kEventSetMainStatus, &status, sizeof status);
  ApplyAttachName();
}

void CharaElement::ApplyAttachName() {
  if (namePlate_ == nullptr) return;
  for (const AttachRule& rule : kAttachRules) {
    if (rule.status == mainStatus_) {
      namePlate_->SetAttachName(rule.name);
      return;
    }
  }
}

std::uint16_t CharaElement::GetStatusValue(std::int32_t index) const {
  return index >= 0 && index < kStatusValueCount ? statusValues_[static_cast<std::size_t>(index)] : 0;
}

bool CharaElement::LoadActorResource(std::uint32_t resource) {
  return SendEvent(kEventLoadResource, &resource, sizeof resource);
}

bool CharaElement::SendMenuPose(const std::uint8_t (&record)[40], bool on) {
  static_assert(sizeof record == kMenuPoseSize);
  return SendEvent(on ? kEventMenuPose : kEventMenuPoseOff, record, sizeof record);
}

bool CharaElement::SendMenuFlag(std::uint8_t flag) {
  return SendEvent(kEventMenuFlag, &flag, sizeof flag);
}

void CharaElement::LookAtCharacter(std::int32_t source, std::uint32_t target, float blend, bool alternate) {
  lookAt_.LookAtCharacter(source, GetId(), target, nullptr, blend, alternate);
  pending_ = true;
}

void CharaElement::LookAtCharacterPart(std::int32_t source, std::uint32_t target, const char (&part)[16],
                                       float blend, bool alternate) {
  lookAt_.LookAtCharacter(source, GetId(), target, part, blend, alternate);
  pending_ = true;
}

void CharaElement::LookAtPosition(std::int32_t source, float x, float y, float z, std::int32_t value) {
  lookAt_.LookAtPosition(source, x, y, z, value);
  pending_ = true;
}

void CharaElement::LookAtDirection(std::int32_t source, float x, float y, std::int32_t value) {
  lookAt_.LookAtDirection(source, x, y, value);
  pending_ = true;
}

void CharaElement::CancelLookAt(std::int32_t source) {
  lookAt_.Cancel(source);
  pending_ = true;
}

void CharaElement::SetPushTriggerCircle(std::string_view name, float radius, float height) {
  triggers_.SetCircle(name, radius, height);
}

void CharaElement::SetPushTriggerFan(std::string_view name, float radius, float height, float offset,
                                     float halfAngle) {
  triggers_.SetFan(name, radius, height, offset, halfAngle);
}

void CharaElement::RemovePushTrigger(std::string_view name) {
  triggers_.Remove(name);
}

bool CharaElement::IsPushing(std::string_view name) const {
  return triggers_.IsPushing(name);
}

void CharaElement::SetPushTriggerFilter(const std::vector<std::string_view>& names) {
  triggers_.SetFilter(names);
}

bool CharaElement::GetPushTrigger(std::int32_t slot, float& x, float& y, float& z, float& radius) const {
  if (slot < 0 || !triggers_.IsOffered(static_cast<std::size_t>(slot), radius)) return false;
  const Position world = GetPosition(true);
  x = world[0];
  y = world[1];
  z = world[2];
  return true;
}

void CharaElement::SetStateWatch(std::int32_t state, bool on) {
  triggers_.SetStateWatch(state, on);
  pending_ = true;
}

bool CharaElement::TestState(std::int32_t state) const {
  return triggers_.TestState(state);
}

void CharaElement::SetStickInput(std::int32_t x, std::int32_t y) {
  stickX_ = x;
  stickY_ = y;
  UpdateSentMove();
}

void CharaElement::UpdateSentMove() {
  // Halved without the run bit; worked out as the stick or the mode
  // changes, not every tick.
  sentMove_ = IsRunMode() ? std::array<std::int32_t, 2>{stickX_, stickY_}
                          : std::array<std::int32_t, 2>{stickX_ / 2, stickY_ / 2};
}

void CharaElement::ToggleMoveMode() {
  const bool wasRun = IsRunMode();
  flags_ = static_cast<std::uint8_t>(flags_ ^ kFlagRun);
  UpdateSentMove();
  const std::uint32_t mode = wasRun ? kMoveModeWasRun : kMoveModeWasWalk;
  SendEvent(kEventMoveMode, &mode, sizeof mode);
}

bool CharaElement::ToggleAutoRun() {
  return SendEvent(kEventAutoRun, nullptr, 0);
}

bool CharaElement::MakeMapObject(std::uint32_t key, std::uint16_t number) {
  if (mapObject_ != nullptr) return false;
  mapObject_ = std::make_unique<MapObjectForChara>(*this, GetMapLayout(), key, number);
  return true;
}

std::uint32_t CharaElement::GetAppearanceWord(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < ActorAppearanceRecord::kWordCount
             ? appearance_.words[static_cast<std::size_t>(index)]
             : 0;
}

void CharaElement::SetAppearanceWord(int index, std::uint32_t value) {
  // The benchmark also writes the flags word.
  if (index < 0 || static_cast<std::size_t>(index) >= ActorAppearanceRecord::kWordCount) return;
  appearance_.words[static_cast<std::size_t>(index)] = value;
  MarkAppearanceChanged();
}

void CharaElement::SetStateValue(std::int32_t value) {
  SetMainStatus(static_cast<std::uint32_t>(value));
}

void CharaElement::SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  if (code < 0) return;
  SendEvent(static_cast<std::uint32_t>(code), payload, size);
}

void CharaElement::Activate() {
  // A character the benchmark shows takes part whatever its id (a server
  // id starts it inactive with ground off: hidden, its feet off the map's
  // ground), and in no group: the benchmark's scene selects none, so a
  // member of group 1 would stay hidden.
  // It becomes the container's active element, but its actor is not made
  // the scene's focus actor: the focus actor walks and probes the ground
  // as the player's character, against the cuts' paths.
  SetActive(true);
  SetGroundOn(true);
  SetGroupId(0);
  if (TalmereElementContainer* container = GetContainer()) container->SetActiveElement(this);
}

}  // namespace Application::Main::Element

namespace Application::Main::Element {

MapLayoutAccess* CharaElement::GetMapLayout() const {
  return mapLayout_ != nullptr ? mapLayout_ : MapLayoutElementAccess::Current();
}

}  // namespace Application::Main::Element
