#pragma once

#include <cstdint>

#include "src/Cut/Listeners/CutSoundListener.h"
#include "src/Cut/Listeners/ListenerServices.h"

namespace YORB::Ulka::Engine::Sd::Seams {

// The cut scenes' sound services over the sound facade: a sound node's bank,
// sounds created and then started with a fade in milliseconds, and the
// commands on one sound by its handle.
class CutSoundServices : public Cut::Listeners::ISoundServices {
 public:
  std::uintptr_t GetBank(Cut::Listeners::ResourceNode* sound) override;
  // Created, not started (Start starts it).
  Cut::Plugins::CutSoundHandle Play(std::uintptr_t bank, std::int32_t number, std::uint32_t flags) override;
  // Driver sounds have no layout position to drop.
  void SetNonPositional(const Cut::Plugins::CutSoundHandle&, bool) override {}
  void SetVolume(const Cut::Plugins::CutSoundHandle& sound, float volume, std::int32_t fadeMs) override;
  // Fades in from silence to the volume set before.
  void Start(const Cut::Plugins::CutSoundHandle& sound, std::int32_t fadeMs) override;
  // Whether the sound was still there to stop.
  bool Stop(const Cut::Plugins::CutSoundHandle& sound, std::int32_t fadeMs) override;
  void SetPosition(const Cut::Plugins::CutSoundHandle& sound, const Math::Vector& position) override;
  // The parameter has no fade: it is set at once.
  void SetParameter(const Cut::Plugins::CutSoundHandle& sound, float value, std::int32_t fadeMs) override;
};

// The engine's cut sound listener answering whether a sound still plays
// from the sound system instead of the handle alone.
class SoundSystemCutListener : public Cut::Listeners::CutSoundListener {
 public:
  using CutSoundListener::CutSoundListener;
  bool IsSoundPlaying(Cut::Plugins::IClip* clip, Cut::Plugins::IScheduleActor* target,
                      Cut::Scheduler::ICutSceneObject* cut,
                      const Cut::Plugins::CutSoundHandle* controller) override;
};

}  // namespace YORB::Ulka::Engine::Sd::Seams
