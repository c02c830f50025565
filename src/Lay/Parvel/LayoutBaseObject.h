#pragma once

// A layout's shared definition of one kind: what every instance object that
// places it has in common (its name, its kind and the resources it binds).
// Owned by its layout manager; instance objects register themselves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutInstanceObject;

class LayoutBaseObject : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.BaseObj";
  using ResourceKey = std::array<std::uint8_t, kResourceKeySize>;
  using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

  LayoutBaseObject(std::int32_t type, const char* name);
  ~LayoutBaseObject() override;
  LayoutBaseObject(const LayoutBaseObject&) = delete;
  LayoutBaseObject& operator=(const LayoutBaseObject&) = delete;

  std::int32_t GetType() const { return type_; }
  const char* GetName() const { return name_.c_str(); }
  std::int32_t GetNameCode() const { return nameCode_; }

  // The instance objects that place this object, in creation order.
  std::int32_t GetInstanceCount() const { return static_cast<std::int32_t>(instances_.size()); }
  // Null outside the instances.
  LayoutInstanceObject* GetInstance(std::int32_t index) const;
  void AddInstance(LayoutInstanceObject* instance);
  void RemoveInstance(LayoutInstanceObject* instance);

  // Resource slots, one per resource the definition names (a 16-byte key
  // each); a slot is empty until its resource is bound.
  std::int32_t AddResourceSlot(const ResourceKey& key);
  std::int32_t GetResourceSlotCount() const { return static_cast<std::int32_t>(slots_.size()); }
  // Binds (or, with null, empties) slot index; false outside the slots.
  bool SetResource(std::int32_t index, ResourceNode* node);
  ResourceNode* GetResource(std::int32_t index) const;
  // The bound node of the first slot with that key; null when none.
  ResourceNode* FindResource(const std::uint8_t* key) const;
  // Every slot holds a node (true without slots).
  bool AreResourcesReady() const;

  static ResourceKey MakeKey(const char* text);

 private:
  struct Slot {
    ResourceKey key{};
    Dw::SceneGraph::Held<ResourceNode> node;
  };
  std::int32_t type_;
  std::string name_;
  std::int32_t nameCode_;
  std::vector<LayoutInstanceObject*> instances_;
  std::vector<Slot> slots_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
