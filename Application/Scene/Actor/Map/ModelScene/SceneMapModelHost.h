#pragma once

// The scene around the map model drawables: background actors come from the
// actor container (kinds 20 and 21, registered by RegisterBgActorCreators),
// their models are the actors' model objects built from the model node and
// filed in the draw layer the drawable chose (DrawManager::FindLayer), and
// each layout library instance is seen through a LayoutModelInstance with
// its layout, its block's share groups and its BG property's binding.
//
// What only the map knows (load mode, disable list, layouts, weather,
// material managers, the debug dump) comes through IMapModelMapSide, whose
// defaults stand for a map without those parts.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "Application/Scene/Actor/Map/Model/LayoutModelInstance.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/Model/MapModelShareGroups.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
}
namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutManager;
class ILayoutBlock;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
namespace YORB::Ulka::Engine::Lay::Parvel::Display {
class ILayoutDisplayManager;
}

namespace Application::Scene::Actor {
class TalmereActorContainer;
}

namespace Application::Scene::Actor::Map::ModelScene {

class IMapModelMapSide {
 public:
  virtual ~IMapModelMapSide() = default;
  virtual Interfaces::MapLoadMode GetLoadMode() const { return Interfaces::MapLoadMode::kRegion; }
  virtual bool IsModelDisabled(const char* /*layout*/, std::uint32_t /*type*/, const char* /*id*/) const {
    return false;
  }
  virtual bool IsDistanceChanged() const { return false; }
  // Null: the instance's layout is unknown to the map (range 128, layer by category alone).
  virtual Model::IMapLayoutInfo* FindLayout(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*) {
    return nullptr;
  }
  virtual Model::TalmereMaterialManager* FindMaterialManager(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*) {
    return nullptr;
  }
  virtual bool HasWeatherManager() const { return false; }
  virtual void RegisterLitModel(Model::LayDefaultModelObject*) {}
  virtual void UnregisterLitModel(Model::LayDefaultModelObject*) {}
  virtual void AssignLightSet(Model::LayDefaultModelObject*) {}
  virtual void AddToStaticTree(Model::IMapModel*) {}
  virtual void RemoveFromStaticTree(Model::IMapModel*) {}
  virtual void DumpResourceTree(Model::ResourceNode*) {}
};

struct MapModelSceneSetup {
  TalmereActorContainer* container = nullptr;
  // The renderer's draw manager whose layers the models are filed in.
  YORB::Ulka::Engine::Dw::Renderer::DrawManager* drawManager = nullptr;
  Model::IBgCullingView* culling = nullptr;
  // Optional: null stands for the defaults of IMapModelMapSide.
  IMapModelMapSide* map = nullptr;
  // Optional: draw environments of the layouts' tables and the weather.
  Model::IBgKindEnvironment* environment = nullptr;
};

class SceneMapModelHost final : public Model::IMapModelHost {
 public:
  using LibraryInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;
  using LibraryBlock = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock;

  // Container, draw manager and culling view are required.
  explicit SceneMapModelHost(const MapModelSceneSetup& setup);
  ~SceneMapModelHost() override;
  SceneMapModelHost(const SceneMapModelHost&) = delete;
  SceneMapModelHost& operator=(const SceneMapModelHost&) = delete;

  // The block's instances are built: give every share group its slots.
  void SetUpShareGroups(const LibraryBlock* block);
  // The block goes: its groups and the views of its instances are forgotten
  // (their drawables are released with the block).
  void ForgetBlock(const LibraryBlock* block);
  Model::MapModelShareGroups* FindShareGroups(const LibraryBlock* block);

  // IMapModelHost
  Model::IMapModelInstance* ViewInstance(LibraryInstance* instance) override;
  Model::DrawEnv* DrawEnvOfEntry(const std::uint8_t* entry) override;
  Interfaces::MapLoadMode GetLoadMode() const override { return Map().GetLoadMode(); }
  bool IsModelDisabled(const char* layoutName, std::uint32_t type, const char* id) const override {
    return Map().IsModelDisabled(layoutName, type, id);
  }
  Model::BgModelActor* CreateActor(std::int32_t kind, const char* name) override;
  void ReleaseActor(Model::BgModelActor* actor) override;
  std::int32_t FindLayer(const char* name) const override;
  std::unique_ptr<Model::IMapModel> CreateModel(Model::BgModelActor& actor, Model::ResourceNode* node,
                                                std::int32_t layer, bool distanceChanged) override;
  bool IsDistanceChanged() const override { return Map().IsDistanceChanged(); }
  void DumpResourceTree(Model::ResourceNode* node) override { Map().DumpResourceTree(node); }
  void AddToStaticTree(Model::IMapModel* model) override { Map().AddToStaticTree(model); }
  void RemoveFromStaticTree(Model::IMapModel* model) override { Map().RemoveFromStaticTree(model); }
  bool HasWeatherManager() const override { return Map().HasWeatherManager(); }
  void RegisterLitModel(Model::LayDefaultModelObject* drawable) override { Map().RegisterLitModel(drawable); }
  void UnregisterLitModel(Model::LayDefaultModelObject* drawable) override {
    Map().UnregisterLitModel(drawable);
  }
  void AssignLightSet(Model::LayDefaultModelObject* drawable) override { Map().AssignLightSet(drawable); }

 private:
  IMapModelMapSide& Map() const { return *map_; }

  MapModelSceneSetup setup_;
  IMapModelMapSide defaults_;
  IMapModelMapSide* map_;
  std::unordered_map<const LibraryInstance*, std::unique_ptr<Model::LayoutModelInstance>> views_;
  std::map<const LibraryBlock*, Model::MapModelShareGroups> groups_;
};

// What the scene thread installs: the host of the map drawables. The
// drawable factory it registers belongs to the display manager (which
// deletes it when it is replaced or cleared) and makes its drawables with
// this host, so this object must outlive the layouts' drawables and the
// display manager's use of the factory.
class MapModelDrawables {
 public:
  explicit MapModelDrawables(const MapModelSceneSetup& setup) : host_(setup) {}
  SceneMapModelHost& GetHost() { return host_; }

 private:
  SceneMapModelHost host_;
};

// Registers the background actors (kinds 20 and 21) with the container's
// factory and a LayDefaultModelObjectFactory ("Ulka.Engine.Lay.Factory.etc")
// with the display manager, so that every drawable the layout system asks
// for is a map model drawable. Null when the setup lacks container, draw
// manager or culling view, or no factory could be made or filed.
std::unique_ptr<MapModelDrawables> InstallMapModelDrawables(
    YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDisplayManager& display,
    const MapModelSceneSetup& setup);

}  // namespace Application::Scene::Actor::Map::ModelScene
