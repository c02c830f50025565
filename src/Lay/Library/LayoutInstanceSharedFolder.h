#pragma once

// A named group of instance objects of one layout, with child folders.
// Reference counted: the last Release tells the listeners and destroys the
// folder through the object factory, which releases its objects and children.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutInstanceSharedFolder.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace SharedFolderRecord {
inline constexpr std::uint32_t kNameCode = 0;
inline constexpr std::uint32_t kName = 8;
inline constexpr std::uint32_t kMembers = 16;
inline constexpr std::uint32_t kMemberCount = 20;
inline constexpr std::uint32_t kSize = 24;
}  // namespace SharedFolderRecord

class LayoutInstanceSharedFolder : public LayoutMemoryObject, public ILayoutInstanceSharedFolder {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.ShrFldr";

  LayoutInstanceSharedFolder() = default;
  ~LayoutInstanceSharedFolder() override;
  LayoutInstanceSharedFolder(const LayoutInstanceSharedFolder&) = delete;
  LayoutInstanceSharedFolder& operator=(const LayoutInstanceSharedFolder&) = delete;

  void Clear() override;
  const char* GetName() const override { return name_; }
  std::uint32_t* GetNameCode(std::uint32_t* out) const override;
  void SetName(const char* text) override { name_ = text != nullptr ? text : ""; }
  void SetNameCode(std::uint32_t code) override { nameCode_ = code; }
  Record GetRecord() const override { return record_; }
  std::int32_t GetRecordMemberCount() const override;
  bool AddInstanceObject(ILayoutInstanceObject* object) override;
  bool RemoveInstanceObject(ILayoutInstanceObject* object) override;
  void ReleaseAllInstanceObjects() override;
  bool ContainsInstanceObject(const ILayoutInstanceObject* object) const override;
  std::uint32_t GetInstanceObjectCount() const override { return objects_.GetCount(); }
  const ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) const override {
    return objects_.GetAt(index);
  }
  ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) override { return objects_.GetAt(index); }
  const ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) const override;
  ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) override;
  const ILayoutInstanceObject* FindInstanceObjectByName(const char* name) const override;
  ILayoutInstanceObject* FindInstanceObjectByName(const char* name) override;
  std::uint32_t CollectInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) override;
  void CollectInstanceObjectsNeedingUpdate(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) override;
  void AddChildFolder(ILayoutInstanceSharedFolder* folder) override;
  std::uint32_t IndexOfChildFolder(const ILayoutInstanceSharedFolder* folder) const override;
  void ReleaseAllChildFolders() override;
  std::uint32_t GetChildFolderCount() const override { return children_.GetCount(); }
  const ILayoutInstanceSharedFolder* GetChildFolder(std::uint32_t index) const override {
    return children_.GetAt(index);
  }
  ILayoutInstanceSharedFolder* GetChildFolder(std::uint32_t index) override { return children_.GetAt(index); }
  void AddListener(ILayoutInstanceSharedFolderListener* listener) override { listeners_.Append(listener); }
  void RemoveListener(ILayoutInstanceSharedFolderListener* listener) override;
  void ClearListeners() override { listeners_.Clear(); }
  std::uint32_t GetListenerCount() const override { return listeners_.GetCount(); }
  const ILayoutInstanceSharedFolderListener* GetListener(std::uint32_t index) const override {
    return listeners_.GetAt(index);
  }
  ILayoutInstanceSharedFolderListener* GetListener(std::uint32_t index) override {
    return listeners_.GetAt(index);
  }
  void SetRecord(Record record, const ImageView& image) override {
    record_ = record;
    image_ = image;
  }
  void AddRef() override { ++refs_; }
  std::int32_t Release() override;
  std::int32_t GetRefCount() const override { return refs_; }
  void DumpDebugInfo(Common::DebugLines& lines) override;

 private:
  Record record_ = nullptr;
  ImageView image_;
  Common::TDynamicPointerArray<ILayoutInstanceObject> objects_;
  Common::TDynamicPointerArray<ILayoutInstanceSharedFolder> children_;
  Common::TDynamicPointerArray<ILayoutInstanceSharedFolderListener> listeners_;
  const char* name_ = "";
  std::uint32_t nameCode_ = 0;
  std::int32_t refs_ = 1;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
