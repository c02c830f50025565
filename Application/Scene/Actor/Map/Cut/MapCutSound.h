#pragma once

// The sound of the benchmark's cuts. The scene world's sound module plays
// through the sound system's facade (a driver the world owns), and the cut
// clips reach it as the direction seams ask: the music clip's cut music, the
// sound clips' sounds through the camera's sound slots, and the module's
// volumes. The cut manager's other direction operations (element events,
// projection pairs, collision switch, time base, footsteps) do nothing here.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "Component/source/Sound/Sound.h"

namespace Component::Sound {
class SoundSystemDriver;
}
namespace Application::Misc {
class TalmereSoundModule;
}

namespace Application::Scene::Actor::Map::Cut {

// The world's sound driver: made before the world (whose sound module keeps
// it) and gone after it.
class MapCutSoundParts {
 public:
  MapCutSoundParts();
  ~MapCutSoundParts();
  MapCutSoundParts(const MapCutSoundParts&) = delete;
  MapCutSoundParts& operator=(const MapCutSoundParts&) = delete;
  // The setup with this driver as the world's, unless it names one.
  TalmereWorldSetup WithSoundDriver(TalmereWorldSetup setup);

 private:
  std::unique_ptr<Component::Sound::SoundSystemDriver> driver_;
};

class MapCutSound final : public Application::Scene::Cut::Clip::ICutDirection,
                          public Application::Scene::Cut::Clip::ISoundEmitter,
                          public Application::Scene::Cut::Clip::ISoundVolumes {
 public:
  // Slot 0 plays without a slot (a sound that is not stopped by its clip);
  // slots 1 to kSlots keep their sound.
  static constexpr std::int32_t kSlots = 4;
  static constexpr std::int32_t kLooseSounds = 8;

  explicit MapCutSound(Misc::TalmereSoundModule* module) : module_(module) {}

  // ICutDirection.
  bool SendElementEvent(std::int32_t, const void*, std::size_t) override { return false; }
  std::uint32_t RegisterContentClip(Application::Scene::Cut::Clip::IContentClip*) override { return 0; }
  void ReleaseContentClip(std::uint32_t) override {}
  void SetCubeNear(std::int32_t, float) override {}
  void SetCubeFar(std::int32_t, float) override {}
  void BroadcastOptionA(bool) override {}
  // musicId: the music's file id (or its number past the music cue base).
  void PlayCutMusic(std::int32_t musicId, std::int32_t fade) override;
  void SetTimeBase(std::int64_t) override {}
  void SetCutFootsteps(bool) override {}

  // ISoundEmitter (the camera's slots).
  bool PlaySound(std::int32_t slot, std::int32_t soundId, float volume, std::int32_t fade, bool positional,
                 float parameter) override;
  bool HasSoundSlot(std::int32_t slot) const override { return slot >= 1 && slot <= kSlots; }
  void PauseSoundSlot(std::int32_t slot, bool pause, std::int32_t fade) override;
  void StopSoundSlot(std::int32_t slot, std::int32_t fade) override;

  // ISoundVolumes.
  void SetMasterVolume(float volume, std::int32_t time) override;
  void SetCategoryVolume(std::int32_t category, float volume, std::int32_t time) override;

 private:
  Misc::TalmereSoundModule* module_;
  Component::Sound::Sound slots_[kSlots];
  Component::Sound::Sound loose_[kLooseSounds];
  std::int32_t nextLoose_ = 0;
};

}  // namespace Application::Scene::Actor::Map::Cut
