#pragma once

// The application's action and effect clips in place of the engine's, and
// the two clips that reach action clips of their schedule by index. The
// action clip may run free: its schedule advances on its own clock and the
// clip stays past its end; it can end the visual effects its schedule's
// effect clips started, or move them to another stage. The effect clip
// hands the schedule's targets, level and stage to the clip actor's effect
// actor before the effect is made, and enters the effect it made into that
// actor while it runs (so that the character's model state and lights reach
// it); a process-wide switch suppresses cut effects.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"

namespace Application::Scene::Vfx {
class TalmereVfxActor;
}

namespace Application::Scene::Cut::Clip {

// The cut effect display switch (on at start).
void SetEffectDisplay(bool on);
bool IsEffectDisplayOn();

class TalmereEffectClip : public YORB::Ulka::Engine::Cut::Plugins::EffectClip {
 public:
  static constexpr std::uint32_t kHighestLevel = 9;

  using EffectClip::EffectClip;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void PauseClip() override;
  void ResumeClip() override;
  void OnEffectEnded(YORB::Ulka::Engine::Cut::Plugins::IEffect* effect) override;
  void OnEffectReleased(YORB::Ulka::Engine::Cut::Plugins::IEffect* effect) override;
  // The stage of the effect actor while the effect lives.
  void SetStage(std::int32_t stage);
  Vfx::TalmereVfxActor* GetEffectActor() const { return effectActor_; }
  // min(n - 1, 9) taken unsigned: n = 0 gives 9.
  static std::uint8_t LevelOf(std::uint32_t n);

 private:
  // The clip's effect joins the effect actor's effects, or leaves them.
  void EnterEffect();
  void LeaveEffect();

  Vfx::TalmereVfxActor* effectActor_ = nullptr;
  // The effect entered into the effect actor (null when none is).
  YORB::Ulka::Engine::Cut::Plugins::IEffect* enteredEffect_ = nullptr;
};

class TalmereActionClip : public YORB::Ulka::Engine::Cut::Plugins::ActionClip {
 public:
  using ActionClip::ActionClip;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  // Ends the effects of the schedule's running effect clips.
  virtual void EndEffects();
  // The schedule's parameter record and its running effect clips take the
  // stage.
  virtual void SetEffectStage(std::int32_t stage);
  // The schedule's first actor record says so: bytes 1 and non-zero at its
  // offsets 8 and 9.
  bool IsFreeRunning() const;

 private:
  bool IsScheduleActive() const { return IsStarted() && GetSubScheduler() != nullptr; }
};

struct TalmereEffectEndClip_DATA {
  std::uint8_t bytes[24];
};
struct TalmereEffectAtoBClip_DATA {
  std::uint8_t bytes[24];
};

// Ends the effects of the action clips its list names.
class TalmereEffectEndClip : public CharaClip<TalmereEffectEndClip_DATA> {
 public:
  static constexpr std::size_t kCountOffset = 16;
  static constexpr std::size_t kIndicesOffset = 20;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Moves the effects of the action clips its list names to stage 2.
class TalmereEffectAtoBClip : public CharaClip<TalmereEffectAtoBClip_DATA> {
 public:
  static constexpr std::size_t kCountOffset = 18;
  static constexpr std::size_t kIndicesOffset = 22;
  static constexpr std::int32_t kStageB = 2;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
