#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Motions played on the actor's scene object and motion-curve
// sub-schedulers.
class ICutMotionListener {
 public:
  virtual bool AttachMotion(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual std::intptr_t PlayMotion(IClip* clip, IScheduleActor* actor, std::int32_t motion,
                                   std::int32_t value) = 0;
  virtual std::intptr_t PlayMotionEx(IClip* clip, IScheduleActor* actor, std::int32_t a, std::int32_t b,
                                     std::int32_t c, std::int32_t d, std::int32_t e) = 0;
  virtual std::intptr_t SetMotionPlayerValue(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler,
                                             std::int32_t value) = 0;
  virtual std::intptr_t GetMotionPlayerState(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual std::int32_t GetMotionPlayerFrame(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual std::int32_t ResetMotionChannels(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual IScheduleActor* MarkMotionRoot(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual std::intptr_t ApplyMotionChannels(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual bool DetachMotion(IClip* clip, IScheduleActor* actor, SubScheduler* scheduler) = 0;
  virtual std::intptr_t SetRootMotionMode(IClip* clip, IScheduleActor* actor, std::int32_t mode) = 0;
  // -1 without a scene object.
  virtual std::int32_t AddMotion(IClip* clip, IScheduleActor* actor, ResourceNode* motion) = 0;
  virtual std::intptr_t PlayMotionIfBound(IClip* clip, IScheduleActor* actor, std::int32_t motion,
                                          std::int32_t value) = 0;
  virtual std::intptr_t RemoveMotion(IClip* clip, IScheduleActor* actor, std::int32_t motion) = 0;
  virtual ~ICutMotionListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
