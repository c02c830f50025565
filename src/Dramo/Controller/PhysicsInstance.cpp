#include "src/Dramo/Controller/PhysicsInstance.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Controller/PhysicsSystem.h"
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
  if (i < 0 || i >= GetEntryCount() || entryRecords_[static_cast<std::size_t>(i)] == 0) return nullptr;
  const CompactionMemory* memory = recordMemories_[static_cast<std::size_t>(i)];
  if (memory == nullptr) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(memory->ToAddress(entryRecords_[static_cast<std::size_t>(i)]));
}

std::int32_t PhysicsInstance::AddEntry(const void* record, CompactionMemory* memory, PhysicsArena* arena,
                                       bool startEnabled) {
  if (record == nullptr) return -1;
  if (memory == nullptr) memory = &Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance();
  std::int32_t slot = -1;
  for (std::int32_t i = 0; i < GetEntryCount(); ++i) {
    if (entryRecords_[static_cast<std::size_t>(i)] == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    // Room in all three first, so they always keep one length.
    const std::size_t n = subInstances_.Size() + 1;
    if (!subInstances_.Reserve(n) || !entryRecords_.Reserve(n) || !recordMemories_.Reserve(n)) return -1;
    subInstances_.PushBack(nullptr);
    entryRecords_.PushBack(0);
    recordMemories_.PushBack(nullptr);
    slot = GetEntryCount() - 1;
  }
  const auto i = static_cast<std::size_t>(slot);
  entryRecords_[i] = memory->ToOffset(reinterpret_cast<std::uintptr_t>(record));
  recordMemories_[i] = memory;
  EnsureSubInstance(slot, arena);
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
  return subInstances_[static_cast<std::size_t>(i)];
}

std::int32_t PhysicsInstance::GetEntryKind(std::int32_t i) const {
  const Misc::BaseInstance* sub = GetSubInstance(i);
  return sub == nullptr ? 0 : sub->GetKind();
}

Misc::BaseInstance* PhysicsInstance::CreateSubInstance(const std::uint8_t* record, PhysicsArena* /*arena*/) {
  const char* name = RecordName(record);
  Base::Misc::ReportMessage("%s\n", name != nullptr ? name : "");
  const std::int32_t kind = ReadInt(record);
  if (IsWeightOnlyKind(kind)) return new Misc::BaseInstance(Misc::kPlainInstance, this);
  if (kind == Misc::kChainInstance || kind == Misc::kIkInstance || kind == Misc::kClippingInstance) {
    Base::Misc::ReportMessage("physics entry of kind %d: its sub-instance is not built yet\n", kind);
  }
  return nullptr;
}

void PhysicsInstance::EnsureSubInstance(std::int32_t i, PhysicsArena* arena) {
  const std::uint8_t* record = Record(i);
  if (record == nullptr || subInstances_[static_cast<std::size_t>(i)] != nullptr) return;
  subInstances_[static_cast<std::size_t>(i)] = CreateSubInstance(record, arena);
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
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->BlendIn(time, curve);
}
void PhysicsInstance::BlendOut(std::int32_t i, float time, std::int32_t curve) {
  if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->BlendOut(time, curve);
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
  if (jointProxy_ != nullptr) {
    Math::Matrix m;
    jointProxy_->GetWorldMatrix(m, 0);
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r) sum += m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2];
    const float s = std::sqrt(sum / 3.0f);
    if (std::fabs(skeletonScale_ - s) > kScaleTolerance) {
      skeletonScale_ = s;
      if (RebuildOnScaleChange().load()) AdvanceAll(0.0f);
    }
  }
  flags_ |= kPrepared;
  // The clipping and chain kinds prepare here (their per-frame set-up and the
  // system's force fields) once they exist.
}

void PhysicsInstance::StepRange(std::int32_t first, std::int32_t count, float dt) {
  for (std::int32_t i = first; i < first + count && i < GetEntryCount(); ++i) {
    if (Misc::BaseInstance* sub = GetSubInstance(i)) sub->Step(dt);
  }
  if (jointProxy_ != nullptr) jointProxy_->FlushDirty();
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
  for (std::size_t i = 0; i < subInstances_.Size(); ++i) {
    Destroy(subInstances_[i]);
    subInstances_[i] = nullptr;
    entryRecords_[i] = 0;
    recordMemories_[i] = nullptr;
  }
  subInstances_.Release();
  entryRecords_.Release();
  recordMemories_.Release();
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
