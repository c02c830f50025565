#include "Application/Scene/Actor/Map/ModelScene/MapLayoutModelView.h"

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace Application::Scene::Actor::Map {

namespace {

// Slots of the world's culling distances.
constexpr int kNear = 0;
constexpr int kFar = 1;
constexpr int kLowNear = 2;
constexpr int kLowFar = 3;

Vector Point(const Layout::MapVector& v) {
  return Vector{v.x, v.y, v.z, 1.0f};
}

}  // namespace

void MapLayoutInfoView::Assign(const Layout::TalmereLayoutManager* layout) {
  layout_ = layout;
  name_ = layout != nullptr ? layout->GetName() : std::string();
}

std::int32_t MapLayoutInfoView::GetKind() const {
  return layout_ != nullptr ? layout_->GetKind() : -1;
}

std::int32_t MapLayoutInfoView::GetLoadState() const {
  return layout_ != nullptr ? layout_->GetLoadState() : 0;
}

float MapLayoutInfoView::GetFarDistance() const {
  return MapLayoutActor::GetStreamingFarDistance(layout_);
}

const MapLayoutActor* MapLayoutModelView::Actor() const {
  return fixed_ != nullptr ? fixed_ : MapLayoutActor::GetMapLayoutActor();
}

const BgCullingFrame& MapLayoutModelView::GetCullingFrame() const {
  frame_ = BgCullingFrame{};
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

std::int32_t MapLayoutModelView::GetLoadMode() const {
  const MapLayoutActor* map = Actor();
  return map != nullptr ? map->GetLoadMode() : MapLayoutActor::kRegionMode;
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

bool MapLayoutModelView::IsDistanceChanged() const {
  const MapLayoutActor* map = Actor();
  return map != nullptr && map->IsDistanceChanged();
}

}  // namespace Application::Scene::Actor::Map
