#include "Application/Scene/Actor/Map/ModelScene/MapModelLitModels.h"

#include <utility>

#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/Model/LayoutModelInstance.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::ModelScene {

bool MapModelLightClient::PrepareLocalLightQuery(const Environment::WeatherManager&,
                                                 Environment::LocalLightQuery& query) {
  Layout::TalmereDrawEnvInterface* binding = drawable_.GetDrawEnvInterface();
  if (binding == nullptr || binding->GetLightSetMode() != Layout::TalmereDrawEnvInterface::kOwnLightSet)
    return false;
  const MapModelLightPlace place = place_ ? place_(drawable_) : MapModelLightPlace{};
  if (place.layoutKind == kUnlitWeatherLayoutKind || place.layoutKind == kUnlitSkyLayoutKind ||
      place.layoutKind == kUnlitLowLayoutKind)
    return false;
  Model::AABB box{};
  if (!drawable_.GetWorldBoundingBox(box)) return false;
  // Refilled from the weather environment's set before the choice adds to it.
  Model::LightSet& own = binding->GetOwnLightSet();
  own.ClearLights();
  const Model::DrawEnv* weatherEnv = binding->GetWeatherDrawEnvironment();
  if (const Model::LightSet* weatherLights = weatherEnv != nullptr ? weatherEnv->GetLightSet() : nullptr)
    own.CopyFrom(*weatherLights);
  query.target = &own;
  query.position =
      Model::Vector{0.5f * (box.minimum.x + box.maximum.x), 0.5f * (box.minimum.y + box.maximum.y),
                    0.5f * (box.minimum.z + box.maximum.z), 0.5f * (box.minimum.w + box.maximum.w)};
  query.filterMode = kModelFilterMode;
  query.layout = place.layout;
  query.block = place.block;
  query.maximum = kModelLightCount;
  query.named.clear();
  return true;
}

MapModelLightPlace ReadMapModelLightPlace(const Model::LayDefaultModelObject& drawable) {
  const auto* instance = dynamic_cast<const Model::LayoutModelInstance*>(drawable.GetInstance());
  return instance != nullptr ? ReadLibraryLightPlace(instance->GetLibraryInstance()) : MapModelLightPlace{};
}

MapModelLightPlace ReadLibraryLightPlace(
    const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& library) {
  MapModelLightPlace place;
  // The same keys the light instances register with: the map layout and
  // the library block.
  const LayoutSystem::KindMapContext context = LayoutSystem::FindKindMapContext(library.GetLayoutManager());
  place.layoutKind = context.layoutKind;
  place.layout = context.layout;
  place.block = library.GetBlock();
  return place;
}

MapModelLitModels::~MapModelLitModels() {
  Environment::WeatherManager* weather = FindWeather();
  if (weather == nullptr) return;
  for (auto& [drawable, client] : clients_) weather->RemoveLitClient(client.get());
}

void MapModelLitModels::Register(Model::LayDefaultModelObject* drawable) {
  if (drawable == nullptr) return;
  Unregister(drawable);
  auto client = std::make_unique<MapModelLightClient>(*drawable, place_);
  if (Environment::WeatherManager* weather = FindWeather()) weather->AddLitClient(client.get());
  clients_.emplace(drawable, std::move(client));
}

void MapModelLitModels::Unregister(Model::LayDefaultModelObject* drawable) {
  auto it = clients_.find(drawable);
  if (it == clients_.end()) return;
  if (Environment::WeatherManager* weather = FindWeather()) weather->RemoveLitClient(it->second.get());
  clients_.erase(it);
}

void MapModelLitModels::AssignLightSet(Model::LayDefaultModelObject* drawable) {
  Environment::WeatherManager* weather = FindWeather();
  auto it = clients_.find(drawable);
  if (weather == nullptr || it == clients_.end()) return;
  Environment::LocalLightQuery query;
  Environment::LocalLightChoice chosen{};
  if (it->second->PrepareLocalLightQuery(*weather, query)) (void)weather->ChooseLocalLights(query, chosen);
}

}  // namespace Application::Scene::Actor::Map::ModelScene
