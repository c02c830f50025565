#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"

#include <limits>
#include <memory>
#include <new>
#include <string>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"
#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/Weather/LayoutSchedulerClips.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeather.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"
#include "Application/Scene/Vfx/VfxGraphManager.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

constexpr std::uint64_t kMostKey = std::numeric_limits<std::uint32_t>::max();

const Resource::RegionInfo* FindRegion(const MapLayoutActor* map, Environment::WeatherLayoutId region) {
  if (map == nullptr || region > kMostKey) return nullptr;
  const Resource::RegionInfoListener* listener = map->FindRegionListener();
  return listener != nullptr ? listener->FindRegion(static_cast<std::uint32_t>(region)) : nullptr;
}

}  // namespace

MapWeatherBinding::MapWeatherBinding(Layout::TalmereLayoutWorld& world, IMapActorHost& host,
                                     std::int32_t sceneWorld)
    : world_(world), host_(host), manager_(sceneWorld, *this), envSound_(sceneWorld, world, host, manager_) {
  // Weather and sky layouts get their own classes while the binding lives.
  // Their names come from the region table (the weather's name is reported
  // to the element).
  world_.SetLayoutMaker([this](const Layout::LayoutServices& services, std::int32_t layoutId,
                               std::int32_t kind) -> std::unique_ptr<Layout::TalmereLayoutManager> {
    Layout::LayoutServices own = services;
    if (own.nameOfKey == nullptr) {
      own.nameOfKey = &MapWeatherBinding::NameOfKey;
      own.nameUser = this;
    }
    if (kind == Environment::kLayoutKindWeather)
      return std::unique_ptr<Layout::TalmereLayoutManager>(new (std::nothrow)
                                                               MapLayoutWeather(own, layoutId, manager_));
    if (kind == Environment::kLayoutKindSky)
      return std::unique_ptr<Layout::TalmereLayoutManager>(new (std::nothrow)
                                                               MapLayoutWeatherSky(own, layoutId, manager_));
    return nullptr;
  });
  // The weather time lines build the application's clips by class name.
  RegisterLayoutSchedulerClips();
}

MapWeatherBinding::~MapWeatherBinding() {
  world_.SetLayoutMaker(nullptr);
}

void MapWeatherBinding::SetRegion(std::uint32_t region, std::uint32_t weather) {
  manager_.SetRegion(region, static_cast<std::int32_t>(weather));
}

void MapWeatherBinding::ChangeRegion(std::uint32_t region, std::uint32_t weather) {
  manager_.ChangeRegion(region, static_cast<std::int32_t>(weather));
}

void MapWeatherBinding::RemoveAllWeather(bool clear) {
  (void)clear;  // the manager always clears its tables with the last entry
  manager_.RemoveAllWeather();
}

void MapWeatherBinding::SetCelestialVectorA(const float (&v)[3]) {
  const Vector& old = manager_.GetCelestialVectorA();
  manager_.SetCelestialVectorA(Vector{v[0], v[1], v[2], old.w});
}

void MapWeatherBinding::SetCelestialVectorB(const float (&v)[3]) {
  const Vector& old = manager_.GetCelestialVectorB();
  manager_.SetCelestialVectorB(Vector{v[0], v[1], v[2], old.w});
}

std::string MapWeatherBinding::NameOfKey(std::uint32_t fileKey, void* user) {
  const auto* binding = static_cast<const MapWeatherBinding*>(user);
  const MapLayoutActor* map = binding != nullptr ? binding->map_ : nullptr;
  const Resource::RegionInfoListener* listener = map != nullptr ? map->FindRegionListener() : nullptr;
  if (listener != nullptr) {
    if (const std::string* name = listener->LayoutNameOfFileKeyAnyRegion(fileKey, map->GetCurrentRegion()))
      return *name;
  }
  return Resource::FileKeyText(fileKey);
}

MapLayoutWeatherBase* MapWeatherBinding::AsWeatherLayout(Layout::TalmereLayoutManager* layout) {
  return dynamic_cast<MapLayoutWeatherBase*>(layout);
}

Environment::IWeatherLayout* MapWeatherBinding::Load(std::uint32_t fileKey, std::int32_t kind) {
  if (fileKey == 0 || (kind != Environment::kLayoutKindWeather && kind != Environment::kLayoutKindSky))
    return nullptr;
  MapLayoutWeatherBase* layout = AsWeatherLayout(world_.CreateLayout(fileKey, kind));
  if (layout == nullptr) return nullptr;
  // The first step names the layout from the region table, so that the
  // weather's name is known when its entry is added.
  layout->StepLoadState();
  return layout;
}

Environment::IWeatherLayout* MapWeatherBinding::LoadLayout(Environment::WeatherLayoutId id,
                                                           std::int32_t kind) {
  // Layout ids are the layouts' file keys.
  if (id > kMostKey) return nullptr;
  return Load(static_cast<std::uint32_t>(id), kind);
}

Environment::IWeatherLayout* MapWeatherBinding::LoadLayoutByName(const char* name, std::int32_t kind) {
  const Resource::RegionInfoListener* listener = map_ != nullptr ? map_->FindRegionListener() : nullptr;
  if (name == nullptr || listener == nullptr) return nullptr;
  for (const auto& [id, region] : listener->Table()) {
    for (const auto& [layoutKind, info] : region->layouts) {
      if (info->name == name && static_cast<std::int32_t>(info->kind) == kind)
        return Load(info->fileKey, kind);
    }
  }
  return nullptr;
}

void MapWeatherBinding::ReleaseLayout(Environment::IWeatherLayout* layout) {
  if (auto* weather = dynamic_cast<MapLayoutWeatherBase*>(layout)) world_.DestroyLayoutManager(weather);
}

bool MapWeatherBinding::IsRegionKnown(Environment::WeatherLayoutId region) const {
  return FindRegion(map_, region) != nullptr;
}

Environment::WeatherLayoutId MapWeatherBinding::GetRegionWeatherLayout(Environment::WeatherLayoutId region,
                                                                       std::int32_t code) const {
  const Resource::RegionInfo* info = FindRegion(map_, region);
  if (info == nullptr || code < 0) return 0;
  return info->WeatherFileKey(static_cast<std::uint32_t>(code));
}

Environment::WeatherLayoutId MapWeatherBinding::GetRegionSkyLayout(
    Environment::WeatherLayoutId region) const {
  const Resource::RegionInfo* info = FindRegion(map_, region);
  return info != nullptr ? info->SkyFileKey() : 0;
}

void MapWeatherBinding::SetGraphTimeOfDay(float secondsOfDay) {
  if (Vfx::VfxGraphManager* graphs = Vfx::VfxGraphManager::GetVfxGraphManager())
    graphs->SetTimeOfDayAll(secondsOfDay);
}

void MapWeatherBinding::SetGraphTimeScale(std::int32_t speed) {
  if (Vfx::VfxGraphManager* graphs = Vfx::VfxGraphManager::GetVfxGraphManager())
    graphs->SetTimeScaleAll(speed);
}

void MapWeatherBinding::SendEvent(std::int32_t kind, const void* payload, std::size_t size) {
  if (size > kMostKey) return;
  host_.SendEvent(kind, payload, static_cast<std::uint32_t>(size));
}

void MapWeatherBinding::ApplyDrawEnvironments(bool reset) {
  if (map_ == nullptr) return;
  // The map's passes over the model and effect lists of every loaded layout:
  // without weather the instances take their own environments and drop their
  // light sets; with weather they look theirs up in the weather's outputs.
  if (reset) {
    map_->ResetDrawEnvironmentOnAllModels();
    map_->ResetDrawEnvironmentOnAllEffects();
  } else {
    map_->ApplyDrawEnvironmentOnAllModels(false);
    map_->ApplyDrawEnvironmentOnAllEffects(false);
  }
}

void MapWeatherBinding::ApplyMaterialColour(std::int32_t target, std::int32_t group, const char* groupName,
                                            const char* parameterName,
                                            const YORB::Ulka::Engine::Math::Vector& colour) {
  for (Layout::TalmereLayoutManager* layout : world_.Layouts()) {
    Layout::IMapLayoutContent* content = layout != nullptr ? layout->FindContent() : nullptr;
    Model::TalmereMaterialManager* materials = content != nullptr ? content->GetMaterialManager() : nullptr;
    if (materials == nullptr) continue;
    materials->ApplyColour(target, group, groupName, parameterName,
                           Model::MaterialColour{colour.x, colour.y, colour.z, colour.w});
    return;
  }
}

MapWeatherBinding* GetWeatherBinding() {
  MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  return map != nullptr ? dynamic_cast<MapWeatherBinding*>(map->GetManagers().weather) : nullptr;
}

Environment::WeatherManager* GetWeatherManager() {
  MapWeatherBinding* binding = GetWeatherBinding();
  return binding != nullptr ? &binding->GetManager() : nullptr;
}

Renderer::DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index) {
  Environment::WeatherManager* weather = GetWeatherManager();
  return weather != nullptr && name != nullptr ? weather->FindDrawEnvironment(name, index, nullptr) : nullptr;
}

}  // namespace Application::Scene::Actor::Map::Weather
