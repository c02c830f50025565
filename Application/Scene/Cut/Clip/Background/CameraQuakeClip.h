#pragma once

// The camera-quake clip: shakes the game camera and vibrates the pad of the
// focused (player's) character with a strength that falls off with the
// distance between the camera and that character, and does nothing from 25
// units on. It acts once, on entry, when the clip actor is bound to a
// character.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Background/CutQuakeSeams.h"
#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

struct TalmereCameraQuakeClip_DATA {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t strength;
  std::uint8_t pad[3];
  std::int32_t duration;
};
static_assert(sizeof(TalmereCameraQuakeClip_DATA) == 24);

class TalmereCameraQuakeClip : public BaseClipImpl<TalmereCameraQuakeClip_DATA> {
 public:
  static constexpr float kReach = 25.0f;
  static constexpr double kPadScale = 5.0;
  static constexpr std::uint8_t kQuakeThreshold = 4;
  // The float 0.002 read as a double.
  static constexpr double kAmplitudeStep = static_cast<double>(0.002f);
  static constexpr float kPeriodFactor = 2.0f;

  struct Effect {
    bool pad = false;
    std::uint8_t padStrength = 0;
    std::uint16_t padDuration = 0;
    bool quake = false;
    float amplitude = 0.0f;
  };
  // What a quake of `strength` does at `distance`.
  static Effect Compute(std::uint8_t strength, std::int32_t duration, float distance);

  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
