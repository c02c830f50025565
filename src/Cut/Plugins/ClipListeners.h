#pragma once

// A clip's way to the listeners of its set: null when the clip has no set
// or the set has no such listener.

#include "src/Cut/Plugins/CutListeners.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

template <auto Getter>
inline auto ListenerOf(const Scheduler::ClipBase& clip) -> decltype((clip.GetListenerHolder()->*Getter)()) {
  const IClipListenerHolder* holder = clip.GetListenerHolder();
  return holder != nullptr ? (holder->*Getter)() : nullptr;
}

inline ICutCameraListener* CameraListenerOf(const Scheduler::ClipBase& clip) {
  return ListenerOf<&IClipListenerHolder::GetCameraListener>(clip);
}
inline ICutCharacterListener* CharacterListenerOf(const Scheduler::ClipBase& clip) {
  return ListenerOf<&IClipListenerHolder::GetCharacterListener>(clip);
}
inline ICutEffectListener* EffectListenerOf(const Scheduler::ClipBase& clip) {
  return ListenerOf<&IClipListenerHolder::GetEffectListener>(clip);
}
inline ICutResourceListener* ResourceListenerOf(const Scheduler::ClipBase& clip) {
  return ListenerOf<&IClipListenerHolder::GetResourceListener>(clip);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
