#pragma once

// The part every base object shares, whatever its kind: the record it was
// made from, its manager, listeners, property map, resource slots and
// reference count. A kind derives LayoutBaseObjectCore<IKindBaseObject> and
// overrides the hooks it needs; the core answers the rest with the defaults
// every kind shares. Code outside the kinds reaches the shared part as
// LayoutBaseObject (a cross-cast from ILayoutBaseObject).

#include <array>
#include <cstdint>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Library/PointerMapBase.h"
#include "src/Lay/Library/PropertyMap.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

inline constexpr const char* kBaseObjectCategory = "Ulka.Engine.Lay.Layout.BaseObj";

// The last Release of an object hands it here: to the object factory, which
// routes it to the creator of its type (deleted directly without a factory).
void DestroyReleasedBaseObject(ILayoutBaseObject* object, LayoutMemoryObject* memory);

// The kind-independent state of a base object: its listeners (the instance
// objects that place it among them) and its resource slots, one per resource
// its definition names, each keyed by the resource's 16-byte name and empty
// until the resource is bound.
class LayoutBaseObject {
 public:
  static constexpr std::size_t kResourceKeySize = 16;
  using ResourceKey = std::array<std::uint8_t, kResourceKeySize>;

  LayoutBaseObject() = default;
  virtual ~LayoutBaseObject();
  LayoutBaseObject(const LayoutBaseObject&) = delete;
  LayoutBaseObject& operator=(const LayoutBaseObject&) = delete;

  // The first 16 bytes of a name, zero-padded.
  static ResourceKey MakeKey(const char* text);

  // The instance objects placing this object (its listeners that are instances), in listening order.
  std::uint32_t GetInstanceCount() const;
  ILayoutInstanceObject* GetInstance(std::uint32_t index) const;

  // Answers the slot's index (-1 without memory); `typeCode` 0 matches any type.
  std::int32_t AddResourceSlot(const ResourceKey& key, std::uint32_t typeCode = 0);
  std::uint32_t GetResourceSlotCount() const { return slots_.GetCount(); }
  // Holds a reference on the node (null empties the slot); false outside the slots.
  bool SetResource(std::int32_t index, ResourceNode* node);
  ResourceNode* GetResource(std::int32_t index) const;
  // The node of the slot with this 16-byte key; null when none is bound.
  ResourceNode* FindResourceByKey(const std::uint8_t* key) const;
  bool AreSlotsBound() const;

 protected:
  struct Slot : LayoutMemoryObject {
    static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.BaseObj";
    ResourceKey key{};
    char text[kResourceKeySize + 1] = {};
    std::uint32_t typeCode = 0;
    Dw::SceneGraph::Held<ResourceNode> node;
  };
  const Slot* GetSlot(std::uint32_t index) const { return slots_.GetAt(index); }
  ResourceNode* FindSlotResource(std::uint32_t typeCode, const char* name16) const;
  // Appends the bound nodes (the bindings stay).
  void AppendBoundResources(Common::TDynamicPointerArray<ResourceNode>& out) const;

  // The listener array changes only through these: removal takes the first
  // occurrence and moves the last listener into the hole. Past
  // kIndexedListeners listeners each one's position is kept in a map, so a
  // definition placed by thousands of instances lets each go without a search.
  static constexpr std::uint32_t kIndexedListeners = 32;
  bool AppendListener(ILayoutBaseObjectListener* listener);
  bool RemoveListenerEntry(ILayoutBaseObjectListener* listener);
  void ClearListenerEntries();

  Common::TDynamicPointerArray<ILayoutBaseObjectListener> listeners_;

 private:
  // A listener found more than once has no single position: it is searched for.
  static constexpr Common::PointerMapBase::Value kRepeatedListener = ~Common::PointerMapBase::Value{0};
  void IndexListener(ILayoutBaseObjectListener* listener, std::uint32_t position);
  bool BuildListenerIndex();
  void ClearListenerIndex();

  Common::TDynamicPointerArray<Slot> slots_;
  Common::PointerMapBase* listenerIndex_ = nullptr;  // listener -> position, or kRepeatedListener
};

template <class KindInterface>
class LayoutBaseObjectCore : public LayoutMemoryObject, public KindInterface, public LayoutBaseObject {
 public:
  static constexpr std::uint32_t kPropertyKeyLimit = 128;

  LayoutBaseObjectCore() : owner_(this) {}
  ~LayoutBaseObjectCore() override {
    ClearListenerEntries();
    properties_.Clear();
  }
  LayoutBaseObjectCore(const LayoutBaseObjectCore&) = delete;
  LayoutBaseObjectCore& operator=(const LayoutBaseObjectCore&) = delete;

  const char* GetObjectId() const override {
    const char* text = ResolveText(image_, record_, kRecordIdText);
    return text != nullptr ? text : "";
  }
  std::uint32_t GetIdCode() const override {
    std::uint32_t code = 0;
    return ReadField(image_, record_, kRecordIdCode, code) ? code : 0;
  }
  const ILayoutBaseObjectManager* GetBaseObjectManager() const override { return manager_; }
  ILayoutBaseObjectManager* GetBaseObjectManager() override { return manager_; }
  void SetBaseObjectManager(ILayoutBaseObjectManager* manager) override { manager_ = manager; }
  bool SetResourceBin(Record record, const ImageView& image) override {
    record_ = record;
    image_ = image;
    return true;
  }
  Record GetResourceBin() const override { return record_; }
  void BindResources(const LayoutBindContext&) override {}
  bool BuildInstance(ILayoutInstanceObject*, const Math::Matrix*) override { return true; }
  void AddListener(ILayoutBaseObjectListener* listener) override { AppendListener(listener); }
  void RemoveListener(ILayoutBaseObjectListener* listener) override { RemoveListenerEntry(listener); }
  void ClearListeners() override { ClearListenerEntries(); }
  std::uint32_t GetListenerCount() const override { return listeners_.GetCount(); }
  const ILayoutBaseObjectListener* GetListener(std::uint32_t index) const override {
    return listeners_.GetAt(index);
  }
  ILayoutBaseObjectListener* GetListener(std::uint32_t index) override { return listeners_.GetAt(index); }
  void CollectRelatedInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) override {
    for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i) {
      ILayoutBaseObjectListener* listener = listeners_[i];
      if (listener != nullptr && listener->IsInstanceObject()) out.Append(listener->GetInstanceObject());
    }
  }
  void OnInstanceBound(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override {
    if (instance != nullptr && instance->GetInitTypeSpecOnResBound())
      this->BuildInstance(instance, parentTransform);
  }
  void OnInstanceReleased(ILayoutInstanceObject*) override {}
  void SpareInstanceHook1(ILayoutInstanceObject*, std::uint32_t) override {}
  void SpareInstanceHook2(ILayoutInstanceObject*) override {}
  bool ResolveResources(ILayoutResourceBindInfo*, bool) override { return true; }
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override {
    AppendBoundResources(nodes);
    return true;
  }
  std::uint32_t GetResourceCount() const override { return GetResourceSlotCount(); }
  const char* GetResourceId(std::uint32_t index) const override {
    const Slot* slot = GetSlot(index);
    return slot != nullptr ? slot->text : nullptr;
  }
  std::uint32_t GetResourceType(std::uint32_t index) const override {
    const Slot* slot = GetSlot(index);
    return slot != nullptr ? slot->typeCode : 0;
  }
  bool AreResourcesReady() const override { return AreSlotsBound(); }
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override {
    return FindSlotResource(typeCode, name16);
  }
  bool IsValidPropertyKey(std::uint32_t key) const override { return key < kPropertyKeyLimit; }
  void SetProperty(std::uint32_t key, std::uint32_t value) override { properties_.Set(key, value); }
  void RemoveProperty(std::uint32_t key) override { properties_.Remove(key); }
  void ClearProperties() override { properties_.Clear(); }
  const std::uint32_t* FindProperty(std::uint32_t key) const override { return properties_.Find(key); }
  std::uint32_t* FindProperty(std::uint32_t key) override { return properties_.Find(key); }
  void AddRef() override { ++refs_; }
  void Release() override {
    if (--refs_ == 0) DestroyReleasedBaseObject(owner_, this);
  }
  std::int32_t GetRefCount() const override { return refs_; }
  void DumpDebugInfo(Common::DebugLines& lines) override {
    if (owner_ == nullptr) return;
    Common::TDynamicPointerArray<ILayoutInstanceObject> related;
    owner_->CollectRelatedInstanceObjects(related);
    Common::AppendLine(lines, "BaseObjAddr: %s", Common::PointerText(owner_).c_str());
    Common::AppendLine(lines, "RefCount: %d", owner_->GetRefCount());
    Common::AppendLine(lines, "ObjectID: %s", owner_->GetObjectId());
    Common::AppendLine(lines, "Type: %d", static_cast<int>(owner_->GetType()));
    Common::AppendLine(lines, "ResrcBin: %s", Common::PointerText(owner_->GetResourceBin()).c_str());
    Common::AppendLine(lines, "BaseObjectListeners: %u", listeners_.GetCount());
    Common::AppendLine(lines, "RelatedInstObj: %u", related.GetCount());
    lines.emplace_back("  ");
  }

 protected:
  const ImageView& GetImage() const { return image_; }
  void NotifyListeners1() { Notify(&ILayoutBaseObjectListener::OnBaseObjectNotify1); }
  void NotifyListenersUpdated() { Notify(&ILayoutBaseObjectListener::OnBaseObjectUpdated); }
  void NotifyListeners3() { Notify(&ILayoutBaseObjectListener::OnBaseObjectNotify3); }

 private:
  void Notify(void (ILayoutBaseObjectListener::*operation)(ILayoutBaseObject*&)) {
    // The count is read again after every call: listeners added meanwhile are
    // reached; one that removes itself lets the last one skip this pass.
    for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i) {
      ILayoutBaseObject* owner = owner_;
      if (ILayoutBaseObjectListener* listener = listeners_[i]) (listener->*operation)(owner);
    }
  }

  Record record_ = nullptr;
  ImageView image_;
  ILayoutBaseObject* owner_;
  ILayoutBaseObjectManager* manager_ = nullptr;
  std::int32_t refs_ = 1;
  Common::PropertyMap properties_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutBaseObject;
}
