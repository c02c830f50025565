#pragma once

// The current map actor as the map model drawables see it: the distance
// culling's frame (camera, focus, radius bias, fade allowance, the world's
// culling distances and the current layout) and the map side of the host
// (load mode, the cut scenes' disable list, the distance-changed flag).
//
// The map actor is looked up on every call (MapLayoutActor::GetMapLayoutActor),
// so the view outlives map actors: without one it answers the defaults of a
// map without camera, focus or layouts.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"

namespace Application::Scene::Actor::Map {

class MapLayoutActor;

namespace Layout {
class TalmereLayoutManager;
}

// A map layout as the distance rules read it.
class MapLayoutInfoView final : public IMapLayoutInfo {
 public:
  void Assign(const Layout::TalmereLayoutManager* layout);
  std::int32_t GetKind() const override;
  std::int32_t GetLoadState() const override;
  float GetFarDistance() const override;
  const char* GetName() const override { return name_.c_str(); }

 private:
  const Layout::TalmereLayoutManager* layout_ = nullptr;
  std::string name_;
};

class MapLayoutModelView final : public IBgCullingView, public IMapModelMapSide {
 public:
  // Null: the current map actor, looked up on every call.
  explicit MapLayoutModelView(const MapLayoutActor* fixed = nullptr) : fixed_(fixed) {}

  // IBgCullingView: the frame is taken again on every call and stays valid
  // until the next one.
  const BgCullingFrame& GetCullingFrame() const override;

  // IMapModelMapSide
  std::int32_t GetLoadMode() const override;
  bool IsModelDisabled(const char* layout, std::uint32_t type, const char* id) const override;
  bool IsDistanceChanged() const override;

 private:
  const MapLayoutActor* Actor() const;

  const MapLayoutActor* fixed_;
  mutable BgCullingFrame frame_;
  mutable MapLayoutInfoView current_;
};

}  // namespace Application::Scene::Actor::Map
