#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

// What a drawable offers the depth-shadow pass: the joints that carry a
// depth shadow, by their world matrices.
class IDepthShadowAnchors {
 public:
  virtual ~IDepthShadowAnchors() = default;
  virtual std::int32_t GetDepthShadowJointCount() = 0;
  // The world matrix of joint `index` (0 .. count - 1); false when the index
  // or the joint behind it does not exist.
  virtual bool GetDepthShadowJoint(std::int32_t index, Math::Matrix* world) = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
