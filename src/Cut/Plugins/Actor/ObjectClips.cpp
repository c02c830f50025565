#include "src/Cut/Plugins/Actor/ObjectClips.h"

#include <cstring>

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Plugins/Listeners/ICutPackListener.h"
#include "src/Cut/Scheduler/DataPack.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

Scheduler::ResourceReference* ReferenceOf(const ClipParameter& parameter) {
  return parameter.scheduler != nullptr ? parameter.scheduler->GetResourceReference() : nullptr;
}

std::uintptr_t NodeValue(Scheduler::ResourceReference* reference) {
  return reference != nullptr ? reinterpret_cast<std::uintptr_t>(reference->GetResourceNode()) : 0;
}

// The name of pack `id` from the cut's resource table; false without one.
bool FindPackName(Scheduler::ResourceReference* reference, std::int32_t id, char* out, std::size_t size) {
  const Scheduler::ResourceTable* table = reference != nullptr ? reference->GetResourceTable() : nullptr;
  return table != nullptr && table->GetPackName(id, out, size);
}

// The record's pack name (at most 15 characters: a 16-byte field).
void CopyRecordName(const RecordView& record, char* out, std::size_t size) {
  std::memset(out, 0, size);
  const std::uint8_t* field = record.At(PackRecord::kName, PackRecord::kNameSize);
  if (field == nullptr) return;
  std::size_t length = 0;
  while (length < PackRecord::kNameSize - 1 && field[length] != 0) ++length;
  std::memcpy(out, field, length);
}

}  // namespace

void LoadClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  done_ = false;
  std::memset(name_, 0, sizeof(name_));
  ICutPackListener* pack = PackListenerOf(*this);
  if (pack == nullptr) return;
  const RecordView record(*this);
  Scheduler::ResourceReference* reference = ReferenceOf(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if ((record.U8(PackRecord::kFlags) & PackRecord::kByName) != 0) {
    CopyRecordName(record, name_, sizeof(name_));
    if (pack->LoadPackEx(this, actor, reference, record.At(PackRecord::kRequest, 16), name_,
                         NodeValue(reference)))
      SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kRunPastEnd));
  } else if (FindPackName(reference, record.U16(PackRecord::kPackId), name_, sizeof(name_))) {
    if (pack->LoadPack(this, actor, reference, name_, NodeValue(reference)))
      SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kRunPastEnd));
  }
}

void LoadClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (done_) return;
  ICutPackListener* pack = PackListenerOf(*this);
  if (pack == nullptr) {
    SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kNormal));
    return;
  }
  const RecordView record(*this);
  Scheduler::ResourceReference* reference = ReferenceOf(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  const bool loaded = (record.U8(PackRecord::kFlags) & PackRecord::kByName) != 0
                          ? pack->IsPackLoadedEx(this, actor, reference, record.At(PackRecord::kRequest, 16),
                                                 name_, NodeValue(reference))
                          : pack->IsPackLoaded(this, actor, reference, name_, NodeValue(reference));
  if (loaded) {
    SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kNormal));
    done_ = true;
  }
}

void UnloadClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutPackListener* pack = PackListenerOf(*this);
  if (pack == nullptr) return;
  const RecordView record(*this);
  Scheduler::ResourceReference* reference = ReferenceOf(parameter);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  char name[PackRecord::kPackNameCapacity] = {};
  if ((record.U8(PackRecord::kFlags) & PackRecord::kByName) != 0) {
    CopyRecordName(record, name, sizeof(name));
    pack->UnloadPackEx(this, actor, reference, record.At(PackRecord::kRequest, 16), name,
                       NodeValue(reference));
  } else if (FindPackName(reference, record.U16(PackRecord::kPackId), name, sizeof(name))) {
    pack->UnloadPack(this, actor, reference, name, NodeValue(reference));
  }
}

void CreateModelClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (ICutCharacterListener* character = CharacterListenerOf(*this))
    character->RegisterMccListener(this, parameter.GetActor(GetActorIndex()));
}

void DeleteModelClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (ICutCharacterListener* character = CharacterListenerOf(*this))
    character->ReleaseActorObject(this, parameter.GetActor(GetActorIndex()));
}

void ShowHideClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  const std::uint8_t flags = RecordView(*this).U8(16);
  const bool show = (flags & kShow) != 0;
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if ((flags & kTree) != 0) {
    character->ShowObjectTree(
        this, actor, parameter.scheduler != nullptr ? parameter.scheduler->GetActorContainer() : nullptr,
        show);
  } else {
    character->ShowObject(this, actor, show);
  }
}

void KillClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (parameter.scheduler == nullptr) return;
  const RecordView record(*this);
  const std::int16_t count = record.I16(16);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = 20 + 2 * static_cast<std::size_t>(i);
    if (!record.Has(at, 2)) break;  // the list ends with the record
    if (Scheduler::ClipBase* clip = parameter.scheduler->GetClip(record.I16(at)))
      clip->SetFinishRequest(true);
  }
}

const std::uint8_t* KillClip::GetRecordEnd() const {
  const std::int16_t size = GetRecordSize();
  return data_ + (size > 0 ? size : static_cast<std::int16_t>(sizeof(KILL_CLIP_DATA)));
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
