#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct TRANSFORM_CLIP_DATA {
  std::uint8_t bytes[32];
};

// Moves, turns and scales the actor's scene object along curves of the cut
// data, through the character listener.
class TransformClip : public Scheduler::CheckedClip<TRANSFORM_CLIP_DATA> {
 public:
  static constexpr const char* kName = "TransformClip";
  static constexpr std::uint8_t kRelativeMode = 1;
  static constexpr std::uint8_t kRotationFlag = 8;
  static constexpr std::uint8_t kRotateOffsetsFlag = 16;
  static constexpr std::uint8_t kYawOnlyFlag = 32;
  static constexpr std::uint8_t kScaleFlag = 64;
  static constexpr std::uint8_t kFaceFlag = 128;
  static constexpr float kTicksPerCurveFrame = static_cast<float>(Engine::Common::kTicksPerCurveFrame);
  // Steps the start direction's scan along the path takes at most.
  static constexpr std::int32_t kDirectionScanSteps = 1 << 16;

  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  // The curve time of the path for the clip's local time.
  virtual float GetMoveTime() const;
  virtual float GetStepRate() const;

  const Math::Vector& GetCurrentTranslation() const { return translation_; }
  const Math::Vector& GetCurrentRotation() const { return rotation_; }

 protected:
  std::uint8_t Mode() const { return data_[20]; }
  std::uint8_t Flags() const { return data_[24]; }
  float CurveLength() const;
  // The path point (tx, ty, tz, 1) at a curve time; missing curves give 0.
  Math::Vector PathPoint(float t) const;
  Math::Vector InitialDirection(std::int32_t elapsed, std::int32_t ticksPerFrame) const;
  void FaceDirection(const Math::Vector& direction);

  CurveSource curves_;
  IScheduleActor* actor_ = nullptr;
  Math::Vector startTranslation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector startRotation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector startScale_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector translation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale_{1.0f, 1.0f, 1.0f, 1.0f};
  bool firstFrame_ = false;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
