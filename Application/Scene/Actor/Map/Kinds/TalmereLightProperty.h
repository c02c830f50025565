#pragma once

// The application's point-light behaviour: intensity faded by the camera
// distance with the four distances of the light's instance record, and
// registration of map-layout point lights as the weather manager's local
// lights. Lights of weather (kind 0) and sky (kind 1) layouts never register.

#include <cmath>
#include <cstdint>
#include <optional>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace Application::Scene::Actor::Map::Kinds {

struct LightFadeDistances {
  float fadeInStart = 0.0f;
  float fadeInEnd = 0.0f;
  float fadeOutStart = 0.0f;
  float fadeOutEnd = 0.0f;
};

// The intensity after the distance fade at distance d: rising from 0 at the
// fade-in start to `base` at its end, falling to 0 from the fade-out start to
// its end and 0 beyond it; elsewhere (nearer than the fade-in start, between
// the two ranges) `current` is kept. A range whose start equals its end has
// no length to fade over and changes nothing (also at its own boundary, where
// the fraction would be 0 / 0); a zero-length fade-out range therefore does not
// turn the light off beyond it either.
inline float FadeLightIntensity(float d, const LightFadeDistances& f, float base, float current) {
  float out = current;
  if (f.fadeInStart <= d && d <= f.fadeInEnd && f.fadeInStart != f.fadeInEnd) {
    const double fraction =
        (static_cast<double>(d) - f.fadeInStart) / (static_cast<double>(f.fadeInEnd) - f.fadeInStart);
    out = static_cast<float>(fraction) * base;
  }
  if (f.fadeOutStart != f.fadeOutEnd) {
    if (f.fadeOutStart <= d && d <= f.fadeOutEnd) {
      out = (1.0f - (d - f.fadeOutStart) / (f.fadeOutEnd - f.fadeOutStart)) * base;
    }
    if (d >= f.fadeOutEnd) out = 0.0f;
  }
  return out;
}

// The application light instance's own state and steps. The engine light
// property keeps the node; this part is driven around it: the frame's
// UpdateGlobalTime, after every light-transform update, and before release.
class TalmereLightInstanceObjectProperty {
 public:
  // The node may be null (no light built); the owner is what the weather
  // manager's choice of lights reads.
  TalmereLightInstanceObjectProperty(YORB::Ulka::Engine::Dw::Renderer::LightNode* node,
                                     const LightFadeDistances& fade, std::int32_t layoutKind,
                                     const KindLocalLightOwner& owner);

  bool NeedsGlobalTimeUpdate() const { return true; }
  // The distance fade, point lights only. Inline: it runs for every light
  // every frame.
  void UpdateGlobalTime(const KindVector& cameraPosition) {
    if (node_ == nullptr || node_->GetType() != YORB::Ulka::Engine::Dw::Renderer::LightType::POINT) return;
    const KindVector p = node_->GetPosition();
    const float dx = cameraPosition.x - p.x;
    const float dy = cameraPosition.y - p.y;
    const float dz = cameraPosition.z - p.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    node_->SetIntensity(FadeLightIntensity(d, fade_, baseIntensity_, node_->GetIntensity()));
  }
  // Registration after the light's transform was updated: a point light of
  // a map layout that moved (or was never placed) is (re)registered and its
  // base intensity taken from the node. Answers whether it registered.
  bool OnLightTransformUpdated(const KindVector& localTranslation, IKindWeather* weather) {
    if (!IsRegisteringPointLight(weather)) return false;
    if (lastPosition_.has_value() && lastPosition_->x == localTranslation.x &&
        lastPosition_->y == localTranslation.y && lastPosition_->z == localTranslation.z) {
      return false;
    }
    Register(localTranslation, *weather);
    return true;
  }
  // Before the engine release: leaves the local lights.
  void OnRelease(IKindWeather* weather);

  float GetBaseIntensity() const { return baseIntensity_; }
  bool HasLastPosition() const { return lastPosition_.has_value(); }
  void SetNode(YORB::Ulka::Engine::Dw::Renderer::LightNode* node) { node_ = node; }

 private:
  bool IsRegisteringPointLight(const IKindWeather* weather) const {
    return weather != nullptr && node_ != nullptr &&
           node_->GetType() == YORB::Ulka::Engine::Dw::Renderer::LightType::POINT &&
           layoutKind_ != kWeatherLayoutKind && layoutKind_ != kSkyLayoutKind;
  }
  void Register(const KindVector& localTranslation, IKindWeather& weather);

  YORB::Ulka::Engine::Dw::Renderer::LightNode* node_;
  LightFadeDistances fade_;
  std::int32_t layoutKind_;
  KindLocalLightOwner owner_;
  std::optional<KindVector> lastPosition_;
  float baseIntensity_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Map::Kinds
