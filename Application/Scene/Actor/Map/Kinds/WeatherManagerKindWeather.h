#pragma once

// IKindWeather over the map's weather manager. Weather layouts are named by
// their IWeatherLayout address as the key.

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"

namespace Application::Scene::Actor::Map::Environment {
class WeatherManager;
}

namespace Application::Scene::Actor::Map::Kinds {

class WeatherManagerKindWeather final : public IKindWeather {
 public:
  explicit WeatherManagerKindWeather(Environment::WeatherManager& weather) : weather_(weather) {}

  std::int32_t GetWeatherCode() const override;
  std::uint64_t GetLightingSeconds() const override;
  std::int32_t GetMode() const override;
  float GetTransitionProgress() const override;
  float GetInteriorFade() const override;
  int FindWeatherLayout(const void* layoutKey) const override;
  // A light already registered is registered afresh, so that its position
  // follows it when it moved.
  void AddLocalLight(YORB::Ulka::Engine::Dw::Renderer::LightNode* light, const KindVector& position,
                     const KindLocalLightOwner& owner) override;
  void RemoveLocalLight(const YORB::Ulka::Engine::Dw::Renderer::LightNode* light) override;
  void AddLitInstance(Environment::ILocalLightClient* client) override;
  void RemoveLitInstance(Environment::ILocalLightClient* client) override;
  void ChooseLocalLightsOf(Environment::ILocalLightClient& client) override;

 private:
  Environment::WeatherManager& weather_;
};

}  // namespace Application::Scene::Actor::Map::Kinds
