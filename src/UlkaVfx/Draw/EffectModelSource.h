#pragma once

// Where a model control finds the loaded model it names by its index among
// the effect's model references. The model side implements both faces (its
// loaded models draw themselves through the render layer); the drawing side
// only publishes the source of the unit being drawn and hands the control's
// request through.

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

struct VfxLightBlock;

// One control's draw of a loaded model: where (world), its colour (red,
// green, blue, alpha in 0..1) and blend, the texture the control names
// (null: each material draws with its own), the lights (null: unlit).
struct EffectModelDraw {
  Math::Matrix world;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Vfx::VekControl::Controls::ModelBlend blend = Vfx::VekControl::Controls::ModelBlend::Additive;
  Dw::RenderInterface::BaseTexture* texture = nullptr;
  const VfxLightBlock* lights = nullptr;
};

class IEffectModel {
 public:
  virtual ~IEffectModel() = default;
  // Draws the model through the render layer (the camera block of the draw
  // state); answers the number of triangles drawn.
  virtual std::size_t DrawOnRenderLayer(const EffectModelDraw& draw) const = 0;
};

class IEffectModelSource {
 public:
  virtual ~IEffectModelSource() = default;
  // Null: no model at that index (the control then draws its named shape).
  virtual const IEffectModel* FindModel(std::uint32_t index) const = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
