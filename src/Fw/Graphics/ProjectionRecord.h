#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// Turns lens settings into a projection matrix, perspective or orthographic.
struct ProjectionRecord {
  enum Mode : std::int32_t { kPerspective = 0, kOrthographic = 1 };

  float aspect = 1.0f;  // width / height
  float nearDistance = 0.1f;
  float farDistance = 1000.0f;
  float fieldOfView = 1.0f;  // vertical, radians (perspective)
  float width = 1.0f;        // of the view volume (orthographic)
  alignas(16) Math::Matrix matrix{};

  // Any other mode leaves the matrix as it is.
  void Update(std::int32_t mode);
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
