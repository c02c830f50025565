#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// A sound the sound listener played: the sound facade's handle of it.
struct CutSoundHandle {
  std::uintptr_t sound = 0;  // 0: none
  std::uint32_t serial = 0;
  bool IsValid() const { return sound != 0; }
};

// Sound. Fades are in ticks; the target is the actor the sound belongs to
// and the cut object the cut's handle.
class ICutSoundListener {
 public:
  static constexpr double kTicksPerSecond = static_cast<double>(Engine::Common::kTicksPerSecond);
  // The sound controller's milliseconds for a fade of that many ticks.
  static std::int32_t FadeMilliseconds(std::int32_t ticks) {
    return static_cast<std::int32_t>(static_cast<float>(ticks / kTicksPerSecond) * 1000.0f);
  }

  virtual CutSoundHandle* PlayCutSound(CutSoundHandle* out, IClip* clip, IScheduleActor* target,
                                       Scheduler::ICutSceneObject* cut, ResourceReference* reference,
                                       ResourceNode* sound, std::int32_t number) = 0;
  virtual void NotifySoundStop(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                               ResourceReference* reference, ResourceNode* sound, std::int32_t number,
                               CutSoundHandle* controller, bool fadeOut, bool skipping) = 0;
  virtual bool StartSound(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                          CutSoundHandle* controller, ResourceNode* sound, float value, float volume,
                          std::int32_t fadeInTicks, bool nonPositional, bool skipping) = 0;
  virtual bool FadeOutSound(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                            CutSoundHandle* controller, ResourceNode* sound, std::int32_t fadeOutTicks,
                            bool skipping) = 0;
  virtual void NotifySoundNotFound(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                                   const std::uint8_t* key, std::intptr_t resource, bool skipping) = 0;
  virtual void SetSoundPosition(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                                CutSoundHandle* controller, const Math::Vector& position) = 0;
  virtual void SetSoundVolume(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                              CutSoundHandle* controller, float volume, std::int32_t fadeTicks) = 0;
  virtual void SetSoundParameter(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                                 CutSoundHandle* controller, float value, std::int32_t fadeTicks) = 0;
  virtual bool CanPlayWhileSkipping(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                                    ResourceNode* sound) = 0;
  virtual void NotifySound2(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                            std::int32_t fadeTicks, std::int32_t flag, std::int32_t number) = 0;
  virtual void NotifySound3(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                            std::int32_t fadeTicks, std::int32_t count, const std::uint8_t (*keys)[16]) = 0;
  virtual void NotifySound4(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                            float volume, std::int32_t durationTicks, std::int32_t flag,
                            std::int32_t number) = 0;
  // Whether the sound of the handle still plays (a sound-effect clip that
  // keeps running holds the timeline while it does). A listener that cannot
  // tell answers by the handle alone.
  virtual bool IsSoundPlaying(IClip* /*clip*/, IScheduleActor* /*target*/,
                              Scheduler::ICutSceneObject* /*cut*/, const CutSoundHandle* controller) {
    return controller != nullptr && controller->IsValid();
  }
  virtual ~ICutSoundListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
