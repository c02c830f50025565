#pragma once

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// The framework's graphics settings that the world's graphics options, the
// game's ambient-occlusion filter and cut scenes write and read back: kept as
// given, applied by their readers.
struct GraphicsSettings {
  struct AmbientOcclusion {
    bool enabled = false;
    std::int32_t mode = 0;
    float firstValue = 0.0f;
    float secondValue = 0.0f;
    std::int32_t count = 0;
    float fourthValue = 0.0f;
  };
  // The local shadow box: enabled, and its two corners.
  struct ShadowBox {
    bool enabled = false;
    Math::Vector minimum{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector maximum{0.0f, 0.0f, 0.0f, 1.0f};
  };

  AmbientOcclusion ambientOcclusion;
  ShadowBox shadowBox;
  // The draw switch a cut's background control saves at its start and puts
  // back at its end.
  bool drawSetting = true;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
