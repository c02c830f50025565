#pragma once

// The light records of the boot menus' character lighting and the presets
// chosen by the shown character's body type (0 to 13).

#include <array>
#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightNode;
}

namespace Application::Scene::Actor::System {

using YORB::Ulka::Engine::Math::Vector;

// A point light that follows the shown character: its offset (scaled by the
// character's scale) from the character's position and the values given to
// the character's light node.
struct BootupPointLight {
  Vector offset{0.0f, 0.0f, 0.0f, 1.0f};
  Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float valueA = 0.0f;
  float range = 0.0f;
  float valueB = 0.0f;
  // The character's light node this record drives; null until attached.
  YORB::Ulka::Engine::Dw::Renderer::LightNode* light = nullptr;
};

struct BootupDirectionalLight {
  Vector colour{0.0f, 0.0f, 0.0f, 0.0f};
  Vector direction{0.0f, 0.0f, 0.0f, 0.0f};
  float intensity = 0.0f;
  // Stored by its event, never applied.
  float extra = 0.0f;
  bool colourSet = false;
  bool directionSet = false;
  bool intensitySet = false;
};

struct BootupPreset {
  BootupPointLight lights[2];
};

struct BootupLights {
  static constexpr std::int32_t kBodyTypes = 14;
  static constexpr float kMinimumRange = 0.001f;

  // The defaults of the two point lights (preset entry 0).
  static BootupPointLight DefaultPointLight(int index);
  static const BootupPreset& Preset(std::int32_t bodyType);
  static const Vector& ShadowDirection(std::int32_t bodyType);
  static const Vector& DefaultShadowDirection();
  static bool IsBodyType(std::int32_t bodyType) { return bodyType >= 0 && bodyType < kBodyTypes; }
};

}  // namespace Application::Scene::Actor::System
