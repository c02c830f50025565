#pragma once

// What a character's name plate needs of the screen: the camera's view and
// projection and the display size, and the 2D drawing it places its plate in
// (a suppress flag and a transform stack).

#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara {

struct CharaScreenView {
  YORB::Ulka::Engine::Math::Matrix view{};
  YORB::Ulka::Engine::Math::Matrix projection{};
  float width = 0.0f;
  float height = 0.0f;
};

class CharaScreen2D {
 public:
  virtual ~CharaScreen2D() = default;
  // While set, the plate's 2D drawing is suppressed.
  virtual void Set2DSuppress(bool suppress) = 0;
  // Multiplies the matrix onto the 2D drawing's transform stack.
  virtual void Push2DTransform(const YORB::Ulka::Engine::Math::Matrix& matrix) = 0;
  // Back to the identity transform.
  virtual void Reset2DTransform() = 0;
};

}  // namespace Application::Scene::Actor::Chara
