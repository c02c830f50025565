#include "src/Cut/Plugins/Motion/AccMccScheduler.h"

#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

void SubScheduleBase::SetBlockOrigin(std::int64_t) {
  SetBlockOriginValue(static_cast<std::int32_t>(-GetHoldOffset()));
}

std::int32_t SubScheduleBase::GetFirstBlockLength() const {
  const Cut::Scheduler::CutSceneResourceData* data = GetCutData();
  const Cut::Scheduler::BlockContainer* blocks = data != nullptr ? data->GetBlocks() : nullptr;
  const Cut::Scheduler::Block* first = blocks != nullptr ? blocks->Get(0) : nullptr;
  return first != nullptr ? static_cast<std::int32_t>(first->GetLength()) : 0;
}

// MccScheduler ------------------------------------------------------------------

void MccScheduler::SetTimerRate(float rate) {
  Cut::Scheduler::Scheduler::SetTimerRate(rate);
  if (layers_ != nullptr) layers_->SetLayerSpeed(rate);
}

void MccScheduler::AddHoldingClip(Cut::Scheduler::ClipBase* clip) {
  clip->SetFinishRequest(true);
  AppendRunning(clip);
}

Engine::Common::ISceneObject::IMotionController* MccScheduler::FindMotionController(
    const IScheduleActor* owner) {
  Cut::Scheduler::SceneObject* object = owner != nullptr ? owner->GetSceneObject() : nullptr;
  Fw::SceneObject::ModelObject* model = object != nullptr ? object->GetModelObject() : nullptr;
  return model != nullptr ? model->GetMotionController() : nullptr;
}

bool MccScheduler::AttachMccObject(IScheduleActor* owner) {
  if (owner == nullptr || !owner->HasSceneObject()) return false;
  return AttachMccObject(FindMotionController(owner));
}

bool MccScheduler::AttachMccObject(Engine::Common::ISceneObject::IMotionController* controller) {
  if (controller == nullptr) return false;
  if (IsAttached()) DetachMccObject(nullptr);
  MotionActor* header = GetMotionActor();
  Cut::Scheduler::ResourceReference* reference = GetResourceReference();
  if (header == nullptr || reference == nullptr || header->GetRecordValue4() < 0) return false;
  Cut::Scheduler::ResourceNode* resource = reference->RequestByIndex(nullptr, header->GetRecordValue4());
  if (resource == nullptr) return false;
  const std::int32_t index = controller->CreateMotion(resource);
  if (index < 0) return false;
  dataIndex_ = index;
  controller_ = controller;
  layers_ = controller->GetMotion(index);
  if (layers_ != nullptr) layers_->SetFrame(0.0f);
  ApplyLayerFlags();
  return true;
}

bool MccScheduler::AdoptMotion(Engine::Common::ISceneObject::IMotionController* controller,
                               std::int32_t index) {
  if (IsAttached()) DetachMccObject(nullptr);
  Engine::Common::ISceneObject::IMotionLayerController* layers =
      controller != nullptr && index >= 0 ? controller->GetMotion(index) : nullptr;
  if (layers == nullptr) return false;
  dataIndex_ = index;
  controller_ = controller;
  layers_ = layers;
  adopted_ = true;
  ApplyLayerFlags();
  return true;
}

bool MccScheduler::DetachMccObject(IScheduleActor*) {
  if (IsAttached() && controller_ != nullptr && !adopted_) controller_->DestroyMotion(dataIndex_);
  adopted_ = false;
  dataIndex_ = -1;
  layers_ = nullptr;
  controller_ = nullptr;
  return true;
}

MotionActor* MccScheduler::GetMotionActor() const {
  return dynamic_cast<MotionActor*>(GetActor(0));
}

LayerActor* MccScheduler::GetLayerActor(std::int32_t layer) const {
  if (layer < 0) return nullptr;
  return dynamic_cast<LayerActor*>(GetActor(static_cast<std::int64_t>(layer) + 1));
}

std::int32_t MccScheduler::GetRecordLayerCount() const {
  const MotionActor* header = GetMotionActor();
  if (header == nullptr) return 0;
  // The data's count is checked against the actors it has.
  const std::int64_t actors = static_cast<std::int64_t>(GetActorCount()) - 1;
  const std::int64_t declared = header->GetLayerCount();
  return static_cast<std::int32_t>(declared < actors ? declared : (actors > 0 ? actors : 0));
}

std::int32_t MccScheduler::GetLayerCount() const {
  if (layers_ == nullptr) return 0;
  const std::int32_t declared = GetRecordLayerCount();
  const std::int32_t channels = layers_->GetChannelCount();
  return declared < channels ? declared : channels;
}

void MccScheduler::ApplyLayerFlags() {
  if (layers_ == nullptr) return;
  const std::int32_t count = GetLayerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (const LayerActor* layer = GetLayerActor(i)) layers_->SetChannelEnabled(i, layer->IsActive());
  }
}

void MccScheduler::SetAllLayerRates(float rate) {
  const std::int32_t count = GetLayerCount();
  for (std::int32_t i = 0; i < count; ++i) layers_->SetChannelWeight(i, rate);
}

void MccScheduler::SetAllLayers(std::uint8_t first, std::int32_t value, std::uint8_t second) {
  const std::int32_t count = GetRecordLayerCount();
  for (std::int32_t i = 0; i < count; ++i) SetLayer(i, first, value, second);
}

void MccScheduler::SetLayerRate(std::int32_t layer, float rate) {
  if (layer >= 0 && layer < GetLayerCount()) layers_->SetChannelWeight(layer, rate);
}

LayerRecord* MccScheduler::SetLayer(std::int32_t layer, std::uint8_t first, std::int32_t value,
                                    std::uint8_t second) {
  if (layer >= GetRecordLayerCount()) return nullptr;
  LayerActor* actor = GetLayerActor(layer);
  if (actor == nullptr) return nullptr;
  LayerRecord& record = actor->GetLayerRecord();
  record.layer = static_cast<std::uint8_t>(layer);
  record.first = first;
  record.value = value;
  record.second = second;
  return &record;
}

LayerEntry MccScheduler::GetEntryFor(std::int32_t layer, std::uint8_t key) const {
  LayerEntry entry = kDefaultEntry;
  if (const LayerActor* actor = GetLayerActor(layer)) {
    LayerEntry found;
    if (actor->FindEntry(key, found)) entry = found;
  }
  return entry;
}

void MccScheduler::SetAllLayersFromTable(std::uint8_t key, std::uint8_t second, std::int32_t mode) {
  const std::int32_t count = GetRecordLayerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const LayerEntry entry = GetEntryFor(i, key);
    std::uint8_t first = entry.first;
    if ((first & kTableFirstFlag) != 0) first = mode != 0 ? 0 : (first & kTableFirstMask);
    if (mode == 0 && entry.first == 0) first = kTableFirstDefault;
    SetLayer(i, first, entry.value, second);
  }
}

void MccScheduler::SetLayerFromTable(std::int32_t layer, std::uint8_t key, std::uint8_t second) {
  const LayerEntry entry = GetEntryFor(layer, key);
  SetLayer(layer, entry.first, entry.value, second);
}

void MccScheduler::SetLayerOption(bool on) {
  if (layers_ != nullptr) layers_->SetLayerOption(on);
}

void MccScheduler::SyncLayerFlags(const std::uint8_t* flags, std::int32_t count) {
  if (flags == nullptr || count != GetRecordLayerCount()) return;
  for (std::int32_t i = 0; i < count; ++i) {
    LayerActor* actor = GetLayerActor(i);
    if (actor == nullptr) continue;
    actor->SetEnabled(flags[i]);
    if (layers_ != nullptr && i < layers_->GetChannelCount())
      layers_->SetChannelEnabled(i, actor->IsActive());
  }
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
