#pragma once

#include <cstdint>

#include "src/Cut/Listeners/CutSoundListener.h"
#include "src/Cut/Listeners/ListenerServices.h"

namespace YORB::Ulka::Engine::Cut::Seams {

// The cut scenes' sound services over the sound facade: a sound node's bank,
// sounds created and then started with a fade in milliseconds, and the
// commands on one sound by its handle.
class CutSoundServices : public Listeners::ISoundServices {
 public:
  std::uintptr_t GetBank(Listeners::ResourceNode* sound) override;
  // Created, not started (Start starts it).
  Plugins::CutSoundHandle Play(std::uintptr_t bank, std::int32_t number, std::uint32_t flags) override;
  // Driver sounds have no layout position to drop.
  void SetNonPositional(const Plugins::CutSoundHandle&, bool) override {}
  void SetVolume(const Plugins::CutSoundHandle& sound, float volume, std::int32_t fadeMs) override;
  // Fades in from silence to the volume set before.
  void Start(const Plugins::CutSoundHandle& sound, std::int32_t fadeMs) override;
  // Whether the sound was still there to stop.
  bool Stop(const Plugins::CutSoundHandle& sound, std::int32_t fadeMs) override;
  void SetPosition(const Plugins::CutSoundHandle& sound, const Math::Vector& position) override;
  // The parameter has no fade: it is set at once.
  void SetParameter(const Plugins::CutSoundHandle& sound, float value, std::int32_t fadeMs) override;
};

// The engine's cut sound listener answering whether a sound still plays
// from the sound system instead of the handle alone.
class SoundSystemCutListener : public Listeners::CutSoundListener {
 public:
  using CutSoundListener::CutSoundListener;
  bool IsSoundPlaying(Plugins::IClip* clip, Plugins::IScheduleActor* target, Scheduler::ICutSceneObject* cut,
                      const Plugins::CutSoundHandle* controller) override;
};

}  // namespace YORB::Ulka::Engine::Cut::Seams
