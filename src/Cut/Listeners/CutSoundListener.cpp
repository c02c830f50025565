#include "src/Cut/Listeners/CutSoundListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
// A fade-in of no ticks still fades over one.
constexpr std::int32_t kShortestFadeIn = 1;
}  // namespace

CutSoundHandle* CutSoundListener::PlayCutSound(CutSoundHandle* out, IClip*, IScheduleActor*,
                                               Scheduler::ICutSceneObject*, ResourceReference*,
                                               ResourceNode* sound, std::int32_t number) {
  *out = CutSoundHandle{};
  if (sound_ == nullptr || sound == nullptr) return out;
  const std::uintptr_t bank = sound_->GetBank(sound);
  if (bank != 0) *out = sound_->Play(bank, number, kPlayFlag);
  return out;
}

bool CutSoundListener::StartSound(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*,
                                  CutSoundHandle* controller, ResourceNode*, float, float volume,
                                  std::int32_t fadeInTicks, bool nonPositional, bool) {
  if (sound_ == nullptr || controller == nullptr || !controller->IsValid()) return true;
  sound_->SetNonPositional(*controller, nonPositional);
  sound_->SetVolume(*controller, volume, 0);
  sound_->Start(*controller, FadeMilliseconds(fadeInTicks != 0 ? fadeInTicks : kShortestFadeIn));
  return true;
}

bool CutSoundListener::FadeOutSound(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*,
                                    CutSoundHandle* controller, ResourceNode*, std::int32_t fadeOutTicks,
                                    bool) {
  if (sound_ == nullptr || controller == nullptr || !controller->IsValid()) return false;
  return sound_->Stop(*controller, FadeMilliseconds(fadeOutTicks));
}

void CutSoundListener::SetSoundPosition(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*,
                                        CutSoundHandle* controller, const Math::Vector& position) {
  if (sound_ != nullptr && controller != nullptr && controller->IsValid())
    sound_->SetPosition(*controller, position);
}

void CutSoundListener::SetSoundVolume(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*,
                                      CutSoundHandle* controller, float volume, std::int32_t fadeTicks) {
  if (sound_ != nullptr && controller != nullptr && controller->IsValid())
    sound_->SetVolume(*controller, volume, FadeMilliseconds(fadeTicks));
}

void CutSoundListener::SetSoundParameter(IClip*, IScheduleActor*, Scheduler::ICutSceneObject*,
                                         CutSoundHandle* controller, float value, std::int32_t fadeTicks) {
  if (sound_ != nullptr && controller != nullptr && controller->IsValid())
    sound_->SetParameter(*controller, value, FadeMilliseconds(fadeTicks));
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
