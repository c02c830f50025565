#include "src/UlkaVfx/Draw/VfxLightBlock.h"

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"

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

namespace {

// The block's lights from a list of light nodes (null entries skipped), in
// order, at most eight.
void FillLightRecords(VfxLightBlock& block, const Math::Vector& ambient,
                      const Dw::Renderer::LightNode* const* lights, std::uint32_t count) {
  block.ambient = ambient;
  block.changeFlags = VfxLightBlock::kAllChanged;
  block.uploadedLights = 0;
  block.uploadedConstants = 0;
  block.lightCount = 0;
  for (std::uint32_t i = 0; i < count && block.lightCount < VfxLightBlock::kMaxLights; ++i) {
    const Dw::Renderer::LightNode* light = lights[i];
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

}  // namespace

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
  FillLightRecords(block, ambient, lightSet->GetLights(), lightSet->GetLightCount());
}

void SetLights(VfxLightBlock& block, const Dw::Renderer::LightSlots* slots) {
  if (slots == nullptr) return;
  const Dw::Renderer::LightNode* lights[Dw::Renderer::LightSlots::kSlots] = {};
  const std::uint32_t count =
      std::min<std::uint32_t>(slots->count, static_cast<std::uint32_t>(Dw::Renderer::LightSlots::kSlots));
  for (std::uint32_t i = 0; i < count; ++i) lights[i] = slots->slots[i].light;
  FillLightRecords(block, Math::Vector{slots->ambient.x, slots->ambient.y, slots->ambient.z, 1.0f}, lights,
                   count);
}

Math::Vector LightAt(const VfxLightBlock& block, const float position[3], const float normal[3]) {
  constexpr std::uint32_t kDirectional = static_cast<std::uint32_t>(LightType::DIRECTIONAL);
  constexpr std::uint32_t kSpot = static_cast<std::uint32_t>(LightType::SPOT);
  constexpr std::uint32_t kPoint = static_cast<std::uint32_t>(LightType::POINT);
  float sum[3] = {block.ambient.x, block.ambient.y, block.ambient.z};
  const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (length > 0.0f) {
    const float n[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
    const std::uint32_t count = std::min<std::uint32_t>(block.lightCount, VfxLightBlock::kMaxLights);
    for (std::uint32_t i = 0; i < count; ++i) {
      const VfxLightRecord& r = block.lights[i];
      float l[3] = {};
      float factor = 1.0f;
      if (r.type == kDirectional) {
        l[0] = -r.direction.x;
        l[1] = -r.direction.y;
        l[2] = -r.direction.z;
      } else if (r.type == kPoint || r.type == kSpot) {
        const float to[3] = {r.position.x - position[0], r.position.y - position[1],
                             r.position.z - position[2]};
        const float distance = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
        if (distance <= 0.0f) continue;
        for (int k = 0; k < 3; ++k) l[k] = to[k] / distance;
        const float start = r.parameters.z;
        const float end = r.parameters.w;
        factor = end > start ? std::clamp((end - distance) / (end - start), 0.0f, 1.0f)
                             : (distance <= end ? 1.0f : 0.0f);
        if (r.type == kSpot) {
          const float along = -(l[0] * r.direction.x + l[1] * r.direction.y + l[2] * r.direction.z);
          const float outer = r.parameters.x;
          const float inner = r.parameters.y;
          factor *= inner > outer ? std::clamp((along - outer) / (inner - outer), 0.0f, 1.0f)
                                  : (along >= inner ? 1.0f : 0.0f);
        }
      } else {
        continue;
      }
      const float facing = std::max(0.0f, n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) * factor;
      sum[0] += r.colour.x * facing;
      sum[1] += r.colour.y * facing;
      sum[2] += r.colour.z * facing;
    }
  }
  return Math::Vector{sum[0], sum[1], sum[2], 1.0f};
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
