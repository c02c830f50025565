#include "Application/Scene/Cut/Clip/Character/CharacterPlacementClips.h"

#include <cstring>

#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;

// Component `i` (x, y, z) of a vector.
float& Component(Vector& v, std::size_t i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

}  // namespace

void TalmereSetPosClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* listener = YORB::Ulka::Engine::Cut::Plugins::CharacterListenerOf(*this);
  if (listener == nullptr) return;
  auto* character = GetChara<ICharaPlacement>(parameter);
  Sch::IScheduleActor* actor = GetCutActor(parameter);
  if (character == nullptr || actor == nullptr) return;
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  Vector rotation{0.0f, 0.0f, 0.0f, 0.0f};
  Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
  listener->GetTranslation(&position, this, actor);
  listener->GetRotation(&rotation, this, actor);
  listener->GetScale(&scale, this, actor);
  struct Group {
    Vector* target;
    std::size_t values;
    std::size_t enables;
  };
  for (const Group& group :
       {Group{&position, kPosition, kPositionEnables}, Group{&rotation, kRotation, kRotationEnables},
        Group{&scale, kScale, kScaleEnables}}) {
    for (std::size_t i = 0; i < 3; ++i)
      if (Field<std::uint8_t>(group.enables + i) != 0)
        Component(*group.target, i) = Field<float>(group.values + 4 * i);
  }
  if (Sch::Scheduler::IsPlacedAtOrigin(Sch::Scheduler::GetPlacementWord(*actor))) {
    listener->ComposeTransform(this, actor, parameter.scheduler->GetRootRotation(),
                               parameter.scheduler->GetRootPosition(), scale, rotation, position);
  }
  const bool settle = (Field<std::uint8_t>(kKeepFlag) & 1u) == 0;
  character->SetPosition(position, settle);
  character->SetRotation(rotation, settle);
}

void TalmereShowHideClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasCharacterListener()) return;
  if (IActorCutListener* listener = GetActorCutListener(parameter))
    listener->SetVisible(Field<std::uint8_t>(kShow) == kShowValue);
}

bool TalmereIKTargetLimitClip::BuildRequest(const Sch::ClipParameter& parameter, IKLimitRequest& out) const {
  const char* setup = CutStringOf(parameter, Field<std::int16_t>(kSetupName));
  const char* target = CutStringOf(parameter, Field<std::int16_t>(kTargetName));
  std::int16_t setupIndex = -1;
  std::int16_t targetIndex = -1;
  ReadField(kSetupName, setupIndex);
  ReadField(kTargetName, targetIndex);
  if (setupIndex < 0 || targetIndex < 0) return false;
  if (setup == nullptr || target == nullptr || *setup == '\0' || *target == '\0') return false;
  out.setup = setup;
  out.target = target;
  for (std::size_t i = 0; i < 6; ++i) out.limits[i] = Field<float>(kLimits + 4 * i);
  out.entries.clear();
  const std::int8_t count = Field<std::int8_t>(kEntryCount);
  if (Field<std::uint8_t>(kWithEntries) == 0 || count <= 0) return true;
  // The count is only a byte; the entries present are those the record holds.
  for (std::int32_t n = 0; n < count; ++n) {
    const std::size_t at = kEntries + kEntrySize * static_cast<std::size_t>(n);
    if (at + kEntrySize > GetRecordBytes()) break;
    IKLimitRequest::Entry entry;
    const char* node = CutStringOf(parameter, Field<std::int16_t>(at));
    entry.node = node != nullptr ? node : "";
    for (std::size_t v = 0; v < kVectorsPerEntry; ++v) {
      const std::size_t field = at + kEntryVectors + 12 * v;
      entry.vectors[v] = {Field<float>(field), Field<float>(field + 4), Field<float>(field + 8), 1.0f};
    }
    out.entries.push_back(std::move(entry));
  }
  return true;
}

void TalmereIKTargetLimitClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetBoundObject(parameter) == nullptr || !HasCharacterListener()) return;
  auto* character = GetChara<ICharaPlacement>(parameter);
  if (character == nullptr) return;
  IKLimitRequest request;
  if (!BuildRequest(parameter, request)) return;
  request.frame = FrameWord(parameter);
  character->ApplyIKTargetLimit(request);
}

std::vector<PhysicsDrawRequest::Entry> TalmerePhysicsEnableDrawClip::ReadEntries(
    std::vector<std::size_t>* offsets) const {
  std::vector<PhysicsDrawRequest::Entry> entries;
  const std::size_t count = Field<std::uint8_t>(kEntryCount);
  std::size_t at = kEntries;
  for (std::size_t n = 0; n < count; ++n) {
    std::uint8_t length = 0;
    if (!ReadField(at + kEntryLength, length) || at + entryOverhead_ + length > GetRecordBytes()) break;
    PhysicsDrawRequest::Entry entry;
    const char* name = reinterpret_cast<const char*>(this->data_ + at + entryOverhead_);
    entry.name.assign(name, strnlen(name, length));
    entry.value = Field<std::int32_t>(at);
    entry.flag = (Field<std::uint8_t>(at + kEntryFlags) & kFlagBit) != 0;
    if (offsets != nullptr) offsets->push_back(at);
    entries.push_back(std::move(entry));
    at += entryOverhead_ + length;
  }
  return entries;
}

void TalmerePhysicsEnableDrawClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetBoundObject(parameter) == nullptr || !HasCharacterListener()) return;
  auto* character = GetChara<ICharaPlacement>(parameter);
  if (character == nullptr) return;
  PhysicsDrawRequest request;
  request.frame = FrameWord(parameter);
  request.entries = ReadEntries();
  character->SetPhysicsDrawList(request);
}

void TalmerePhysicsEnableDrawClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (GetBoundObject(parameter) == nullptr || !HasCharacterListener()) return;
  if (auto* character = GetChara<ICharaPlacement>(parameter)) character->EndPhysicsDraw(FrameWord(parameter));
}

std::int32_t TalmerePhysicsEnableDrawClip::GetEndFrame() const {
  return static_cast<std::int32_t>(Field<std::uint16_t>(kEndFrame)) * kTicksPerRecordFrame;
}

const std::uint8_t* TalmerePhysicsEnableDrawClip::GetExtraData() const {
  std::vector<std::size_t> offsets;
  const auto entries = ReadEntries(&offsets);
  std::size_t end = kEntries;
  if (!offsets.empty())
    end = offsets.back() + entryOverhead_ + Field<std::uint8_t>(offsets.back() + kEntryLength);
  end = (end + kAlignment - 1) / kAlignment * kAlignment;
  return this->data_ + end;
}

}  // namespace Application::Scene::Cut::Clip
