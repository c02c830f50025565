#include "src/Cut/Plugins/Actor/PhysicsClips.h"

#include <vector>

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

constexpr std::uint8_t kSwitchOn = 1u << 0;
constexpr std::uint8_t kSwitchBlend = 1u << 2;
constexpr std::uint8_t kSwitchPause = 1u << 3;
constexpr std::uint8_t kVersionInline =
    1;  // IK names written inline; physics entries of the old form below 2
constexpr std::uint8_t kOldPhysicsVersion = 1;

std::uint8_t VersionOf(const Scheduler::ClipBase& clip) {
  return clip.GetClipType() != nullptr ? clip.GetClipType()->attribute : 0;
}

bool IsValid(Scheduler::IScheduleActor* actor) {
  return actor != nullptr && actor->HasSceneObject();
}

// Text `index` of the cut's string table; null for a negative index or none.
const char* CutString(const ClipParameter& parameter, std::int32_t index) {
  if (index < 0 || parameter.scheduler == nullptr || parameter.scheduler->GetCutData() == nullptr)
    return nullptr;
  return parameter.scheduler->GetCutData()->GetString(index);
}

}  // namespace

template <class DATA>
bool PhysicsEntryClip<DATA>::Decode(std::size_t at, PhysicsEntry& entry, std::size_t& next) const {
  const RecordView record(*this);
  if (!record.Has(at, kNameOffset)) return false;
  const std::uint8_t length = record.U8(at + 4);
  next = at + kNameOffset + length;
  entry.fadeTicks = record.I32(at);
  entry.flags = record.U8(at + 5);
  entry.curve = record.U8(at + 6);
  entry.name = record.Text(at + kNameOffset, length);
  if (entry.name == nullptr) return false;  // the name must end inside its field
  entry.on = (entry.flags & kSwitchOn) != 0;
  entry.last = (entry.flags & kFlagLast) != 0 ? 1 : 0;
  return true;
}

template <class DATA>
void PhysicsEntryClip<DATA>::Walk(const ClipParameter& parameter, bool invert) {
  Scheduler::IScheduleActor* actor = parameter.GetActor(this->GetActorIndex());
  ICutCharacterListener* listener = CharacterListenerOf(*this);
  if (!IsValid(actor) || listener == nullptr) return;
  const RecordView record(*this);
  const std::uint8_t count = record.U8(kCountOffset);
  std::size_t at = kEntriesOffset;
  invert_ = invert;
  for (std::uint8_t i = 0; i < count; ++i) {
    PhysicsEntry entry;
    std::size_t next = at;
    if (!Decode(at, entry, next)) break;
    Call(*listener, actor, entry);
    at = next;
  }
  invert_ = false;
}

template <class DATA>
void PhysicsEntryClip<DATA>::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl<DATA>::OnEnter(parameter);
  Walk(parameter, false);
}

template <class DATA>
const std::uint8_t* PhysicsEntryClip<DATA>::GetRecordEnd() const {
  const std::int16_t size = this->GetRecordSize();
  return this->data_ + (size > 0 ? static_cast<std::size_t>(size) : sizeof(DATA));
}

bool PhysicsEnableClip::Decode(std::size_t at, PhysicsEntry& entry, std::size_t& next) const {
  if (VersionOf(*this) > kOldPhysicsVersion) return PhysicsEntryClip::Decode(at, entry, next);
  // The old entry: the name from offset 6, the switch in byte 5.
  const RecordView record(*this);
  if (!record.Has(at, kNameOffset)) return false;
  const std::uint8_t length = record.U8(at + 4);
  next = at + kNameOffset + length;
  entry.fadeTicks = record.I32(at);
  entry.flags = record.U8(at + 5);
  entry.curve = 0;
  entry.name = record.Text(at + 6, static_cast<std::size_t>(length) + 1);
  if (entry.name == nullptr) return false;
  entry.on = entry.flags != 0;
  entry.last = 1;
  return true;
}

void PhysicsEnableClip::Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
                             const PhysicsEntry& entry) {
  listener.FadePhysicsEntry(this, actor, entry.name, entry.on ? 1 : 0, entry.fadeTicks, entry.curve,
                            entry.last);
}

void PhysicsEnableDrawClip::Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
                                 const PhysicsEntry& entry) {
  const bool on = ((entry.flags & kSwitchBlend) != 0) != invert_;
  listener.BlendPhysicsEntry(this, actor, entry.name, on ? 1 : 0, entry.fadeTicks, entry.curve, entry.last);
}

void PhysicsEnableDrawClip::OnExit(const ClipParameter& parameter) {
  PhysicsEntryClip::OnExit(parameter);
  Walk(parameter, true);
}

void PhysicsCollectEnableClip::Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
                                    const PhysicsEntry& entry) {
  listener.FadePhysicsEntries(this, actor, entry.name, entry.on ? 1 : 0, entry.fadeTicks, entry.curve,
                              entry.last);
}

void PhysicsPauseClip::Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
                            const PhysicsEntry& entry) {
  listener.PausePhysicsEntry(this, actor, entry.name, (entry.flags & kSwitchPause) != 0 ? 1 : 0, entry.last);
}

void PhysicsResetClip::Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
                            const PhysicsEntry& entry) {
  listener.ResetPhysics(this, actor, entry.name, entry.fadeTicks);
}

template class PhysicsEntryClip<PHYSICSENABLE_CLIP_DATA>;

// IK target.

namespace {
constexpr std::size_t kIKEnd = 16;
constexpr std::size_t kIKPosition = 20;
constexpr std::size_t kIKWeight = 32;
constexpr std::size_t kIKTarget = 36;
constexpr std::size_t kIKKind = 40;
constexpr std::size_t kIKHold = 41;
constexpr std::size_t kIKNames = 44;
}  // namespace

std::int32_t IKTargetClip::GetEndFrame() const {
  return RecordView(*this).I32(kIKEnd);
}

void IKTargetClip::BuildTargetRecord(IKTargetRecord& out, const std::uint8_t* data,
                                     const ClipParameter& parameter, ICutCharacterListener& listener) {
  const RecordView record(data, data == data_ ? RecordView(*this).Size() : 0);
  out = IKTargetRecord{};
  out.weight = record.F32(kIKWeight);
  out.kind = record.U8(kIKKind);
  out.position =
      Math::Vector{record.F32(kIKPosition), record.F32(kIKPosition + 4), record.F32(kIKPosition + 8), 1.0f};
  out.last = 0;
  const bool jointKind = out.kind == 1 || out.kind == 2;
  const char* joint = nullptr;
  const char* chain = nullptr;
  bool allChains = false;
  if (VersionOf(*this) == kVersionInline) {
    std::size_t at = kIKNames;
    if (jointKind) {
      const std::uint8_t length = record.U8(at);
      joint = record.Text(at + 1, length);
      at += 1 + static_cast<std::size_t>(length);
    }
    const std::uint8_t length = record.U8(at);
    chain = record.Text(at + 1, length);
    allChains = chain == nullptr || chain[0] == '\0';
  } else {
    joint = CutString(parameter, record.I16(kIKNames));
    const std::int16_t chainIndex = record.I16(kIKNames + 2);
    allChains = chainIndex < 0;
    chain = CutString(parameter, chainIndex);
  }
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (jointKind) {
    out.targetActor = static_cast<std::int8_t>(record.U8(kIKTarget));
    out.targetJoint = listener.GetJointIndex(this, parameter.GetActor(record.U8(kIKTarget)), joint);
  }
  out.chain = allChains ? -1 : listener.GetPhysicsEntryIndex(this, actor, chain);
}

Scheduler::IScheduleActor* IKTargetClip::TargetActor(const ClipParameter& parameter) const {
  if (target_.kind == 0 || target_.targetActor < 0) return nullptr;
  return parameter.GetActor(target_.targetActor);
}

void IKTargetClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  target_ = IKTargetRecord{};
  active_ = false;
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* listener = CharacterListenerOf(*this);
  if (!IsValid(actor) || listener == nullptr) return;
  BuildTargetRecord(target_, data_, parameter, *listener);
  if (target_.kind != 0 && (target_.targetActor < 0 || target_.targetJoint < 0)) {
    SetFinishRequest(true);
    return;
  }
  Math::Matrix base;
  base.SetIdentity();
  if (parameter.scheduler != nullptr) parameter.scheduler->GetRootMatrix(base);
  listener->SetIKTarget(this, actor, TargetActor(parameter), target_, base);
  active_ = true;
  if (RecordView(*this).U8(kIKHold) != 0)
    SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kRunPastEnd));
}

void IKTargetClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* listener = CharacterListenerOf(*this);
  // A clip ended early never calls the listener.
  if (!active_ || !IsValid(actor) || listener == nullptr || parameter.scheduler == nullptr) return;
  Math::Matrix base;
  parameter.scheduler->GetRootMatrix(base);
  listener->SetIKTargetAlias(this, actor, TargetActor(parameter), target_, base);
}

void IKTargetClip::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* listener = CharacterListenerOf(*this);
  if (!active_ || !IsValid(actor) || listener == nullptr) return;
  active_ = false;
  listener->EndIKTarget(this, actor, target_);
}

// IK target limit.

namespace {
constexpr std::size_t kLimitHasEntries = 16;
constexpr std::size_t kLimitCount = 17;
constexpr std::size_t kLimitController = 20;
constexpr std::size_t kLimitJoint = 22;
constexpr std::size_t kLimitAngles = 24;
constexpr std::size_t kLimitSixthAngle = 44;
constexpr std::size_t kLimitEntries = 52;
constexpr std::size_t kLimitVectors = 4;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

float Degrees(float radians) {
  return static_cast<float>(static_cast<double>(radians) * kDegreesPerRadian);
}
}  // namespace

void IKTargetLimitClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* listener = CharacterListenerOf(*this);
  if (!IsValid(actor) || listener == nullptr) return;
  const RecordView record(*this);
  IKLimitRecord limits;
  limits.controller = CutString(parameter, record.I16(kLimitController));
  limits.joint = CutString(parameter, record.I16(kLimitJoint));
  if (limits.controller == nullptr || limits.controller[0] == '\0' || limits.joint == nullptr ||
      limits.joint[0] == '\0')
    return;
  for (std::size_t i = 0; i < 5; ++i) limits.angles[i] = Degrees(record.F32(kLimitAngles + 4 * i));
  limits.angles[5] = Degrees(record.F32(kLimitSixthAngle));
  const std::int8_t count = record.I8(kLimitCount);
  if (record.U8(kLimitHasEntries) == 0 || count <= 0) {
    listener->SetIKTargetLimit(this, actor, limits, 0, nullptr);
    return;
  }
  std::vector<IKLimitElement, Memory::EngineAllocator<IKLimitElement>> elements;
  elements.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = kLimitEntries + kEntrySize * static_cast<std::size_t>(i);
    if (!record.Has(at, kEntrySize)) break;  // entries end with the record
    IKLimitElement element;
    element.name = CutString(parameter, record.I16(at));
    for (std::size_t v = 0; v < 8; ++v) {
      const std::size_t field = at + kLimitVectors + 12 * v;
      element.vectors[v] =
          Math::Vector{record.F32(field), record.F32(field + 4), record.F32(field + 8), 1.0f};
    }
    elements.push_back(element);
  }
  listener->SetIKTargetLimit(this, actor, limits, static_cast<std::int32_t>(elements.size()),
                             elements.empty() ? nullptr : elements.data());
}

const std::uint8_t* IKTargetLimitClip::GetRecordEnd() const {
  const std::int16_t size = GetRecordSize();
  return data_ + (size > 0 ? static_cast<std::size_t>(size) : sizeof(IKTARGETLIMIT_CLIP_DATA));
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
