#pragma once

// The library layout's base objects and instances as the map's blocks stream
// them. A background model (BGChip, BGParts) asks for its package: the block
// package ("brt") its model is named after, in the layout's resource list;
// once the block has it built, the base object's model and sub-resources are
// taken from the package's tree and handed to the library object, and each
// instance builds its drawable. A sound emitter asks for its sound bank
// ("fcss") the same way, and a cube map for the package ("brt") named after
// it, which holds its textures. Other kinds ask for nothing and build at
// once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryPropertyView.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

class LibraryBaseObjectView final : public Layout::IMapBaseObject {
 public:
  using LibraryObject = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject;

  explicit LibraryBaseObjectView(LibraryObject& object);
  ~LibraryBaseObjectView() override;
  LibraryBaseObjectView(const LibraryBaseObjectView&) = delete;
  LibraryBaseObjectView& operator=(const LibraryBaseObjectView&) = delete;

  LibraryObject& GetObject() const { return object_; }
  // The package the model comes from (or the bank a sound emitter plays);
  // empty for a kind without one.
  const std::string& GetPackageName() const { return package_; }

  std::int32_t GetKind() const override { return static_cast<std::int32_t>(object_.GetType()); }
  // A sound emitter's sound type (10: an environment sound); 0 for other kinds.
  std::int32_t GetSoundType() const override;
  const char* GetName() const override;
  std::int32_t GetResourceCount() const override { return package_.empty() ? 0 : 1; }
  const char* GetResourceId(std::int32_t index) const override;
  std::uint32_t GetResourceType(std::int32_t index) const override;
  bool AreResourcesReady() const override;
  void ResolveResources(const Layout::IMapBindInfo& info, bool holdExtraReference) override;
  std::int32_t GetRefCount() const override { return object_.GetRefCount(); }
  void ReleaseResources() override;

 private:
  LibraryObject& object_;
  std::string package_;
  std::uint32_t packageType_ = Resource::kTypeReferenceTable;
};

class LibraryInstanceView final : public Layout::IMapInstance {
 public:
  using LibraryInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;
  using LibraryBlock = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock;

  LibraryInstanceView(LibraryInstance& instance, LibraryBaseObjectView* base);
  ~LibraryInstanceView() override;
  LibraryInstanceView(const LibraryInstanceView&) = delete;
  LibraryInstanceView& operator=(const LibraryInstanceView&) = delete;

  LibraryInstance& GetInstance() const { return instance_; }

  Layout::IMapBaseObject* GetBaseObject() const override { return base_; }
  const char* GetId() const override;
  bool BuildInstance(const Layout::MapVector& layoutPosition) override;
  // The library instance's own frame step (its property's global-time
  // update: light fades, time lines, effects), with the map's frame count.
  bool NeedsUpdate() const override { return instance_.NeedsUpdate(); }
  void Update(std::uint32_t frame) override { instance_.Update(frame); }
  // The background actors cull by distance themselves; effects are hidden
  // while the focus is out of their range.
  void UpdateVisibility() override;
  void Detach() override {}

  // The unit tree this instance is a member of: the tree instance's view and
  // the member's id in the tree (set by the content with the block's views).
  void SetUnitOwner(Layout::IMapInstance* owner, std::int32_t position) {
    unitOwner_ = owner;
    unitPosition_ = position;
  }
  void AddUnitMember(Layout::IMapInstance* member) { unitMembers_.push_back(member); }
  Layout::IMapInstance* GetUnitOwner() const override { return unitOwner_; }
  std::int32_t GetUnitPosition() const override { return unitPosition_; }
  void CollectUnitMembers(std::vector<Layout::IMapInstance*>& out) const override {
    out.insert(out.end(), unitMembers_.begin(), unitMembers_.end());
  }
  bool HasTypeObject() const override { return property_.HasTypeObject(); }
  Layout::IMapInstanceProperty* GetProperty() const override;
  void SetVisible(bool visible) override { instance_.SetVisible(visible); }
  // Background parts: the part placement of that name in the model drawable.
  bool SetPartVisible(const char* part, bool visible) override;
  // Through the property's draw-environment binding, when it has one.
  void ApplyDrawEnvironment(bool reset) override;
  void SetLightSet(Layout::MapLightSet* lightSet) override;
  // An effect's fade block, kept on its application base object, fitted to
  // the layouts.
  void AdaptEffectFade(const Layout::EffectFadeLayouts& layouts) override;

 private:
  LibraryInstance& instance_;
  mutable LibraryPropertyView property_{instance_};
  Layout::IMapInstance* unitOwner_ = nullptr;
  std::vector<Layout::IMapInstance*> unitMembers_;
  std::int32_t unitPosition_ = 0;
  LibraryBaseObjectView* base_;
  bool built_ = false;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
