#pragma once

// Clips driven by a curve resource of the cut: the auto-move clip walks the
// bound character along the "TracePoint" curves and waits until it arrives;
// the camera offset clip adds the "CameraOffset" curves to the cut camera.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"
#include "src/Cut/Plugins/Curves/CurveSource.h"

namespace Application::Scene::Cut::Clip {

struct AUTOMOVE_CLIP_DATA {
  std::uint8_t bytes[40];
};
struct TalmereCameraOffsetClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};

class TalmereAutoMoveClip : public DirectionClip<AUTOMOVE_CLIP_DATA> {
 public:
  static constexpr const char* kTrack = "TracePoint";
  // Path points taken from the curves at most (the record's count is a
  // 32-bit number from the data).
  static constexpr std::int32_t kMaxPoints = 4096;

  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

 private:
  // Curve point i (frame value i), placed in world space when the cut actor
  // is placed at the schedule's origin.
  YORB::Ulka::Engine::Math::Vector Point(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                                         std::int32_t i);
  std::int32_t PointCount() const;

  YORB::Ulka::Engine::Cut::Plugins::CurveSource curves_;
};

class TalmereCameraOffsetClip : public DirectionClip<TalmereCameraOffsetClip_CLIP_DATA_HEADER> {
 public:
  static constexpr const char* kTrack = "CameraOffset";
  static constexpr std::uint8_t kBoth = 0;
  static constexpr std::uint8_t kPosition = 1;
  static constexpr std::uint8_t kRotation = 2;

  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

 private:
  ICameraOffsetTarget* Target() const;

  YORB::Ulka::Engine::Cut::Plugins::CurveSource curves_;
};

}  // namespace Application::Scene::Cut::Clip
