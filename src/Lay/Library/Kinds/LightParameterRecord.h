#pragma once

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

// The parameters of a layout light's node as cut light clips write them
// every frame: the colour, then intensity, decay rate, threshold (at least
// 0.001 once applied), cone angle, penumbra angle and radius. The light's
// instance property fills it when the light is built and hands it to the
// node with ApplyParameterRecord.
struct LightParameterRecord {
  static constexpr int kIntensity = 0;
  static constexpr int kDecayRate = 1;
  static constexpr int kThreshold = 2;
  static constexpr int kConeAngle = 3;
  static constexpr int kPenumbraAngle = 4;
  static constexpr int kRadius = 5;
  Math::Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
  float parameters[6] = {};
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
