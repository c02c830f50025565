#include "Application/Scene/Actor/Map/LayoutSystem/MapMaterialWorld.h"

#include <iterator>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"
#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace {

Model::TalmereMaterialManager* ManagerOf(Layout::TalmereLayoutManager* layout) {
  Layout::IMapLayoutContent* content = layout != nullptr ? layout->FindContent() : nullptr;
  return content != nullptr ? content->GetMaterialManager() : nullptr;
}

}  // namespace

std::uint32_t MapMaterialWorld::GetParameterNameCount() const {
  return static_cast<std::uint32_t>(world_.MaterialEntries().size());
}

const std::string& MapMaterialWorld::GetParameterName(std::uint32_t index) const {
  const auto& entries = world_.MaterialEntries();
  if (index >= entries.size()) return none_;
  return std::next(entries.begin(), static_cast<std::ptrdiff_t>(index))->first;
}

void MapMaterialWorld::RegisterMaterialClip(const char* parameterName, std::int32_t target) {
  if (parameterName == nullptr) return;
  // The world tells every layout's manager.
  world_.AddMaterialReference(world_.EnsureMaterialEntry(parameterName), target);
}

void MapMaterialWorld::UnregisterMaterialClip(const char* parameterName, std::int32_t target) {
  if (parameterName == nullptr || !world_.HasMaterialEntry(parameterName)) return;
  world_.ReleaseMaterialReference(parameterName, target);
}

std::uint32_t MapMaterialWorld::GetMaterialManagerCount() const {
  std::uint32_t count = 0;
  for (Layout::TalmereLayoutManager* layout : world_.Layouts()) count += ManagerOf(layout) != nullptr ? 1 : 0;
  return count;
}

Model::TalmereMaterialManager* MapMaterialWorld::GetMaterialManager(std::uint32_t index) {
  for (Layout::TalmereLayoutManager* layout : world_.Layouts()) {
    Model::TalmereMaterialManager* manager = ManagerOf(layout);
    if (manager == nullptr) continue;
    if (index == 0) return manager;
    --index;
  }
  return nullptr;
}

Model::TalmereMaterialManager* MapMaterialWorld::GetSkyMaterialManager() {
  for (Layout::TalmereLayoutManager* layout : world_.Layouts()) {
    if (layout->GetKind() == Resource::kKindSky) return ManagerOf(layout);
  }
  return nullptr;
}

float MapMaterialWorld::GetTimeOfDayFraction() const {
  const KindMapContext context = FindKindMapContext(nullptr);
  return context.weather != nullptr ? context.weather->GetTimeOfDayFraction() : 0.0f;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
