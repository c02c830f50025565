#pragma once

// A layout's shared definition of one kind, as far as the layout core and
// the cut clips use it: its kind, its name (from its image record), the
// instance objects that place it and the resources it binds (a 16-byte key
// per slot). The kinds' own classes replace it; each kind derives from it or
// implements ILayoutBaseObject itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutInstanceObject;

class LayoutBaseObject : public LayoutMemoryObject, public ILayoutBaseObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.BaseObj";
  using ResourceKey = std::array<std::uint8_t, kResourceKeySize>;

  // Reference count 1 (the creation reference).
  explicit LayoutBaseObject(std::int32_t type);
  ~LayoutBaseObject() override;
  LayoutBaseObject(const LayoutBaseObject&) = delete;
  LayoutBaseObject& operator=(const LayoutBaseObject&) = delete;

  std::int32_t GetType() const override { return type_; }
  const char* GetName() const override { return name_.c_str(); }
  std::int32_t GetNameCode(std::int32_t* out) const override;
  std::int32_t GetNameCode() const { return nameCode_; }
  void SetName(const char* name);
  void SetResourceBin(LayoutRecord record) override { record_ = record; }
  LayoutRecord GetResourceBin() const override { return record_; }
  // Takes its name from its record (text at +8) in the manager's image.
  bool Setup(const LayoutBaseObjectSetupParams& params) override;
  void OnBlockLoaded(ILayoutBlock* block, ILayoutManager* manager) override;
  void OnLayoutSetup(ILayoutManager* manager) override;
  bool BindResources(ILayoutResourceBindInfo* info, bool flag) override;
  bool UnbindResources(std::vector<ResourceNode*>& out) override;
  ResourceNode* FindResource(std::uint32_t typeCode, const char* name) const override;
  std::int32_t GetRefCount() const override { return references_; }
  void AddRef() override { ++references_; }
  void Release() override;

  // What the hooks saw (for the layout's own checks and tests).
  std::int32_t GetLayoutSetupCount() const { return layoutSetups_; }
  std::int32_t GetBlockLoadedCount() const { return blocksLoaded_; }

  // The instance objects that place this object, in creation order.
  std::int32_t GetInstanceCount() const { return static_cast<std::int32_t>(instances_.size()); }
  LayoutInstanceObject* GetInstance(std::int32_t index) const;
  void AddInstance(LayoutInstanceObject* instance);
  void RemoveInstance(LayoutInstanceObject* instance);

  // Resource slots, one per resource the definition names; a slot is empty
  // until its resource is bound.
  std::int32_t AddResourceSlot(const ResourceKey& key);
  std::int32_t GetResourceSlotCount() const { return static_cast<std::int32_t>(slots_.size()); }
  bool SetResource(std::int32_t index, ResourceNode* node);
  ResourceNode* GetResource(std::int32_t index) const;
  ResourceNode* FindResource(const std::uint8_t* key) const;
  bool AreResourcesReady() const;

  static ResourceKey MakeKey(const char* text);

 private:
  struct Slot {
    ResourceKey key{};
    Dw::SceneGraph::Held<ResourceNode> node;
  };
  std::int32_t type_;
  std::int32_t references_ = 1;
  std::string name_;
  std::int32_t nameCode_ = 0;
  LayoutRecord record_ = nullptr;
  std::int32_t layoutSetups_ = 0;
  std::int32_t blocksLoaded_ = 0;
  std::vector<LayoutInstanceObject*> instances_;
  std::vector<Slot> slots_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutBaseObject;
}
