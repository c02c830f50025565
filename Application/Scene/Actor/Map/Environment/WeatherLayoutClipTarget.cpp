#include "Application/Scene/Actor/Map/Environment/WeatherLayoutClipTarget.h"

#include <bit>

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

Renderer::DrawEnvFog FogFromBiasBlock(const Application::Scene::Cut::Clip::FogBiasBlock& block) {
  const float* v = block.values;
  Renderer::DrawEnvFog fog{};
  using Vector = YORB::Ulka::Engine::Math::Vector;
  fog.colour = Vector{v[0], v[1], v[2], v[3]};
  fog.nearDistance = v[4];
  fog.farDistance = v[5];
  fog.parameter = v[6];
  fog.spare = std::bit_cast<std::uint32_t>(v[7]);
  fog.direction = Vector{v[8], v[9], v[10], v[11]};
  fog.spread = 0.0f;
  return fog;
}

void WeatherLayoutClipTarget::SetFogBias(const char* fogName,
                                         const Application::Scene::Cut::Clip::FogBiasBlock& chara,
                                         const Application::Scene::Cut::Clip::FogBiasBlock& vfx) {
  records_.SetFogForDrawEnvironment(fogName, FogFromBiasBlock(chara), FogFromBiasBlock(vfx));
}

}  // namespace Application::Scene::Actor::Map::Environment
