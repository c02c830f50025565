#include "Application/Scene/Cut/Clip/Direction/CharacterClips.h"

#include <algorithm>
#include <cstring>

#include "platform/Kernel/Debug.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

constexpr std::size_t kTurnValue = 16;
constexpr std::size_t kFootOn = 20, kFoot = 20, kFootKind = 21, kFootOption = 22, kLoopLength = 18;
constexpr std::size_t kIdleName = 16;
constexpr std::size_t kBlendOn = 16, kBlendValue = 20;
constexpr std::size_t kCallKind = 16, kCallCount = 17, kCallActionId = 20, kCallEntries = 24;
constexpr std::size_t kEntryId = 4, kEntryName = 4;
constexpr std::size_t kStatus = 16;
constexpr std::size_t kEquipSlot = 20, kVectorA = 24, kVectorB = 36, kVectorC = 48, kKeep = 61,
                      kNameOffset = 64, kNameSkip = 4;
constexpr std::size_t kShow = 24;
constexpr std::size_t kScale = 24, kScaleWord28 = 28, kScaleWord32 = 32;

bool HasCharacterListener(const Sch::ClipBase& clip) {
  const auto* holder = clip.GetListenerHolder();
  return holder != nullptr && holder->GetCharacterListener() != nullptr;
}

}  // namespace

// TalmereTurnClip --------------------------------------------------------------

void TalmereTurnClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasCharacterListener(*this)) return;
  if (IDirectionCharacter* character = GetCharacter(parameter))
    character->StartTurn(Field<float>(kTurnValue));
  idle_ = 0;
  SetHoldMode(kWaitRunOn);
}

void TalmereTurnClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  if (character == nullptr) {
    SetHoldMode(kWaitNone);
    return;
  }
  ++idle_;
  if (idle_ < kMaxIdlePasses && character->IsTurning()) {
    SetHoldMode(kWaitRunOn);
    return;
  }
  SetFinishRequest(true);
}

// Footsteps --------------------------------------------------------------------

void TalmereFootstepOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (ICutDirection* direction = GetDirection(parameter))
    direction->SetCutFootsteps(Field<std::uint8_t>(kFootOn) != 0);
}

void TalmereFootstepTriggerClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  if (character == nullptr) return;
  const std::int32_t foot = Field<std::uint8_t>(kFoot);
  character->TriggerFootstep(foot > kLastUnnamedFoot ? foot : -1, Field<std::uint8_t>(kFootKind),
                             Field<std::uint8_t>(kFootOption) == 1);
}

FootLoopRequest TalmereFootstepLoopTriggerClip::Request(const Sch::ClipParameter& parameter) const {
  FootLoopRequest request;
  request.key = parameter.scheduler;
  request.entries.push_back({Field<std::uint8_t>(kFoot), Field<std::uint8_t>(kFootKind), 0, 0});
  return request;
}

void TalmereFootstepLoopTriggerClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (IDirectionCharacter* character = GetCharacter(parameter)) character->StartFootLoop(Request(parameter));
}

void TalmereFootstepLoopTriggerClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (IDirectionCharacter* character = GetCharacter(parameter)) character->EndFootLoop(Request(parameter));
}

std::int32_t TalmereFootstepLoopTriggerClip::GetEndFrame() const {
  // The length counts from the clip's start (an end of the length alone
  // would end a later loop in the pass it starts).
  const std::int64_t end = static_cast<std::int64_t>(GetStartFrame()) +
                           std::int64_t{Field<std::uint16_t>(kLoopLength)} * kTicksPerRecordFrame;
  return static_cast<std::int32_t>(std::min<std::int64_t>(end, INT32_MAX));
}

// Motion -----------------------------------------------------------------------

void TalmereNqIdleSetClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  char name[kNameSize] = {};
  if (character == nullptr || !ReadField(kIdleName, name)) return;
  const std::size_t length = strnlen(name, kNameSize);
  if (length > IDirectionCharacter::kIdleNameLength) {
    // A shortened name would name another motion.
    Platform::OutputDebugStringA("TalmereNqIdleSetClip: idle motion name too long, not set\n");
    return;
  }
  character->SetIdleMotion(name);
}

void TalmereNqMotionBlendOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (IDirectionCharacter* character = GetCharacter(parameter))
    character->SetMotionBlend(Field<std::uint32_t>(kBlendOn) != 0 ? Field<std::int32_t>(kBlendValue) : kOff);
}

// TalmereActionCallClip --------------------------------------------------------

bool TalmereActionCallClip::ReadEntry(std::size_t offset, std::string& key, std::size_t& size) const {
  std::uint8_t byId = 0;
  if (!ReadField(offset, byId)) return false;
  if (byId != 0) {
    std::int32_t id = 0;
    if (!ReadField(offset + kEntryId, id)) return false;
    key = std::to_string(id);
    size = kIdEntrySize;
    return true;
  }
  char name[kEntryNameSize] = {};
  if (!ReadField(offset + kEntryName, name)) return false;
  key.assign(name, strnlen(name, kEntryNameSize));
  size = kNameEntrySize;
  return true;
}

void TalmereActionCallClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (Field<std::uint8_t>(kCallKind) != kCallAction) return;
  std::string key;
  std::size_t entrySize = 0;
  if (!ReadEntry(kCallEntries, key, entrySize) || key.empty()) return;
  Sch::SceneObject* subjectObject = nullptr;
  if (key == kOwnActorKey) {
    Sch::IScheduleActor* own = GetCutActor(parameter);
    subjectObject = own != nullptr ? own->GetSceneObject() : nullptr;
  } else if (Sch::IScheduleActor* proxy = FindProxyByName(parameter.scheduler, key)) {
    subjectObject = proxy->GetSceneObject();
  }
  auto* subject = dynamic_cast<IDirectionCharacter*>(subjectObject);
  if (subject == nullptr) return;

  ActionRequest request;
  request.subjectId = subject->GetActorId();
  request.actionId = Field<std::int32_t>(kCallActionId);
  const std::int32_t count =
      std::min<std::int32_t>(Field<std::int8_t>(kCallCount), ActionRequest::kMaxTargets);
  std::size_t offset = kCallEntries + entrySize;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!ReadEntry(offset, key, entrySize)) break;
    offset += entrySize;
    Sch::IScheduleActor* proxy = FindProxyByName(parameter.scheduler, key);
    Sch::SceneObject* object = proxy != nullptr ? proxy->GetSceneObject() : nullptr;
    if (object == nullptr) continue;
    std::uint32_t id = 0;
    if (auto* actor = dynamic_cast<IDirectionActor*>(object))
      id = actor->GetActorId();
    else if (auto* character = dynamic_cast<IDirectionCharacter*>(object))
      id = character->GetActorId();
    else
      continue;
    request.targets[request.targetCount++].actorId = id;
  }
  subject->QueueAction(request);
}

// TalmereStatusCallClip --------------------------------------------------------

std::int32_t TalmereStatusCallClip::MapStatus(std::int32_t status) {
  switch (status) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return -1;
  }
}

void TalmereStatusCallClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasCharacterListener(*this)) return;
  Sch::IScheduleActor* actor = GetCutActor(parameter);
  auto* character = dynamic_cast<IDirectionCharacter*>(actor != nullptr ? actor->GetSceneObject() : nullptr);
  if (character == nullptr) return;
  const std::int32_t value = MapStatus(Field<std::int32_t>(kStatus));
  character->OnReceiveEvent(IDirectionCharacter::kStatusEvent, &value, sizeof(value));
}

// Equipment --------------------------------------------------------------------

std::int32_t TalmereEquipConstrainClip::GetNameOffset() const {
  return Field<std::int32_t>(kNameOffset);
}

const char* TalmereEquipConstrainClip::GetAttachPointName() const {
  const std::int64_t start = static_cast<std::int64_t>(kTableOffset) + kNameSkip + GetNameOffset();
  const auto size = static_cast<std::int64_t>(GetRecordBytes());
  if (GetNameOffset() < 0 || start >= size) return nullptr;
  const char* name = reinterpret_cast<const char*>(GetData()) + start;
  return std::memchr(name, '\0', static_cast<std::size_t>(size - start)) != nullptr ? name : nullptr;
}

void TalmereEquipConstrainClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetDirectionScene(parameter) == nullptr) return;
  auto* actor = GetBoundAs<IDirectionActor>(parameter);
  IActorClipListener* listener = actor != nullptr ? actor->GetActorClipListener() : nullptr;
  const char* name = GetAttachPointName();
  if (listener == nullptr || name == nullptr) return;
  auto point = [this](std::size_t offset) {
    float xyz[3] = {};
    ReadField(offset, xyz);
    return YORB::Ulka::Engine::Math::Vector{xyz[0], xyz[1], xyz[2], 1.0f};
  };
  const bool keep = GetVersion() >= 2 && Field<std::int8_t>(kKeep) != 0;
  listener->ConstrainEquip(Field<std::int32_t>(kEquipSlot), name, point(kVectorA), point(kVectorB),
                           point(kVectorC), !keep);
}

void TalmereEquipUnconstrainClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetDirection(parameter) == nullptr) return;
  auto* actor = GetBoundAs<IDirectionActor>(parameter);
  if (IActorClipListener* listener = actor != nullptr ? actor->GetActorClipListener() : nullptr)
    listener->UnconstrainEquip(Field<std::int32_t>(kEquipSlot));
}

void TalmereEquipShowHideClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetDirection(parameter) == nullptr) return;
  auto* actor = GetBoundAs<IDirectionActor>(parameter);
  if (IActorClipListener* listener = actor != nullptr ? actor->GetActorClipListener() : nullptr)
    listener->ShowHideEquip(Field<std::int32_t>(kEquipSlot), Field<std::uint8_t>(kShow) != 0);
}

void TalmereEquipScaleClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  if (character == nullptr) return;
  const auto slot = Field<std::int32_t>(kEquipSlot);
  const auto scale = Field<float>(kScale);
  switch (GetVersion()) {
    case 0:
      character->ScaleEquip(slot, scale, Field<std::int32_t>(kScaleWord28), false);
      break;
    case 1:
      character->ScaleEquip(slot, scale, Field<std::int32_t>(kScaleWord32),
                            Field<std::uint8_t>(kScaleWord28) != 0);
      break;
    default:
      break;
  }
}

}  // namespace Application::Scene::Cut::Clip
