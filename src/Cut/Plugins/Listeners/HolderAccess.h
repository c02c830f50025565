#pragma once

#include "src/Cut/Plugins/Listeners/CutListeners.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The listener a clip's holder gives through `Getter`, fetched anew at each
// call; null without holder or listener.
template <auto Getter>
auto HolderListener(const Scheduler::ClipBase& clip) {
  IClipListenerHolder* holder = clip.GetListenerHolder();
  using Result = decltype((holder->*Getter)());
  return holder != nullptr ? (holder->*Getter)() : static_cast<Result>(nullptr);
}

inline ICutCharacterListener* CharacterListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetCharacterListener>(clip);
}
inline ICutPostEffectListener* PostEffectListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetPostEffectListener>(clip);
}
inline ICutSoundListener* SoundListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetSoundListener>(clip);
}
inline ICutResourceListener* ResourceListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetResourceListener>(clip);
}
inline ICutPackListener* PackListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetPackListener>(clip);
}
inline ICutLightListener* LightListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetLightListener>(clip);
}
inline ICutLightEnvListener* LightEnvListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetLightEnvListener>(clip);
}
inline ICutDrawEnvListener* DrawEnvListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetDrawEnvListener>(clip);
}
inline ICutCameraListener* CameraListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetCameraListener>(clip);
}
inline ICutBGListener* BGListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetBGListener>(clip);
}
inline ICutScheduleListener* ScheduleListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetScheduleListener>(clip);
}
inline ICutMotionListener* MotionListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetMotionListener>(clip);
}
inline ICutEffectListener* EffectListenerOf(const Scheduler::ClipBase& clip) {
  return HolderListener<&IClipListenerHolder::GetEffectListener>(clip);
}

// Ticks of one frame of the clip's scheduler (never 0).
std::int32_t TicksPerFrame(const Scheduler::ClipParameter& parameter);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
