#include "Application/Scene/Actor/MapKinds/TalmereLightProperty.h"

#include <cmath>

#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace Application::Scene::Actor::Map::Layout {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

float Distance3(const KindVector& a, const KindVector& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TalmereLightInstanceObjectProperty::TalmereLightInstanceObjectProperty(Renderer::LightNode* node,
                                                                       const LightFadeDistances& fade,
                                                                       std::int32_t layoutKind,
                                                                       const void* layoutKey)
    : node_(node), fade_(fade), layoutKind_(layoutKind), layoutKey_(layoutKey) {}

void TalmereLightInstanceObjectProperty::UpdateGlobalTime(const KindVector& cameraPosition) {
  if (node_ == nullptr || node_->GetType() != Renderer::LightType::POINT) return;
  const float d = Distance3(cameraPosition, node_->GetPosition());
  node_->SetIntensity(FadeLightIntensity(d, fade_, baseIntensity_, node_->GetIntensity()));
}

bool TalmereLightInstanceObjectProperty::IsRegisteringPointLight(const IKindWeather* weather) const {
  return weather != nullptr && node_ != nullptr && node_->GetType() == Renderer::LightType::POINT &&
         layoutKind_ != kWeatherLayoutKind && layoutKind_ != kSkyLayoutKind;
}

bool TalmereLightInstanceObjectProperty::OnLightTransformUpdated(const KindVector& localTranslation,
                                                                 IKindWeather* weather) {
  if (!IsRegisteringPointLight(weather)) return false;
  bool moved = true;
  if (lastPosition_.has_value()) {
    const KindVector& last = *lastPosition_;
    moved = last.x != localTranslation.x || last.y != localTranslation.y || last.z != localTranslation.z;
  }
  if (!moved) return false;
  lastPosition_ = localTranslation;
  weather->AddLocalLight(node_, node_->GetPosition(), layoutKey_);
  baseIntensity_ = node_->GetIntensity();
  return true;
}

void TalmereLightInstanceObjectProperty::OnRelease(IKindWeather* weather) {
  if (IsRegisteringPointLight(weather)) weather->RemoveLocalLight(node_);
}

}  // namespace Application::Scene::Actor::Map::Layout
