#pragma once

// The part every base object shares, whatever its kind: the record it was
// made from, its manager, listeners, property map and reference count. A
// kind derives LayoutBaseObjectCore<IKindBaseObject> and overrides the hooks
// it needs; the core answers the rest with the defaults every kind shares.

#include <cstdint>

#include "src/Lay/Library/ILayoutBaseObject.h"
#include "src/Lay/Library/ILayoutInstanceObject.h"
#include "src/Lay/Library/LayoutLibraryGlobals.h"
#include "src/Lay/Library/PropertyMap.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

inline constexpr const char* kBaseObjectCategory = "Ulka.Engine.Lay.Layout.BaseObj";

// The last Release of an object hands it here: to the object factory, which
// routes it to the creator of its type (deleted directly without a factory).
void DestroyReleasedBaseObject(ILayoutBaseObject* object, LayoutMemoryObject* memory);

template <class KindInterface>
class LayoutBaseObjectCore : public LayoutMemoryObject, public KindInterface {
 public:
  static constexpr std::uint32_t kPropertyKeyLimit = 128;

  LayoutBaseObjectCore() : owner_(this) {}
  ~LayoutBaseObjectCore() override {
    listeners_.ClearAndFree();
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
  void AddListener(ILayoutBaseObjectListener* listener) override { listeners_.Append(listener); }
  void RemoveListener(ILayoutBaseObjectListener* listener) override { listeners_.RemoveFirst(listener); }
  void ClearListeners() override { listeners_.ClearAndFree(); }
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
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>&) override { return true; }
  std::uint32_t GetResourceCount() const override { return 0; }
  const char* GetResourceId(std::uint32_t) const override { return nullptr; }
  std::uint32_t GetResourceType(std::uint32_t) const override { return 0; }
  bool AreResourcesReady() const override { return true; }
  ResourceNode* FindResource(const std::uint32_t&, const char*) override { return nullptr; }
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
  Common::TDynamicPointerArray<ILayoutBaseObjectListener> listeners_;
  Common::PropertyMap properties_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
