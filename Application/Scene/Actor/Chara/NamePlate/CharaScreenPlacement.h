#pragma once

// What a character's name plate needs of the screen: the camera's view and
// projection and the display size, the 2D drawing it places its plate in
// (a suppress flag and a transform stack), and the world's name-plate drawer
// that draws the name and hands out both.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::NamePlate {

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

// The world's name-plate drawer (world service 12, the name-plate entry):
// the 2D batcher's batch, the name text drawn at a world point, and the
// screen the plates are placed on.
class CharaNamePlateDrawer {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~CharaNamePlateDrawer() = default;
  // The plate the calls that follow are for (a drawer that keeps plates
  // until their character's draw tells them apart by it).
  virtual void SelectPlate(const void* /*plate*/) {}
  // Opens a batch of the render mode.
  virtual void BeginBatch(std::int32_t mode) = 0;
  // The colour of the primitives that follow.
  virtual void SetBatchColour(const Vector& colour) = 0;
  virtual void DrawName(const char* text, const Vector& position, const Vector& colour, std::int32_t kind,
                        float scaleX, float scaleY, std::uint32_t flags) = 0;
  virtual void FlushBatch() = 0;
  // The camera and display of this frame; false while there is none.
  virtual bool GetScreenView(CharaScreenView& out) = 0;
  // The 2D drawing the plates go into; null while there is none.
  virtual CharaScreen2D* GetScreen2D() = 0;
};

}  // namespace Application::Scene::Actor::Chara::NamePlate
