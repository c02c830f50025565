#pragma once

// The effect renderer's shared draw state: the camera block that the screen
// manager publishes and the unit draw swaps, the depth parameters, the
// render-state mask and the direct-draw flag. One per process, scene thread
// only (the control modules, the sprite and the projection tags read it while
// the renderer draws).

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSlots;
}

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class IEffectModelSource;
class IEffectTextureSource;

inline Math::Matrix IdentityMatrix() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

struct VfxCameraBlock {
  // Change mask bits.
  static constexpr std::uint32_t kViewChanged = 0x01;
  static constexpr std::uint32_t kProjectionChanged = 0x02;
  static constexpr std::uint32_t kViewProjectionChanged = 0x04;
  static constexpr std::uint32_t kViewDerivedChanged = 0x08;
  static constexpr std::uint32_t kProjectionDerivedChanged = 0x10;

  Math::Matrix view = IdentityMatrix();
  Math::Matrix projection = IdentityMatrix();
  std::uint32_t changeMask = 0;
  float projection33 = 0.0f;  // the projection's element in row 3, column 3
  float cameraOffset = 0.0f;
};

struct VfxDrawState {
  // Bit of `forcedOffMask`: model parts may not use their own setting of
  // this render state.
  static constexpr std::uint32_t kForcedOffRenderState = 0x40;

  VfxCameraBlock camera;
  float projection22 = 0.0f;  // the projection's third diagonal element
  float depthOffset = 0.0f;
  float depthParameters[4] = {};
  std::uint32_t forcedOffMask = 0;
  float shaderVector[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t shaderVectorFlag = 1;
  std::uint32_t shaderVectorWord = 0;
  std::uint8_t directDraw = 0;
  std::int32_t pendingBlendMode = -1;  // -1: none pending
  const void* currentContext = nullptr;
  // The fog and lights of the unit being drawn (its drawable's draw
  // environment): fog colour, then near, far, density and 1 / (far - near).
  float fogColour[4] = {};
  float fogParameters[4] = {};
  const Dw::Renderer::LightSlots* lightSlots = nullptr;
  // The texture references of the unit's effect (null: none).
  const IEffectTextureSource* textures = nullptr;
  // The model references of the unit's effect (null: none).
  const IEffectModelSource* models = nullptr;
  // The effect's colour for the controls to multiply in.
  float effectColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The world draw manager's latitude (its draw context's `latitudeBase`,
  // the scale of the bright colours the glare keeps), copied by the engine
  // context at each draw construction for the model drawing's pixel shader
  // ("latitudeMax").
  float latitude = 1.0f;

  // The process-wide state.
  static VfxDrawState& Instance();
  // Back to the state at start-up (tests and context teardown).
  void Reset();
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
