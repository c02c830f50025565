#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ListenerServices.h"
#include "src/Cut/Plugins/Listeners/ICutSoundListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::IScheduleActor;
using Plugins::ResourceReference;

// The engine's sound listener over the sound facade. Fades arrive in ticks
// and go to the facade in milliseconds.
class CutSoundListener : public Plugins::ICutSoundListener, public Common::CutSceneMemoryObject {
 public:
  // A cut sound plays with this flag.
  static constexpr std::uint32_t kPlayFlag = 1;

  explicit CutSoundListener(ISoundServices* sound = nullptr) : sound_(sound) {}
  void SetServices(ISoundServices* sound) { sound_ = sound; }

  CutSoundHandle* PlayCutSound(CutSoundHandle* out, IClip* clip, IScheduleActor* target,
                               Scheduler::ICutSceneObject* cut, ResourceReference* reference,
                               ResourceNode* sound, std::int32_t number) override;
  void NotifySoundStop(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*, ResourceReference*,
                       ResourceNode*, std::int32_t, CutSoundHandle*, bool, bool) override {}
  bool StartSound(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                  CutSoundHandle* controller, ResourceNode* sound, float value, float volume,
                  std::int32_t fadeInTicks, bool nonPositional, bool skipping) override;
  bool FadeOutSound(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                    CutSoundHandle* controller, ResourceNode* sound, std::int32_t fadeOutTicks,
                    bool skipping) override;
  void NotifySoundNotFound(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*, const std::uint8_t*,
                           std::intptr_t, bool) override {}
  void SetSoundPosition(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                        CutSoundHandle* controller, const Math::Vector& position) override;
  void SetSoundVolume(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                      CutSoundHandle* controller, float volume, std::int32_t fadeTicks) override;
  void SetSoundParameter(IClip* clip, IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                         CutSoundHandle* controller, float value, std::int32_t fadeTicks) override;
  bool CanPlayWhileSkipping(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*, ResourceNode*) override {
    return true;
  }
  void NotifySound2(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*, std::int32_t, std::int32_t,
                    std::int32_t) override {}
  void NotifySound3(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*, std::int32_t, std::int32_t,
                    const std::uint8_t (*)[16]) override {}
  void NotifySound4(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*, float, std::int32_t, std::int32_t,
                    std::int32_t) override {}

 private:
  ISoundServices* sound_;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
