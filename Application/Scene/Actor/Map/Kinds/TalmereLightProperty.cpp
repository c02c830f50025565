#include "Application/Scene/Actor/Map/Kinds/TalmereLightProperty.h"

#include <cmath>

namespace Application::Scene::Actor::Map::Kinds {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

TalmereLightInstanceObjectProperty::TalmereLightInstanceObjectProperty(Renderer::LightNode* node,
                                                                       const LightFadeDistances& fade,
                                                                       std::int32_t layoutKind,
                                                                       const KindLocalLightOwner& owner)
    : node_(node), fade_(fade), layoutKind_(layoutKind), owner_(owner) {}

void TalmereLightInstanceObjectProperty::Register(const KindVector& localTranslation, IKindWeather& weather) {
  lastPosition_ = localTranslation;
  weather.AddLocalLight(node_, node_->GetPosition(), owner_);
  baseIntensity_ = node_->GetIntensity();
}

void TalmereLightInstanceObjectProperty::OnRelease(IKindWeather* weather) {
  if (IsRegisteringPointLight(weather)) weather->RemoveLocalLight(node_);
}

}  // namespace Application::Scene::Actor::Map::Kinds
