#pragma once

// How a scene actor's sound slots play: by sound file id through the world's
// sound module, into a sound handle the actor keeps (so that it can move,
// pause and stop the sound later). A play whose file is still loading is
// queued by the module and starts into the same handle when the file is in;
// Stop takes such a queued play back, so a handle never outlives its play.

#include <cstdint>

#include "Component/source/Sound/Sound.h"

namespace Application::Misc {
class TalmereSoundModule;
}

namespace Application::Scene::Actor {

class TalmereActorSoundPlayer {
 public:
  virtual ~TalmereActorSoundPlayer() = default;
  // Starts loading the sound when it is not cached; whether it is ready.
  virtual bool RequestLoad(std::uint32_t soundId) = 0;
  // Position (x, y, z, 1); `param` goes to the sound as its pitch.
  virtual bool Play(Component::Sound::Sound& sound, std::uint32_t soundId, float volume, std::int32_t fadeMs,
                    const float (&position)[4], float param) = 0;
  // Stops the handle's sound, or takes back its queued play.
  virtual void Stop(Component::Sound::Sound& sound, std::uint32_t soundId, std::int32_t fadeMs) = 0;
  // The one handle that sounds without a slot play through.
  virtual Component::Sound::Sound& GetScratchSound() = 0;
};

// Over the program's sound module.
class TalmereActorSoundModulePlayer final : public TalmereActorSoundPlayer {
 public:
  explicit TalmereActorSoundModulePlayer(Misc::TalmereSoundModule& module) : module_(module) {}

  bool RequestLoad(std::uint32_t soundId) override;
  bool Play(Component::Sound::Sound& sound, std::uint32_t soundId, float volume, std::int32_t fadeMs,
            const float (&position)[4], float param) override;
  void Stop(Component::Sound::Sound& sound, std::uint32_t soundId, std::int32_t fadeMs) override;
  Component::Sound::Sound& GetScratchSound() override { return scratch_; }

 private:
  Misc::TalmereSoundModule& module_;
  Component::Sound::Sound scratch_;
};

}  // namespace Application::Scene::Actor
