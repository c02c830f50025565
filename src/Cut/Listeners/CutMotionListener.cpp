#include "src/Cut/Listeners/CutMotionListener.h"

#include <cmath>

#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Fw/Base/MotionControllerInterfaces.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
namespace ISO = ::YORB::Ulka::Engine::Common::ISceneObject;
using Plugins::MccScheduler;

MccScheduler* MccOf(SubScheduler* scheduler) {
  return dynamic_cast<MccScheduler*>(scheduler);
}
ISO::IMotionController* MotionsOf(IScheduleActor* actor) {
  return actor != nullptr && actor->HasSceneObject() ? MccScheduler::FindMotionController(actor) : nullptr;
}
ISO::IMotionLayerController* LayersOf(SubScheduler* scheduler) {
  MccScheduler* mcc = MccOf(scheduler);
  return mcc != nullptr ? mcc->GetLayerSet() : nullptr;
}
}  // namespace

bool CutMotionListener::AttachMotion(IClip*, IScheduleActor* actor, SubScheduler* scheduler) {
  MccScheduler* mcc = MccOf(scheduler);
  return mcc != nullptr && mcc->AttachMccObject(actor);
}

std::intptr_t CutMotionListener::PlayMotion(IClip*, IScheduleActor* actor, std::int32_t motion,
                                            std::int32_t value) {
  ISO::IMotionController* motions = MotionsOf(actor);
  if (motions == nullptr) return 0;
  motions->PlayMotion(motion, static_cast<std::uint8_t>(value));
  return 1;
}

std::intptr_t CutMotionListener::PlayMotionEx(IClip*, IScheduleActor* actor, std::int32_t index,
                                              std::int32_t layer, std::int32_t value, std::int32_t first,
                                              std::int32_t second) {
  ISO::IMotionController* motions = MotionsOf(actor);
  if (motions == nullptr) return 0;
  motions->SetLayerKeyNow(index, layer, value, static_cast<std::uint8_t>(first), second != 0);
  return 1;
}

std::intptr_t CutMotionListener::SetMotionPlayerValue(IClip*, IScheduleActor*, SubScheduler* scheduler,
                                                      std::int32_t value) {
  ISO::IMotionLayerController* layers = LayersOf(scheduler);
  if (layers == nullptr) return 0;
  layers->SetLoop(value != 0);
  return 1;
}

std::intptr_t CutMotionListener::GetMotionPlayerState(IClip*, IScheduleActor*, SubScheduler* scheduler) {
  ISO::IMotionLayerController* layers = LayersOf(scheduler);
  return layers != nullptr && layers->IsEnded() ? 1 : 0;
}

std::int32_t CutMotionListener::GetMotionPlayerFrame(IClip*, IScheduleActor*, SubScheduler* scheduler) {
  ISO::IMotionLayerController* layers = LayersOf(scheduler);
  return layers != nullptr ? static_cast<std::int32_t>(std::trunc(layers->GetFrame())) : 0;
}

std::int32_t CutMotionListener::ResetMotionChannels(IClip*, IScheduleActor*, SubScheduler* scheduler) {
  MccScheduler* mcc = MccOf(scheduler);
  if (mcc == nullptr) return 0;
  const std::int32_t count = mcc->GetLayerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (Plugins::LayerActor* layer = mcc->GetLayerActor(i))
      layer->GetLayerRecord().layer = Plugins::LayerRecord::kFree;
  }
  return count;
}

IScheduleActor* CutMotionListener::MarkMotionRoot(IClip*, IScheduleActor* actor, SubScheduler* scheduler) {
  MccScheduler* mcc = MccOf(scheduler);
  Plugins::MotionActor* header = mcc != nullptr ? mcc->GetMotionActor() : nullptr;
  if (header != nullptr) header->MarkMotionRoot();
  return actor;
}

std::intptr_t CutMotionListener::ApplyMotionChannels(IClip*, IScheduleActor* actor, SubScheduler* scheduler) {
  MccScheduler* mcc = MccOf(scheduler);
  ISO::IMotionController* motions = MotionsOf(actor);
  if (mcc == nullptr || motions == nullptr) return 0;
  std::intptr_t sent = 0;
  const std::int32_t count = mcc->GetLayerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    Plugins::LayerActor* layer = mcc->GetLayerActor(i);
    if (layer == nullptr) continue;
    Plugins::LayerRecord& record = layer->GetLayerRecord();
    if (record.layer == Plugins::LayerRecord::kFree) continue;
    motions->SetLayerKeyNow(mcc->GetDataIndex(), i, record.value, record.first, record.second != 0);
    record.layer = Plugins::LayerRecord::kFree;
    ++sent;
  }
  return sent;
}

bool CutMotionListener::DetachMotion(IClip*, IScheduleActor* actor, SubScheduler* scheduler) {
  if (MccScheduler* mcc = MccOf(scheduler)) mcc->DetachMccObject(actor);
  return true;
}

std::intptr_t CutMotionListener::SetRootMotionMode(IClip*, IScheduleActor* actor, std::int32_t mode) {
  ISO::IMotionController* motions = MotionsOf(actor);
  if (motions == nullptr) return 0;
  motions->SetRootMode(static_cast<std::uint32_t>(mode));
  return 1;
}

std::int32_t CutMotionListener::AddMotion(IClip*, IScheduleActor* actor, Plugins::ResourceNode* motion) {
  ISO::IMotionController* motions = MotionsOf(actor);
  return motions != nullptr && motion != nullptr ? motions->CreateMotion(motion) : -1;
}

std::intptr_t CutMotionListener::PlayMotionIfBound(IClip* clip, IScheduleActor* actor, std::int32_t motion,
                                                   std::int32_t value) {
  return PlayMotion(clip, actor, motion, value);
}

std::intptr_t CutMotionListener::RemoveMotion(IClip*, IScheduleActor* actor, std::int32_t motion) {
  ISO::IMotionController* motions = MotionsOf(actor);
  if (motions == nullptr) return 0;
  motions->DestroyMotion(motion);
  return 1;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
