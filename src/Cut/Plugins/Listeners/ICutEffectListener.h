#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Visual effects.
class ICutEffectListener {
 public:
  // Null when the scheduler has no effect leaf.
  virtual IEffect* CreateEffect(IClip* clip, IScheduleActor* actor, Scheduler::Scheduler* scheduler,
                                std::int32_t identifier) = 0;
  virtual void AttachEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) = 0;
  virtual bool AddEffectListener(IClip* clip, IScheduleActor* actor, IEffect* effect,
                                 IEffectListener* listener) = 0;
  virtual bool RemoveEffectListener(IClip* clip, IScheduleActor* actor, IEffect* effect,
                                    IEffectListener* listener) = 0;
  virtual bool SetEffectMatrix(IClip* clip, IScheduleActor* actor, IEffect* effect,
                               const Math::Matrix& matrix) = 0;
  virtual bool StartEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) = 0;
  virtual bool StopEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) = 0;
  // keep 1: the effect stays attached and alive.
  virtual void DetachEffect(IClip* clip, IScheduleActor* actor, IEffect* effect, std::uint8_t keep) = 0;
  virtual void KillEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) = 0;
  virtual void ComposeEffectTransform(IClip* clip, IScheduleActor* actor, const Math::Vector& baseRotation,
                                      const Math::Vector& basePosition, const Math::Vector& scale,
                                      Math::Vector& rotation, Math::Vector& translation) = 0;
  virtual std::uint32_t GetEffectOwnerId(Scheduler::Scheduler* scheduler, IScheduleActor* actor,
                                         std::intptr_t value) = 0;
  virtual ~ICutEffectListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
