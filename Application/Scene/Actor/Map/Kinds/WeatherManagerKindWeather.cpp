#include "Application/Scene/Actor/Map/Kinds/WeatherManagerKindWeather.h"

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"

namespace Application::Scene::Actor::Map::Kinds {

std::int32_t WeatherManagerKindWeather::GetWeatherCode() const {
  return weather_.GetWeatherCode();
}

std::uint64_t WeatherManagerKindWeather::GetLightingSeconds() const {
  return weather_.GetLightingTime().seconds;
}

std::int32_t WeatherManagerKindWeather::GetMode() const {
  return weather_.GetMode();
}

float WeatherManagerKindWeather::GetTransitionProgress() const {
  return weather_.GetTransitionProgress();
}

float WeatherManagerKindWeather::GetInteriorFade() const {
  return weather_.GetInteriorFade();
}

int WeatherManagerKindWeather::FindWeatherLayout(const void* layoutKey) const {
  for (std::size_t i = 0; i < weather_.GetWeatherCount(); ++i) {
    if (layoutKey != nullptr && weather_.GetEntry(i).layout == layoutKey) return static_cast<int>(i);
  }
  return -1;
}

void WeatherManagerKindWeather::AddLocalLight(YORB::Ulka::Engine::Dw::Renderer::LightNode* light,
                                              const KindVector& position, const KindLocalLightOwner& owner) {
  Environment::LocalLight entry;
  entry.light = light;
  entry.position = position;
  entry.flags = owner.selectionFlags;
  entry.layout = owner.layout;
  entry.block = owner.block;
  weather_.RemoveLocalLight(light);
  weather_.AddLocalLight(entry);
}

void WeatherManagerKindWeather::RemoveLocalLight(const YORB::Ulka::Engine::Dw::Renderer::LightNode* light) {
  weather_.RemoveLocalLight(light);
}

void WeatherManagerKindWeather::AddLitInstance(Environment::ILocalLightClient* client) {
  weather_.AddLitClient(client);
}

void WeatherManagerKindWeather::RemoveLitInstance(Environment::ILocalLightClient* client) {
  weather_.RemoveLitClient(client);
}

void WeatherManagerKindWeather::ChooseLocalLightsOf(Environment::ILocalLightClient& client) {
  Environment::LocalLightQuery query;
  Environment::LocalLightChoice chosen{};
  if (client.PrepareLocalLightQuery(weather_, query)) (void)weather_.ChooseLocalLights(query, chosen);
}

}  // namespace Application::Scene::Actor::Map::Kinds
