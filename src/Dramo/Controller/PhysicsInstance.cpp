#include "src/Dramo/Controller/PhysicsInstance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/ClippingInstance.h"
#include "src/Dramo/Controller/IKSubInstance.h"
#include "src/Dramo/Controller/PhysicsSystem.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

namespace {

constexpr std::size_t kLabelSize = 256;
constexpr float kScaleTolerance = 1e-4f;

// The record kinds that make a sub-instance carrying only a weight.
bool IsWeightOnlyKind(std::int32_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 9;
}

std::int32_t ReadInt(const std::uint8_t* at) {
  std::int32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The record's name: a zero-terminated string at the name field plus its value.
const char* RecordName(const std::uint8_t* record) {
  const std::int32_t offset = ReadInt(record + 4);
  return offset == 0 ? nullptr : reinterpret_cast<const char*>(record + 4 + offset);
}

std::atomic<bool>& RebuildOnScaleChange() {
  static std::atomic<bool> on{false};
  return on;
}

}  // namespace

void PhysicsInstance::SetRebuildOnScaleChange(bool on) {
  RebuildOnScaleChange().store(on);
}

void FormatLabel(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, kLabelSize, format, args);
  va_end(args);
}

PhysicsInstance::PhysicsInstance(PhysicsSystem* system) : system_(system) {
  if (system_ != nullptr) system_->AddInstance(this);
}

PhysicsInstance::~PhysicsInstance() {
  Clear();
  if (system_ != nullptr) system_->RemoveInstance(this);
}

const std::uint8_t* PhysicsInstance::Record(std::int32_t i) const {
  if (i < 0 || i >= GetEntryCount() || entryRecords[static_cast<std::size_t>(i)] == 0) return nullptr;
  const CompactionMemory* memory = recordMemories[static_cast<std::size_t>(i)];
  if (memory == nullptr) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(memory->ToAddress(entryRecords[static_cast<std::size_t>(i)]));
}

bool PhysicsInstance::ReserveEntries(std::size_t n) {
  // Room in all four first, so they always keep one length.
  const std::size_t total = subInstances.Size() + n;
  return subInstances.Reserve(total) && entryRecords.Reserve(total) && recordMemories.Reserve(total) &&
         recordBytes_.Reserve(total);
}

std::int32_t PhysicsInstance::FindFreeSlot(std::int32_t from, std::int32_t limit) const {
  for (std::int32_t i = std::max(from, 0); i < limit && i < GetEntryCount(); ++i) {
    if (entryRecords[static_cast<std::size_t>(i)] == 0) return i;
  }
  return -1;
}

void PhysicsInstance::ReleaseEntry(std::int32_t i) {
  if (i < 0 || i >= GetEntryCount()) return;
  const auto k = static_cast<std::size_t>(i);
  Destroy(subInstances[k]);
  subInstances[k] = nullptr;
  entryRecords[k] = 0;
  recordMemories[k] = nullptr;
  recordBytes_[k] = 0;
}

std::int32_t PhysicsInstance::PlaceEntry(std::int32_t slot, const void* record, CompactionMemory* memory,
                                         PhysicsArena* arena, std::size_t recordBytes) {
  if (record == nullptr) return -1;
  if (memory == nullptr) memory = &Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance();
  if (slot < 0 || slot >= GetEntryCount()) {
    if (!ReserveEntries(1)) return -1;
    subInstances.PushBack(nullptr);
    entryRecords.PushBack(0);
    recordMemories.PushBack(nullptr);
    recordBytes_.PushBack(0);
    slot = GetEntryCount() - 1;
  }
  const auto i = static_cast<std::size_t>(slot);
  Destroy(subInstances[i]);
  subInstances[i] = nullptr;
  entryRecords[i] = memory->ToOffset(reinterpret_cast<std::uintptr_t>(record));
  recordMemories[i] = memory;
  recordBytes_[i] = recordBytes;
  EnsureSubInstance(slot, arena);
  return slot;
}

std::int32_t PhysicsInstance::AddEntry(const void* record, CompactionMemory* memory, PhysicsArena* arena,
                                       bool startEnabled, std::size_t recordBytes) {
  const std::int32_t slot = PlaceEntry(FindFreeSlot(0, GetEntryCount()), record, memory, arena, recordBytes);
  if (slot < 0) return -1;
  if (startEnabled) {
    FadeIn(slot, 0.0f, Misc::kCurveLinear);
    BlendIn(slot, 0.0f, Misc::kCurveLinear);
  } else {
    FadeOut(slot, 0.0f, Misc::kCurveLinear);
  }
  return slot;
}

std::int32_t PhysicsInstance::FindEntry(const char* name) const {
  if (name == nullptr) return -1;
  for (std::int32_t i = 0; i < GetEntryCount(); ++i) {
    const std::uint8_t* record = Record(i);
    if (record == nullptr) continue;
    const char* entryName = RecordName(record);
    if (entryName != nullptr && std::strcmp(entryName, name) == 0) return i;
  }
  return -1;
}

const char* PhysicsInstance::GetEntryName(std::int32_t i) const {
  const std::uint8_t* record = Record(i);
  return record == nullptr ? "" : RecordName(record);
}

Misc::BaseInstance* PhysicsInstance::GetSubInstance(std::int32_t i) const {
  if (i < 0 || i >= GetEntryCount()) return nullptr;
  return subInstances[static_cast<std::size_t>(i)];
}

std::uint32_t PhysicsInstance::GetEntryKind(std::int32_t i) const {
  const Misc::BaseInstance* sub = GetSubInstance(i);
  return sub == nullptr ? 0u : static_cast<std::uint32_t>(sub->GetKind());
}

Misc::BaseInstance* PhysicsInstance::CreateSubInstance(std::int32_t i, const std::uint8_t* record,
                                                       PhysicsArena* arena) {
  const char* name = RecordName(record);
  Base::Misc::ReportMessage("%s\n", name != nullptr ? name : "");
  const std::int32_t kind = ReadInt(record);
  if (IsWeightOnlyKind(kind)) return new Misc::BaseInstance(Misc::kPlainInstance, this);
  CompactionMemory* memory = recordMemories[static_cast<std::size_t>(i)];
  const std::size_t bytes = recordBytes_[static_cast<std::size_t>(i)];
  if (kind == Misc::kIkInstance) {
    return system_ != nullptr ? system_->CreateIKInstance(*this, record, bytes, memory, arena) : nullptr;
  }
  if (kind != Misc::kChainInstance && kind != Misc::kClippingInstance) return nullptr;
  // In the arena when it serves and has room (it refuses what does not fit),
  // from the physics allocator otherwise.
  const std::size_t size =
      kind == Misc::kChainInstance ? sizeof(Misc::ChainInstance) : sizeof(Clipping::ClippingInstance);
  void* place = (arena != nullptr && arena->IsServing()) ? arena->Allocate(size) : nullptr;
  Misc::BaseInstance* sub = nullptr;
  if (kind == Misc::kChainInstance) {
    auto* chain = place != nullptr ? ::new (place) Misc::ChainInstance(this) : new Misc::ChainInstance(this);
    if (chain != nullptr) chain->Initialize(record, bytes, memory, jointProxy);
    sub = chain;
  } else {
    sub = place != nullptr ? ::new (place) Clipping::ClippingInstance(this, jointProxy, record, memory)
                           : new Clipping::ClippingInstance(this, jointProxy, record, memory);
  }
  if (sub != nullptr && place != nullptr) sub->SetArenaAllocated();
  return sub;
}

void PhysicsInstance::EnsureSubInstance(std::int32_t i, PhysicsArena* arena) {
  const std::uint8_t* record = Record(i);
  if (record == nullptr || subInstances[static_cast<std::size_t>(i)] != nullptr) return;
  subInstances[static_cast<std::size_t>(i)] = CreateSubInstance(i, record, arena);
}

void PhysicsInstance::FadeIn(std::int32_t i, float time, std::int32_t curve) {
  if (Record(i) == nullptr) return;
  EnsureSubInstance(i, nullptr);
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->FadeIn(time, curve);
}
void PhysicsInstance::FadeOut(std::int32_t i, float time, std::int32_t curve) {
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->FadeOut(time, curve);
}
void PhysicsInstance::BlendIn(std::int32_t i, float time, std::int32_t curve) {
  if (Misc::BaseInstance* sub = GetSubInstance(i))
    sub->BlendIn(time < 0.0f ? sub->GetBlendTime() : time, curve);
}
void PhysicsInstance::BlendOut(std::int32_t i, float time, std::int32_t curve) {
  if (Misc::BaseInstance* sub = GetSubInstance(i))
    sub->BlendOut(time < 0.0f ? sub->GetBlendTime() : time, curve);
}
void PhysicsInstance::SetBlendTime(std::int32_t i, float seconds) {
  if (Record(i) == nullptr) return;
  EnsureSubInstance(i, nullptr);
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->SetBlendTime(seconds);
}
void PhysicsInstance::PauseEntry(std::int32_t i) {
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->Pause();
}
void PhysicsInstance::ResumeEntry(std::int32_t i) {
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->Resume();
}
void PhysicsInstance::AdvanceEntry(std::int32_t i, float seconds) {
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->Advance(seconds);
}
void PhysicsInstance::AdvanceAll(float seconds) {
  for (std::int32_t i = 0; i < GetEntryCount(); ++i) AdvanceEntry(i, seconds);
}

void PhysicsInstance::PrepareStep() {
  if (jointProxy != nullptr) {
    Math::Matrix m;
    jointProxy->GetWorldMatrix(m, 0);
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r) sum += m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2];
    const float s = std::sqrt(sum / 3.0f);
    if (std::fabs(skeletonScale - s) > kScaleTolerance) {
      skeletonScale = s;
      if (RebuildOnScaleChange().load()) AdvanceAll(0.0f);
    }
  }
  flags_ |= kPrepared;
  for (std::size_t i = 0; i < subInstances.Size(); ++i) {
    Misc::BaseInstance* sub = subInstances[i];
    if (sub == nullptr) continue;
    if (sub->GetKind() == Misc::kClippingInstance)
      static_cast<Clipping::ClippingInstance*>(sub)->PrepareFrame();
    if (sub->GetKind() == Misc::kChainInstance && (flags_ & kForceFields) != 0)
      static_cast<Misc::ChainInstance*>(sub)->ApplyForceFields();
  }
}

void PhysicsInstance::SetChainInterval(std::uint8_t n) {
  for (std::size_t i = 0; i < subInstances.Size(); ++i) {
    if (subInstances[i] != nullptr && subInstances[i]->GetKind() == Misc::kChainInstance)
      static_cast<Misc::ChainInstance*>(subInstances[i])->SetInterval(n);
  }
}

void PhysicsInstance::SetChainParameter(float value) {
  constexpr float kMaxInterval = 255.0f;
  // NaN and negative values give 0, which a chain takes as 1.
  const float clamped = value > 0.0f ? std::min(value, kMaxInterval) : 0.0f;
  SetChainInterval(static_cast<std::uint8_t>(clamped));
}

void PhysicsInstance::Translate(const Math::Vector* delta) {
  if (delta == nullptr) return;
  for (std::size_t i = 0; i < subInstances.Size(); ++i) {
    if (subInstances[i] != nullptr && subInstances[i]->GetKind() == Misc::kChainInstance)
      static_cast<Misc::ChainInstance*>(subInstances[i])->Translate(*delta);
  }
}

Misc::IKSubInstance* PhysicsInstance::IK(std::int32_t i) const {
  Misc::BaseInstance* sub = GetSubInstance(i);
  return (sub != nullptr && sub->GetKind() == Misc::kIkInstance) ? static_cast<Misc::IKSubInstance*>(sub)
                                                                 : nullptr;
}

void PhysicsInstance::SetIKTargetPosition(std::int32_t i, const Math::Vector* position) {
  if (Misc::IKSubInstance* ik = IK(i); ik != nullptr && position != nullptr) ik->SetTargetPosition(*position);
}
void PhysicsInstance::SetIKTargetSpeed(std::int32_t i, float speed) {
  if (Misc::IKSubInstance* ik = IK(i)) ik->SetTargetSpeed(speed);
}
std::int32_t PhysicsInstance::FindIKObject(std::int32_t i, const char* name) const {
  const Misc::IKSubInstance* ik = IK(i);
  return ik != nullptr ? ik->FindIKObject(name) : -1;
}
std::int32_t PhysicsInstance::FindLookAtJoint(std::int32_t i, const char* name) const {
  const Misc::IKSubInstance* ik = IK(i);
  return ik != nullptr ? ik->FindLookAtJoint(name) : -1;
}
void PhysicsInstance::SetLookAtLimits(std::int32_t i, std::int32_t object, const Math::Vector* degrees) {
  if (Misc::IKSubInstance* ik = IK(i); ik != nullptr && degrees != nullptr)
    ik->SetLookAtLimits(object, *degrees);
}
void PhysicsInstance::SetLookAtJointLimits(std::int32_t i, std::int32_t object, std::int32_t joint,
                                           const Math::Vector (&values)[8], float blendTime) {
  if (Misc::IKSubInstance* ik = IK(i)) ik->SetLookAtJointLimits(object, joint, values, blendTime);
}
void PhysicsInstance::ResetLookAtLimits(std::int32_t i, std::int32_t object) {
  if (Misc::IKSubInstance* ik = IK(i)) ik->ResetLookAtLimits(object);
}
void PhysicsInstance::ResetLookAtJointLimits(std::int32_t i, std::int32_t object, std::int32_t joint) {
  if (Misc::IKSubInstance* ik = IK(i)) ik->ResetLookAtJointLimits(object, joint, 0.0f);
}

void PhysicsInstance::StepRange(std::int32_t first, std::int32_t count, float dt) {
  for (std::int32_t i = first; i < first + count && i < GetEntryCount(); ++i) {
    if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->Step(dt);
  }
  if (jointProxy != nullptr) jointProxy->FlushDirty();
}

void PhysicsInstance::Step(float dt) {
  PrepareStep();
  if (GetEntryCount() > 0) StepRange(0, GetEntryCount(), dt);
}

void PhysicsInstance::Destroy(Misc::BaseInstance* sub) {
  if (sub == nullptr) return;
  if (sub->IsArenaAllocated()) {
    sub->~BaseInstance();
  } else {
    delete sub;
  }
}

void PhysicsInstance::Clear() {
  for (std::size_t i = 0; i < subInstances.Size(); ++i) {
    Destroy(subInstances[i]);
    subInstances[i] = nullptr;
    entryRecords[i] = 0;
    recordMemories[i] = nullptr;
  }
  subInstances.Release();
  entryRecords.Release();
  recordMemories.Release();
  recordBytes_.Release();
}

void PhysicsInstance::Update(float seconds) {
  if (!(seconds > 0.0f) || system_ == nullptr) return;
  WorldPhysicsLockedList* registry = system_->GetChainObjectRegistry();
  if (registry == nullptr) return;
  Base::ScopedLock lock(registry->Lock());
  if (registry->Objects().Size() == 0) return;
  for (std::size_t i = 0; i < subInstances.Size(); ++i) {
    Misc::BaseInstance* sub = subInstances[i];
    if (sub == nullptr || sub->GetKind() != Misc::kChainInstance || !sub->IsEnabled()) continue;
    CollideChainObjects(registry->Objects(),
                        static_cast<Misc::ChainInstance*>(sub)->GetGroup().GetCollisions());
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
