#pragma once

#include <cstdint>

#include "Component/source/Sound/SoundDriverFaces.h"

namespace Component::Sound {

// The caller's handle on a played sound, with a few conveniences.
class Sound : public SoundController {
 public:
  enum PauseMode : std::int32_t {
    kToggle = -1,
    kResume = 0,
    kPause = 1,
  };
  // Below this squared distance from the origin a sound plays unpositioned.
  static constexpr float kNonPositionalSquared = 0.0001f;

  using SoundController::SoundController;
  Sound& operator=(const SoundController& other) {
    SoundController::operator=(other);
    return *this;
  }

  bool SetPaused(std::int32_t fadeMs, std::int32_t mode);
  void SetVolume(float volume, std::int32_t fadeMs) { SoundController::SetVolume(volume, fadeMs); }
  void StopAndClear();
  bool Play(std::int32_t fadeMs, float volume, const float* position, std::int32_t ignored, float pitch);
};

}  // namespace Component::Sound
