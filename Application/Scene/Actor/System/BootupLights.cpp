#include "Application/Scene/Actor/System/BootupLights.h"

namespace Application::Scene::Actor::System {

namespace {

constexpr float kRange = 2.0f;
constexpr float kValueA = 0.1f;
const Vector kWarm{1.2f, 1.15f, 1.0f, 1.0f};
const Vector kWarmer{1.3f, 1.15f, 1.0f, 1.0f};
const Vector kCool{0.5f, 0.7f, 0.95f, 1.0f};

BootupPointLight Light(const Vector& offset, const Vector& colour, float intensity, float valueA) {
  BootupPointLight light;
  light.offset = offset;
  light.colour = colour;
  light.intensity = intensity;
  light.valueA = valueA;
  light.range = kRange;
  light.valueB = 0.0f;
  return light;
}

BootupPreset Preset(const Vector& offset0, float intensity0, const Vector& offset1, float intensity1,
                    const Vector& colour0 = kWarm, float valueA0 = kValueA, float valueA1 = kValueA) {
  BootupPreset preset;
  preset.lights[0] = Light(offset0, colour0, intensity0, valueA0);
  preset.lights[1] = Light(offset1, kCool, intensity1, valueA1);
  return preset;
}

// Built once, read only afterwards.
const std::array<BootupPreset, BootupLights::kBodyTypes>& Presets() {
  static const std::array<BootupPreset, BootupLights::kBodyTypes> presets = [] {
    const BootupPreset humanA = Preset({0.4f, 1.3f, 0.5f, 1.0f}, 1.2f, {0.2f, 1.9f, 0.5f, 1.0f}, 1.0f);
    const BootupPreset small =
        Preset({0.2f, 0.6f, 0.35f, 1.0f}, 0.9f, {-0.3f, 1.2f, 0.2f, 1.0f}, 1.1f, kWarm, 0.01f, kValueA);
    const BootupPreset large =
        Preset({0.5f, 2.05f, 0.15f, 1.0f}, 1.3f, {-0.3f, 2.5f, 0.0f, 1.0f}, 1.5f, kWarmer, kValueA, 0.5f);
    const BootupPreset e9 = Preset({0.4f, 1.2f, 0.5f, 1.0f}, 1.2f, {-0.3f, 1.6f, 0.5f, 1.0f}, 1.0f);
    const BootupPreset e11 = Preset({0.4f, 1.5f, 0.15f, 1.0f}, 1.1f, {0.1f, 1.9f, 0.2f, 1.0f}, 1.2f);
    return std::array<BootupPreset, BootupLights::kBodyTypes>{
        humanA,
        humanA,
        Preset({0.35f, 1.45f, 0.25f, 1.0f}, 1.0f, {-0.3f, 1.8f, 0.4f, 1.0f}, 1.0f),
        Preset({0.4f, 1.9f, 0.15f, 1.0f}, 1.1f, {-0.1f, 2.3f, 0.2f, 1.0f}, 1.2f),
        Preset({0.35f, 1.65f, 0.2f, 1.0f}, 1.1f, {0.0f, 2.0f, 0.4f, 1.0f}, 1.0f),
        small,
        small,
        large,
        large,
        e9,
        e9,
        e11,
        e11,
        Preset({0.4f, 1.5f, 0.35f, 1.0f}, 1.2f, {0.2f, 1.9f, 0.5f, 1.0f}, 1.0f),
    };
  }();
  return presets;
}

const std::array<Vector, BootupLights::kBodyTypes>& ShadowDirections() {
  static const std::array<Vector, BootupLights::kBodyTypes> directions = {{
      {0.06f, 0.25f, 0.45f, 1.0f},
      {0.06f, 0.25f, 0.45f, 1.0f},
      {0.35f, 0.7f, 1.6f, 1.0f},
      {0.5f, 0.4f, 0.18f, 1.0f},
      {0.5f, 0.7f, 1.6f, 1.0f},
      {0.35f, 0.4f, 1.6f, 1.0f},
      {0.35f, 0.4f, 1.6f, 1.0f},
      {0.45f, 0.3f, 0.4f, 1.0f},
      {0.45f, 0.3f, 0.4f, 1.0f},
      {0.4f, 0.92f, 1.6f, 1.0f},
      {0.4f, 0.92f, 1.6f, 1.0f},
      {0.35f, 0.4f, 0.25f, 1.0f},
      {0.35f, 0.4f, 0.25f, 1.0f},
      {0.15f, 0.21f, 0.45f, 1.0f},
  }};
  return directions;
}

}  // namespace

BootupPointLight BootupLights::DefaultPointLight(int index) {
  return Presets()[0].lights[index == 0 ? 0 : 1];
}

const BootupPreset& BootupLights::Preset(std::int32_t bodyType) {
  return Presets()[static_cast<std::size_t>(IsBodyType(bodyType) ? bodyType : 0)];
}

const Vector& BootupLights::ShadowDirection(std::int32_t bodyType) {
  return ShadowDirections()[static_cast<std::size_t>(IsBodyType(bodyType) ? bodyType : 0)];
}

const Vector& BootupLights::DefaultShadowDirection() {
  return ShadowDirections()[0];
}

}  // namespace Application::Scene::Actor::System
