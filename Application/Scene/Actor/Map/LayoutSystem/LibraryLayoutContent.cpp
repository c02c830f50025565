#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"

#include <cstdio>

#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "yorb/Misc/InPlace.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

EngineLayout::ILayoutWorld* MapLibraryLayout::GetWorld() const {
  return YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutWorld();
}

LibraryLayoutContent::~LibraryLayoutContent() {
  Clear();
}

Model::TalmereMaterialManager* LibraryLayoutContent::GetMaterialManager() {
  if (materials_ == nullptr && materialWorld_ != nullptr && layout_ != nullptr)
    materials_ = std::make_unique<Model::TalmereMaterialManager>(*materialWorld_,
                                                                 FindKindMapContext(layout_).layoutKind);
  return materials_.get();
}

void LibraryLayoutContent::UpdateMaterialClips() {
  if (Model::TalmereMaterialManager* materials = GetMaterialManager()) materials->UpdateMaterialClips();
}

bool LibraryLayoutContent::Setup(const std::uint8_t* image, std::uint32_t size, Layout::LayoutSetup& out) {
  Clear();
  if (image == nullptr || size == 0) return false;
  // The bytes after the resource list are the layout's resource container
  // (its node holds the image the layout reads, kept while it is set up), or
  // a bare image.
  namespace LayResource = YORB::Ulka::Engine::Lay::Parvel::Resource;
  LayResource::LayoutResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  factory.Create(&made, LayResource::GetLayoutTypeCode(), "layout", image, size, nullptr);
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node(
      made);
  MapLibraryLayout* layout = node.Get() != nullptr ? SetUpLayout(node.Get(), nullptr, 0) : nullptr;
  if (layout == nullptr) {
    node.Reset();
    layout = SetUpLayout(nullptr, image, size);
  }
  if (layout == nullptr) return false;
  node_ = std::move(node);
  layout_ = layout;
  out.divided = false;
  // The layout's draw distance is its settings record's far distance; a
  // record that gives none (0) keeps the initial distance.
  const float far = layout_->GetLaySettingsValue();
  if (layout_->GetLaySettings() != nullptr && far > 0.0f) {
    out.hasSettings = true;
    out.farDistance = far;
  }
  // Loaded whole: every block at once (the maps are small).
  out.engineBlockCount = 0;
  std::vector<Coordinate> coordinates;
  layout_->GetBlockRebuildCoordinates(coordinates);
  for (const Coordinate& coordinate : coordinates) {
    Layout::DivideFolder folder;
    const char* name = layout_->GetBlockName(coordinate);
    if (name != nullptr && *name != '\0') {
      folder.name = name;
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "block_%d_%d_%d", coordinate.x, coordinate.y, coordinate.z);
      folder.name = text;
    }
    if (coordinates_.count(folder.name) != 0) continue;
    folder.x = coordinate.x;
    folder.y = coordinate.y;
    folder.z = coordinate.z;
    EngineLayout::LayoutBox box;
    layout_->GetBlockBounds(coordinate, box);
    folder.boxMin = {box.minimum.x, box.minimum.y, box.minimum.z};
    folder.boxMax = {box.maximum.x, box.maximum.y, box.maximum.z};
    coordinates_[folder.name] = coordinate;
    out.folders.push_back(std::move(folder));
  }
  return true;
}

MapLibraryLayout* LibraryLayoutContent::SetUpLayout(
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node, const std::uint8_t* image,
    std::uint32_t size) const {
  // Not in the engine world's list: the map's world owns its layouts.
  auto* layout = new (EngineLayout::LayoutManager::kCategory) MapLibraryLayout(fileKey_);
  if (layout == nullptr) return nullptr;
  const bool made = node != nullptr ? layout->SetupFromResource(node, nullptr)
                                    : layout->Setup(Yorb::Misc::InPlace(image, size), nullptr);
  if (made) return layout;
  layout->Finalize();
  delete layout;
  return nullptr;
}

LibraryBaseObjectView* LibraryLayoutContent::ViewOf(EngineLayout::ILayoutBaseObject* object) {
  if (object == nullptr) return nullptr;
  std::unique_ptr<LibraryBaseObjectView>& view = baseViews_[object];
  if (view == nullptr) view = std::make_unique<LibraryBaseObjectView>(*object);
  return view.get();
}

void LibraryLayoutContent::ForgetBlock(const Coordinate& coordinate) {
  if (layout_ == nullptr) return;
  LibraryBlock* block = layout_->GetBlockAt(coordinate);
  if (block == nullptr) return;
  // The block (with its instances and their drawables) goes first; the
  // drawing side then forgets what it kept under its address.
  (void)layout_->DestroyBlock(block);
  if (hooks_.gone) hooks_.gone(block);
}

void LibraryLayoutContent::BlockContents(const Layout::DivideFolder& folder,
                                         std::vector<Layout::IMapBaseObject*>& baseObjects,
                                         std::vector<Layout::IMapInstance*>& instances) {
  const auto found = coordinates_.find(folder.name);
  if (layout_ == nullptr || found == coordinates_.end()) return;
  const Coordinate coordinate = found->second;
  // A block asked for again is built anew: its old instances (and the views
  // of them) go first.
  ForgetBlock(coordinate);
  std::vector<std::unique_ptr<LibraryInstanceView>>& views = instanceViews_[folder.name];
  views.clear();
  if (!layout_->RebuildBlock(coordinate)) return;
  LibraryBlock* block = layout_->GetBlockAt(coordinate);
  if (block == nullptr) return;
  YORB::Ulka::Engine::Lay::Parvel::Common::TDynamicPointerArray<EngineLayout::ILayoutInstanceObject> objects;
  const std::uint32_t count = block->CollectInstanceObjects(objects);
  for (std::uint32_t i = 0; i < count; ++i) {
    EngineLayout::ILayoutInstanceObject* instance = objects.GetAt(i);
    if (instance == nullptr) continue;
    LibraryBaseObjectView* base = ViewOf(instance->GetBaseObject());
    if (base != nullptr) baseObjects.push_back(base);
    views.push_back(std::make_unique<LibraryInstanceView>(*instance, base));
    instances.push_back(views.back().get());
  }
  const std::size_t placed = views.size();
  for (std::size_t i = 0; i < placed; ++i) AddUnitMemberViews(*views[i], views);
}

void LibraryLayoutContent::AddUnitMemberViews(LibraryInstanceView& owner,
                                              std::vector<std::unique_ptr<LibraryInstanceView>>& views) {
  // The members of every unit of the tree, parent units first; each knows
  // the tree's instance as its owner and its member id as its position. The
  // tree's own build makes them, so they are not handed to the block.
  std::vector<EngineLayout::ILayoutUnitInfo*> units;
  if (EngineLayout::ILayoutUnitInfo* root = owner.GetInstance().GetUnitInfo()) units.push_back(root);
  for (std::size_t u = 0; u < units.size(); ++u) {
    EngineLayout::ILayoutUnitInfo* unit = units[u];
    for (std::uint32_t i = 0; i < unit->GetInstanceObjectCount(); ++i) {
      EngineLayout::ILayoutInstanceObject* member = unit->GetInstanceObject(i);
      if (member == nullptr || member == &owner.GetInstance()) continue;
      views.push_back(std::make_unique<LibraryInstanceView>(*member, ViewOf(member->GetBaseObject())));
      const EngineLayout::ILayoutUnitInfo* root = member->GetUnitRoot();
      const std::uint32_t id = root != nullptr ? root->GetMemberIdOf(member) : 0;
      views.back()->SetUnitOwner(&owner, static_cast<std::int32_t>(id));
      owner.AddUnitMember(views.back().get());
    }
    for (std::uint32_t c = 0; c < unit->GetChildUnitInfoCount(); ++c) {
      if (EngineLayout::ILayoutUnitInfo* child = unit->GetChildUnitInfo(c)) units.push_back(child);
    }
  }
}

void LibraryLayoutContent::SetUpShareGroups(const Layout::DivideFolder& folder) {
  const auto found = coordinates_.find(folder.name);
  if (layout_ == nullptr || found == coordinates_.end() || !hooks_.built) return;
  if (const LibraryBlock* block = layout_->GetBlockAt(found->second)) hooks_.built(block);
}

void LibraryLayoutContent::PropagateOwner(const Layout::DivideFolder& folder) {
  const auto found = coordinates_.find(folder.name);
  if (layout_ == nullptr || found == coordinates_.end()) return;
  if (LibraryBlock* block = layout_->GetBlockAt(found->second)) block->PropagateOwner(layout_);
}

void LibraryLayoutContent::ApplyPendingVisibility() {
  if (layout_ != nullptr) layout_->PostUpdate();
}

void LibraryLayoutContent::Clear() {
  if (layout_ == nullptr) return;
  for (const auto& entry : coordinates_) ForgetBlock(entry.second);
  instanceViews_.clear();
  baseViews_.clear();
  coordinates_.clear();
  layout_->Finalize();
  delete layout_;
  layout_ = nullptr;
  node_.Reset();
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
