#pragma once

// The current map actor as the map model drawables see it: the distance
// culling's frame (camera, focus, radius bias, fade allowance, the world's
// culling distances and the current layout) and the map side of the host
// (load mode, the cut scenes' disable list, the distance-changed flag, the
// map layout each library layout belongs to: its kind and far distance
// choose the draw layer and the culling rules).
//
// The map actor is looked up on every call (MapLayoutActor::GetMapLayoutActor),
// so the view outlives map actors: without one it answers the defaults of a
// map without camera, focus or layouts.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Application/Scene/Actor/Map/Model/BgCullingTable.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "Application/Scene/Actor/Map/ModelScene/MapModelLitModels.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"

namespace Application::Scene::Actor::Map {
class MapLayoutActor;
}  // namespace Application::Scene::Actor::Map
namespace Application::Scene::Actor::Map::Layout {
class TalmereLayoutManager;
}  // namespace Application::Scene::Actor::Map::Layout
namespace Application::Scene::Actor::Map::LayoutSystem {
class LibraryLayoutContent;
}  // namespace Application::Scene::Actor::Map::LayoutSystem

namespace Application::Scene::Actor::Map::ModelScene {

// A map layout as the distance rules read it. Its far distance is the
// layout's own (its settings record's, or what the map actor set), 128
// without a layout.
class MapLayoutInfoView : public Model::IMapLayoutInfo {
 public:
  void Assign(const Layout::TalmereLayoutManager* layout);
  std::int32_t GetKind() const override;
  std::int32_t GetLoadState() const override;
  float GetFarDistance() const override;
  const char* GetName() const override { return name_.c_str(); }

 protected:
  virtual const Layout::TalmereLayoutManager* Target() const { return layout_; }

 private:
  const Layout::TalmereLayoutManager* layout_ = nullptr;
  std::string name_;
};

// The map layout of one library layout, found again on every question: the
// drawables keep the view while their layout may already be gone, and then
// it answers as no layout.
class LibraryLayoutInfoView final : public MapLayoutInfoView {
 public:
  using LibraryLayout = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager;
  explicit LibraryLayoutInfoView(const LibraryLayout* library) : library_(library) {}
  // The map layout holding `library` among the map world's layouts; null
  // when none does.
  static const Layout::TalmereLayoutManager* Find(const LibraryLayout* library);

 protected:
  const Layout::TalmereLayoutManager* Target() const override;

 private:
  const LibraryLayout* library_;
  // The layout last found and its content, trusted only while the map world
  // still holds that layout with that content over this library layout.
  mutable const Layout::TalmereLayoutManager* found_ = nullptr;
  mutable const LayoutSystem::LibraryLayoutContent* content_ = nullptr;
};

class MapLayoutModelView final : public Model::IBgCullingView, public IMapModelMapSide {
 public:
  // Null: the current map actor, looked up on every call.
  explicit MapLayoutModelView(const MapLayoutActor* fixed = nullptr);

  // IBgCullingView: the frame is taken again on every call and stays valid
  // until the next one.
  const Model::BgCullingFrame& GetCullingFrame() const override;
  // With the table on, actors made from then on are culled together by
  // RunCulling (once a frame, after the actors' late updates) instead of
  // each from its own late-update hook.
  void UseCullingTable() { tableOn_ = true; }
  Model::BgCullingTable* GetCullingTable() override { return tableOn_ ? &table_ : nullptr; }
  void RunCulling();

  // IMapModelMapSide
  Interfaces::MapLoadMode GetLoadMode() const override;
  bool IsModelDisabled(const char* layout, std::uint32_t type, const char* id) const override;
  bool IsDistanceChanged() const override;
  // The map layout (weather and sky included) whose library layout is
  // `manager`; null for a library layout of no map layout.
  Model::IMapLayoutInfo* FindLayout(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager) override;
  // The material manager of the map layout whose content set the library
  // layout up; null for a layout no map holds.
  Model::TalmereMaterialManager* FindMaterialManager(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager) override;
  // The map actor's weather manager lights the map models: each registered
  // drawable takes its local lights through the weather's choice.
  bool HasWeatherManager() const override { return lit_.HasWeatherManager(); }
  void RegisterLitModel(Model::LayDefaultModelObject* drawable) override { lit_.Register(drawable); }
  void UnregisterLitModel(Model::LayDefaultModelObject* drawable) override { lit_.Unregister(drawable); }
  void AssignLightSet(Model::LayDefaultModelObject* drawable) override { lit_.AssignLightSet(drawable); }
  const MapModelLitModels& GetLitModels() const { return lit_; }
  // Through the map actor to the world's debug line.
  void DumpResourceTree(Model::ResourceNode* node) override;

 private:
  const MapLayoutActor* Actor() const;
  Environment::WeatherManager* FindWeather() const;

  const MapLayoutActor* fixed_;
  bool tableOn_ = false;
  Model::BgCullingTable table_;
  mutable Model::BgCullingFrame frame_;
  mutable MapLayoutInfoView current_;
  std::unordered_map<const void*, std::unique_ptr<LibraryLayoutInfoView>> layouts_;
  MapModelLitModels lit_;
};

}  // namespace Application::Scene::Actor::Map::ModelScene
