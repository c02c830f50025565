#pragma once

// A map layout's content set up by the layout library: the "byl" image after
// the layout file's resource list becomes an engine layout, whose base
// objects and instances are built through the global object factory (the
// application creators once the application layout is installed). One per
// map layout; the layout's Clear takes it down.
//
// Each block of the library layout's grid is one folder of the map layout
// (named as the library names it, at its grid coordinate, not divided): the
// map's blocks stream them. A folder's contents are the library block built
// anew, its instances and their base objects seen through LibraryBlockViews.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// The library layout of a map layout: what its base objects learn of the map
// layout they belong to (the owner of their base-object manager).
class MapLibraryLayout : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager {
 public:
  explicit MapLibraryLayout(std::uint32_t fileKey) : LayoutManager(nullptr), fileKey_(fileKey) {}
  std::uint32_t GetFileKey() const { return fileKey_; }
  // Map layouts are loaded from their files, never started from an existing
  // resource node.
  bool IsStartedFromResourceNode() const { return false; }
  // The installed layout world: the map world creates and destroys its
  // layouts itself, so the engine world is answered, not held (holding it
  // would make the world destroy the layout a second time).
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld* GetWorld() const override;

 private:
  std::uint32_t fileKey_;
};

// What the drawing side learns of the library blocks: a block's instances are
// all built (its share groups can be set up: the map block's last load step
// asks for it), a block goes.
struct LibraryBlockHooks {
  std::function<void(const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock*)> built;
  std::function<void(const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock*)> gone;
};

class LibraryLayoutContent : public Layout::IMapLayoutContent {
 public:
  explicit LibraryLayoutContent(std::uint32_t fileKey = 0, LibraryBlockHooks hooks = {})
      : fileKey_(fileKey), hooks_(std::move(hooks)) {}
  ~LibraryLayoutContent() override;
  LibraryLayoutContent(const LibraryLayoutContent&) = delete;
  LibraryLayoutContent& operator=(const LibraryLayoutContent&) = delete;

  // False for an image the library refuses (nothing is kept then). The image
  // must stay in place until Clear.
  bool Setup(const std::uint8_t* image, std::uint32_t size, Layout::LayoutSetup& out) override;
  // The library block of the folder, built anew: its instances and the base
  // objects they use.
  void BlockContents(const Layout::DivideFolder& folder, std::vector<Layout::IMapBaseObject*>& baseObjects,
                     std::vector<Layout::IMapInstance*>& instances) override;
  void Clear() override;
  // The library layout's post-update: pending instance and unit visibility.
  void ApplyPendingVisibility() override;
  // Tells the drawing side (`LibraryBlockHooks::built`) that the folder's
  // library block is built.
  void SetUpShareGroups(const Layout::DivideFolder& folder) override;
  // The library block's `PropagateOwner` with the library layout.
  void PropagateOwner(const Layout::DivideFolder& folder) override;
  // The material world the layout's material manager belongs to (null: no
  // manager); set before the layout is set up.
  void SetMaterialWorld(Model::IMaterialWorld* world) { materialWorld_ = world; }
  // Made at the first call once the layout is set up (with its map layout's
  // kind) and kept for the content's life: the drawables that registered
  // with it unregister when their blocks go, which may be after a Clear.
  Model::TalmereMaterialManager* GetMaterialManager() override;
  void UpdateMaterialClips() override;
  void OnMaterialNameReferenced(const std::string& name) override {
    if (Model::TalmereMaterialManager* materials = GetMaterialManager())
      materials->OnParameterNameAdded(name);
  }
  void OnMaterialNameReleased(const std::string& name) override {
    if (Model::TalmereMaterialManager* materials = GetMaterialManager())
      materials->OnParameterNameRemoved(name);
  }

  // The engine layout while set up; null otherwise.
  MapLibraryLayout* GetLayout() const { return layout_; }

 private:
  using Coordinate = YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutBlockCoordinate;
  using LibraryBlock = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock;

  // A library layout set up from the node, else from the bare image; null
  // when the library refuses it.
  MapLibraryLayout* SetUpLayout(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node,
                                const std::uint8_t* image, std::uint32_t size) const;
  LibraryBaseObjectView* ViewOf(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* object);
  void ForgetBlock(const Coordinate& coordinate);
  void AddUnitMemberViews(LibraryInstanceView& owner,
                          std::vector<std::unique_ptr<LibraryInstanceView>>& views);

  std::uint32_t fileKey_;
  LibraryBlockHooks hooks_;
  Model::IMaterialWorld* materialWorld_ = nullptr;
  // Kept until the content goes, after Clear took the library layout down.
  std::unique_ptr<Model::TalmereMaterialManager> materials_;
  MapLibraryLayout* layout_ = nullptr;
  // The layout's resource node, whose image the library layout reads.
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node_;
  // Folder name to grid coordinate.
  std::map<std::string, Coordinate> coordinates_;
  std::map<const void*, std::unique_ptr<LibraryBaseObjectView>> baseViews_;
  // The instance views of each built block, by folder name.
  std::map<std::string, std::vector<std::unique_ptr<LibraryInstanceView>>> instanceViews_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
