#pragma once

// What an effect draws with beyond its own data: an option word, the draw
// environment (fog, lights, cube maps) and the light set that its owner hands
// in, a colour, and where its controls' textures and models are found. The effect keeps
// one record and hands it to its child
// effects; its unit drawables take the environment and light set every
// frame. A null environment or light set leaves the renderer's default in
// force.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawEnv;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class IEffectModelSource;
class IEffectTextureSource;

struct EffectDrawSurroundings {
  std::uint32_t option = 0;
  Dw::Renderer::DrawEnv* drawEnvironment = nullptr;
  Dw::Renderer::LightSet* lightSet = nullptr;
  Math::Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
  // The effect's texture references as render-layer textures (not owned;
  // null: its controls draw untextured).
  const IEffectTextureSource* textures = nullptr;
  // The effect's model references as loaded models (not owned; null: its
  // model controls draw their named shapes).
  const IEffectModelSource* models = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
