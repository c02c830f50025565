#include "src/UlkaVfx/Draw/VfxLightBlock.h"

#include <cmath>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

using Dw::Renderer::LightType;

Math::Vector Scaled(const Math::Vector& colour, float intensity, float w) {
  return Math::Vector{colour.x * intensity, colour.y * intensity, colour.z * intensity, w};
}

}  // namespace

VfxLightBlock& VfxLightBlock::Instance() {
  static VfxLightBlock block;
  return block;
}

void SetLights(VfxLightBlock& block, const Dw::Renderer::LightSet* lightSet) {
  if (lightSet == nullptr) return;
  Math::Vector ambient{0.0f, 0.0f, 0.0f, 1.0f};
  for (std::uint32_t i = 0; i < lightSet->GetLightCount(); ++i) {
    const Dw::Renderer::LightNode* light = lightSet->GetLight(i);
    if (light == nullptr || light->GetType() != LightType::AMBIENT) continue;
    const Math::Vector c = Scaled(light->GetColor(), light->GetIntensity(), 0.0f);
    ambient.x += c.x;
    ambient.y += c.y;
    ambient.z += c.z;
  }
  block.ambient = ambient;
  block.changeFlags = VfxLightBlock::kAllChanged;
  block.uploadedLights = 0;
  block.uploadedConstants = 0;
  block.lightCount = 0;
  for (std::uint32_t i = 0; i < lightSet->GetLightCount() && block.lightCount < VfxLightBlock::kMaxLights;
       ++i) {
    const Dw::Renderer::LightNode* light = lightSet->GetLight(i);
    if (light == nullptr) continue;
    VfxLightRecord& record = block.lights[block.lightCount++];
    record.type = static_cast<std::uint32_t>(light->GetType());
    const Math::Vector position = light->GetPosition();
    const Math::Vector direction = light->GetDirection(true);
    switch (light->GetType()) {
      case LightType::SPOT: {
        const float half = light->GetConeAngle() * 0.5f;
        record.colour =
            Scaled(light->GetColor(), light->GetIntensity(), light->GetColor().w * light->GetIntensity());
        record.direction = Math::Vector{direction.x, direction.y, direction.z, 1.0f};
        record.parameters = Math::Vector{std::cos(half + light->GetPenumbraAngle()), std::cos(half),
                                         light->GetMinimumDistance(), light->GetRadius()};
        record.position = Math::Vector{position.x, position.y, position.z, 1.0f};
        break;
      }
      case LightType::POINT:
        record.colour =
            Scaled(light->GetColor(), light->GetIntensity(), light->GetColor().w * light->GetIntensity());
        record.direction = Math::Vector{0.0f, 0.0f, 1.0f, 1.0f};
        record.parameters = Math::Vector{-1.0f, -1.0f, light->GetMinimumDistance(), light->GetRadius()};
        record.position = Math::Vector{position.x, position.y, position.z, 1.0f};
        break;
      default:
        record.colour = Scaled(light->GetColor(), light->GetIntensity(), 0.0f);
        record.direction = Math::Vector{direction.x, direction.y, direction.z, 0.0f};
        record.parameters = Math::Vector{-1.0f, -1.0f, 0.0f, 0.0f};
        record.position = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
        break;
    }
  }
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
