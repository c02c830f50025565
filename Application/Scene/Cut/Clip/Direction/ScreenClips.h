#pragma once

// Clips that change what the viewer sees without animating characters: the
// black fade, the camera's projection distances, the map collision of the
// cut's actors and the model-scale marker.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereBlackFadeClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCameraClipOnOffClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCameraNearFarClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereMapCollisionOnOffClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereModelScaleClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereShadowLocalAABBClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};

// Fades to opaque black (target 0) or back to transparent (target 1) over
// the record's frames (30 when negative); runs past its end frame until the
// scheduler's clock has covered the fade.
class TalmereBlackFadeClip : public DirectionClip<TalmereBlackFadeClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kDefaultFrames = 30;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  // The fade's frames on the scheduler's clock; -1 until entered.
  std::int32_t GetFadeStart() const { return start_; }
  std::int32_t GetFadeEnd() const { return end_; }

 private:
  std::int32_t start_ = -1;
  std::int32_t end_ = -1;
};

class TalmereCameraClipOnOffClip : public DirectionClip<TalmereCameraClipOnOffClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereCameraNearFarClip : public DirectionClip<TalmereCameraNearFarClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereMapCollisionOnOffClip : public DirectionClip<TalmereMapCollisionOnOffClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kBoundProxyOnly = 1;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereModelScaleClip : public DirectionClip<TalmereModelScaleClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
};

// Sets the local shadow box: the record's box (centre and full edge lengths,
// in the cut's space) with its corners placed by the schedule's origin.
class TalmereShadowLocalAABBClip : public DirectionClip<TalmereShadowLocalAABBClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
