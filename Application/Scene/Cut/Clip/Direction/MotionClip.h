#pragma once

// The application's motion clip, registered under the engine's "MotionClip"
// in its place: it hands the motion's name and play settings to the bound
// character's motion controller for the clip's span instead of running a
// motion schedule of its own.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct MOTION_CLIP_DATA {
  std::uint8_t bytes[44];
};

class TalmereMotionClip : public DirectionClip<MOTION_CLIP_DATA> {
 public:
  // Play flag bits.
  static constexpr std::uint8_t kFlagB = 1u << 2;
  static constexpr std::uint8_t kImmediate = 1u << 6;
  static constexpr std::uint8_t kImmediateEndless = 1u << 7;
  static constexpr std::int8_t kEndless = -1;
  static constexpr std::int32_t kSpeedScale = 100;

  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  // The play record of this clip's record for a clip entered `localTicks`
  // after its start.
  MotionPlayRecord BuildPlayRecord(std::int32_t localTicks) const;
  std::int32_t GetMotionResource() const;
  std::uint8_t GetHandle() const { return handle_; }

 private:
  IMotionCharacter* Motion(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return GetBoundAs<IMotionCharacter>(parameter);
  }
  std::uint8_t handle_ = 0;
};

}  // namespace Application::Scene::Cut::Clip
