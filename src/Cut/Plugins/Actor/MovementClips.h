#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct SETPOS_CLIP_DATA {
  std::uint8_t bytes[64];
};
struct MOVEPOS_CLIP_DATA {
  std::uint8_t bytes[76];
};
struct AUTOMOVE_CLIP_DATA {
  std::uint8_t bytes[36];
};

// Translation, rotation and scale of an actor in the schedule's space.
struct ScheduleTransform {
  Math::Vector translation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
};

// The actor's transform from the character listener, taken into the
// schedule's space (the inverse of the scheduler's root transform).
ScheduleTransform ReadScheduleTransform(ICutCharacterListener& listener, IClip* clip, IScheduleActor* actor,
                                        const Scheduler::Scheduler& scheduler);
// Whether the actor is placed through the scheduler's root transform.
bool UsesRootTransform(const Scheduler::Scheduler& scheduler, const IScheduleActor& actor);
// An angle wrapped into (-pi, pi].
float WrapAngle(float angle);

// Sets chosen components of the actor's transform once.
class SetPosClip : public Scheduler::CheckedClip<SETPOS_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SetPosClip";
  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
};

// Moves chosen components from their values at entry to a target along a
// ratio curve of the cut's curve table.
class MovePosClip : public Scheduler::CheckedClip<MOVEPOS_CLIP_DATA> {
 public:
  static constexpr const char* kName = "MovePosClip";
  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

 private:
  float Value(std::size_t offset) const;
  bool Enabled(int component) const { return data_[60 + component] != 0; }
  float start_[9] = {};
  float delta_[9] = {};
  float current_[9] = {};
  IScheduleActor* actor_ = nullptr;
  CurveSource ratio_;
};

// Steers the actor along trace points with a limited speed and turn rate.
class AutoMoveClip : public Scheduler::CheckedClip<AUTOMOVE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "AutoMoveClip";
  static constexpr float kSpeedUnit = 0.15f;
  static constexpr float kTurnUnit = 0.07f;
  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Scheduler::ClipParameter& parameter) override;
  std::int32_t GetPointIndex() const { return pointIndex_; }

 private:
  Math::Vector Point(std::int32_t index) const;
  std::int32_t pointIndex_ = 0;
  std::int32_t countdown_ = 0;
  Math::Vector target_{0.0f, 0.0f, 0.0f, 1.0f};
  ScheduleTransform current_;
  IScheduleActor* actor_ = nullptr;
  CurveSource trace_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
