#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Plugins/Listeners/ICutMotionListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::IScheduleActor;
using Plugins::SubScheduler;

// The engine's motion listener over the motion controller of the actor's
// scene object and the motion-curve sub-schedulers attached to it. The
// layer set's value is its loop switch, its state whether it has ended.
class CutMotionListener : public Plugins::ICutMotionListener, public Common::CutSceneMemoryObject {
 public:
  bool AttachMotion(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  std::intptr_t PlayMotion(IClip* clip, IScheduleActor* actor, std::int32_t motion,
                           std::int32_t value) override;
  std::intptr_t PlayMotionEx(IClip* clip, IScheduleActor* actor, std::int32_t index, std::int32_t layer,
                             std::int32_t value, std::int32_t first, std::int32_t second) override;
  std::intptr_t SetMotionPlayerValue(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler,
                                     std::int32_t value) override;
  std::intptr_t GetMotionPlayerState(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  std::int32_t GetMotionPlayerFrame(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  std::int32_t ResetMotionChannels(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  IScheduleActor* MarkMotionRoot(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  std::intptr_t ApplyMotionChannels(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  bool DetachMotion(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) override;
  std::intptr_t SetRootMotionMode(IClip* clip, IScheduleActor* actor, std::int32_t mode) override;
  std::int32_t AddMotion(IClip* clip, IScheduleActor* actor, Plugins::ResourceNode* motion) override;
  std::intptr_t PlayMotionIfBound(IClip* clip, IScheduleActor* actor, std::int32_t motion,
                                  std::int32_t value) override;
  std::intptr_t RemoveMotion(IClip* clip, IScheduleActor* actor, std::int32_t motion) override;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
