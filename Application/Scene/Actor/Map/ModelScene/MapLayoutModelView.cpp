#include "Application/Scene/Actor/Map/ModelScene/MapLayoutModelView.h"

#include <algorithm>

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"

namespace Application::Scene::Actor::Map::ModelScene {

namespace {

// Slots of the world's culling distances.
constexpr int kNear = 0;
constexpr int kFar = 1;
constexpr int kLowNear = 2;
constexpr int kLowFar = 3;

Model::Vector Point(const Layout::MapVector& v) {
  return Model::Vector{v.x, v.y, v.z, 1.0f};
}

}  // namespace

void MapLayoutInfoView::Assign(const Layout::TalmereLayoutManager* layout) {
  layout_ = layout;
  name_ = layout != nullptr ? layout->GetName() : std::string();
}

std::int32_t MapLayoutInfoView::GetKind() const {
  const Layout::TalmereLayoutManager* layout = Target();
  return layout != nullptr ? layout->GetKind() : -1;
}

std::int32_t MapLayoutInfoView::GetLoadState() const {
  const Layout::TalmereLayoutManager* layout = Target();
  return layout != nullptr ? layout->GetLoadState() : 0;
}

float MapLayoutInfoView::GetFarDistance() const {
  const Layout::TalmereLayoutManager* layout = Target();
  return layout != nullptr ? layout->GetFarDistance() : MapLayoutActor::kDefaultFarDistance;
}

const Layout::TalmereLayoutManager* LibraryLayoutInfoView::Find(const LibraryLayout* library) {
  const Layout::TalmereLayoutWorld* world = LayoutSystem::GetApplicationMapWorld();
  if (world == nullptr || library == nullptr) return nullptr;
  for (const Layout::TalmereLayoutManager* layout : world->Layouts()) {
    const auto* content = layout != nullptr
                              ? dynamic_cast<const LayoutSystem::LibraryLayoutContent*>(&layout->Content())
                              : nullptr;
    if (content != nullptr && content->GetLayout() == library) return layout;
  }
  return nullptr;
}

MapLayoutModelView::MapLayoutModelView(const MapLayoutActor* fixed)
    : fixed_(fixed), lit_([this] { return FindWeather(); }, &ReadMapModelLightPlace) {}

Environment::WeatherManager* MapLayoutModelView::FindWeather() const {
  const MapLayoutActor* map = Actor();
  IMapWeather* weather = map != nullptr ? map->GetManagers().weather : nullptr;
  return weather != nullptr ? weather->FindWeatherManager() : nullptr;
}

void MapLayoutModelView::DumpResourceTree(Model::ResourceNode* node) {
  if (const MapLayoutActor* map = Actor()) map->DumpResourceTree(node);
}

const MapLayoutActor* MapLayoutModelView::Actor() const {
  return fixed_ != nullptr ? fixed_ : MapLayoutActor::GetMapLayoutActor();
}

const Model::BgCullingFrame& MapLayoutModelView::GetCullingFrame() const {
  frame_ = Model::BgCullingFrame{};
  current_.Assign(nullptr);
  const MapLayoutActor* map = Actor();
  if (map == nullptr) return frame_;
  frame_.hasCamera = map->HasView();
  if (frame_.hasCamera) frame_.camera = Point(map->GetCameraPosition());
  Layout::MapVector focus;
  frame_.hasFocus = map->GetFocusPosition(focus);
  if (frame_.hasFocus) frame_.focus = Point(focus);
  frame_.radiusBias = map->GetRadiusBias();
  frame_.allowance = map->GetFadeAllowance();
  float distances[4];
  map->GetCullDistances(distances);
  frame_.minDistance = distances[kNear];
  frame_.maxDistance = distances[kFar];
  frame_.lowMin = distances[kLowNear];
  frame_.lowMax = distances[kLowFar];
  if (const Layout::TalmereLayoutManager* layout = map->GetCurrentLayout()) {
    current_.Assign(layout);
    frame_.current = &current_;
  }
  return frame_;
}

void MapLayoutModelView::RunCulling() {
  if (tableOn_ && table_.Size() > 0) table_.Run(GetCullingFrame());
}

Interfaces::MapLoadMode MapLayoutModelView::GetLoadMode() const {
  const MapLayoutActor* map = Actor();
  return map != nullptr ? map->GetLoadMode() : Interfaces::MapLoadMode::kRegion;
}

bool MapLayoutModelView::IsModelDisabled(const char* layout, std::uint32_t type, const char* id) const {
  const MapLayoutActor* map = Actor();
  if (map == nullptr) return false;
  // The list is the map actor's; asking it changes nothing.
  auto* disabled = const_cast<MapLayoutActor*>(map)->GetDisableObjects();
  return disabled != nullptr &&
         !disabled->IsModelAllowed(layout != nullptr ? layout : "", static_cast<std::int32_t>(type),
                                   id != nullptr ? id : "");
}

const Layout::TalmereLayoutManager* LibraryLayoutInfoView::Target() const {
  const Layout::TalmereLayoutWorld* world = LayoutSystem::GetApplicationMapWorld();
  if (world == nullptr) return nullptr;
  if (found_ != nullptr) {
    const auto& layouts = world->Layouts();
    // Only a layout the world still holds is asked for its content.
    if (std::find(layouts.begin(), layouts.end(), found_) != layouts.end() &&
        &found_->Content() == content_ && content_->GetLayout() == library_)
      return found_;
  }
  found_ = Find(library_);
  content_ = found_ != nullptr ? dynamic_cast<const LayoutSystem::LibraryLayoutContent*>(&found_->Content())
                               : nullptr;
  return found_;
}

Model::IMapLayoutInfo* MapLayoutModelView::FindLayout(
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager) {
  const Layout::TalmereLayoutManager* layout = LibraryLayoutInfoView::Find(manager);
  if (layout == nullptr) return nullptr;
  std::unique_ptr<LibraryLayoutInfoView>& view = layouts_[manager];
  if (view == nullptr) view = std::make_unique<LibraryLayoutInfoView>(manager);
  view->Assign(layout);
  return view.get();
}

Model::TalmereMaterialManager* MapLayoutModelView::FindMaterialManager(
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager) {
  const Layout::TalmereLayoutManager* layout = LibraryLayoutInfoView::Find(manager);
  Layout::IMapLayoutContent* content = layout != nullptr ? layout->FindContent() : nullptr;
  return content != nullptr ? content->GetMaterialManager() : nullptr;
}

bool MapLayoutModelView::IsDistanceChanged() const {
  const MapLayoutActor* map = Actor();
  return map != nullptr && map->IsDistanceChanged();
}

}  // namespace Application::Scene::Actor::Map::ModelScene
