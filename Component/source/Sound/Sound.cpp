#include "Component/source/Sound/Sound.h"

namespace Component::Sound {

bool Sound::SetPaused(std::int32_t fadeMs, std::int32_t mode) {
  if (!IsPlaying()) return false;
  const bool paused = IsPaused();
  switch (mode) {
    case kToggle:
      if (paused) {
        Resume(fadeMs);
      } else {
        Pause(fadeMs);
      }
      return true;
    case kResume:
      if (!paused) return false;
      Resume(fadeMs);
      return true;
    case kPause:
      if (paused) return false;
      Pause(fadeMs);
      return true;
    default:
      return false;
  }
}

void Sound::StopAndClear() {
  if (IsPlaying()) Stop(0);
  Reset();
}

bool Sound::Play(std::int32_t fadeMs, float volume, const float* position, std::int32_t ignored,
                 float pitch) {
  (void)ignored;
  if (!IsPlaying()) return false;
  PlayEx(fadeMs, volume, fadeMs == 0 ? volume : 0.0f);
  const float p[4] = {position ? position[0] : 0.0f, position ? position[1] : 0.0f,
                      position ? position[2] : 0.0f, position ? position[3] : 0.0f};
  if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] < kNonPositionalSquared) {
    SetNonPositional(true);
  } else {
    SetPosition(p);
  }
  SetPitch(pitch, 0);
  return true;
}

}  // namespace Component::Sound
