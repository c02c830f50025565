#pragma once

// One unit of an expanded unit tree. The tree is checked before it is built:
// every unit and member record must lie inside the image, no unit may be its
// own ancestor, and the tree may not exceed kMaxUnitDepth levels or
// kMaxTreeUnits units and kMaxTreeMembers members; a tree that fails is
// refused whole (Setup answers false and builds nothing).

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/LayoutSetupInstanceTable.h"
#include "src/Lay/Library/UnitTreeInstanceObjectTable.h"
#include "src/Math/AffineMatrix.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace UnitRecord {
inline constexpr std::uint32_t kTranslation = 0;
inline constexpr std::uint32_t kRotation = 12;
inline constexpr std::uint32_t kScale = 16;
inline constexpr std::uint32_t kChildren = 20;
inline constexpr std::uint32_t kChildCount = 24;
inline constexpr std::uint32_t kMembers = 32;
inline constexpr std::uint32_t kMemberCount = 36;
inline constexpr std::uint32_t kUnitId = 40;
inline constexpr std::uint32_t kSize = 48;
}  // namespace UnitRecord

inline constexpr std::uint32_t kMaxUnitDepth = 64;
inline constexpr std::uint32_t kMaxTreeUnits = 1u << 16;
inline constexpr std::uint32_t kMaxTreeMembers = 1u << 20;

// True when the tree below `unit` can be built (see above).
bool IsUnitTreeSound(const ImageView& image, Record unit);

class LayoutUnitInfo : public LayoutMemoryObject, public ILayoutUnitInfo, public ILayoutUnitInstanceTable {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.UnitInfo";

  LayoutUnitInfo();
  ~LayoutUnitInfo() override;
  LayoutUnitInfo(const LayoutUnitInfo&) = delete;
  LayoutUnitInfo& operator=(const LayoutUnitInfo&) = delete;

  bool Setup(Record unitTreeData, ILayoutInstanceObject* owner, ILayoutManager* manager,
             ILayoutSetupListener* setupListener) override;
  bool Build(Record unit, ILayoutInstanceObject* owner, ILayoutManager* manager,
             ILayoutSetupListener* setupListener, const Math::Matrix& parent) override;
  std::int32_t GetUnitId() const override;
  Math::Vector& GetLocalTranslation(Math::Vector& out) const override { return GetLocal(kTranslation, out); }
  void SetLocalTranslation(const Math::Vector& value) override { SetLocal(kTranslation, value); }
  Math::Vector& GetDefaultTranslation(Math::Vector& out) const override;
  Math::Vector& GetLocalRotation(Math::Vector& out) const override { return GetLocal(kRotation, out); }
  void SetLocalRotation(const Math::Vector& value) override { SetLocal(kRotation, value); }
  Math::Vector& GetDefaultRotation(Math::Vector& out) const override;
  Math::Vector& GetLocalScale(Math::Vector& out) const override { return GetLocal(kScale, out); }
  void SetLocalScale(const Math::Vector& value) override { SetLocal(kScale, value); }
  Math::Vector& GetDefaultScale(Math::Vector& out) const override;
  Math::Matrix& GetLocalMatrix(Math::Matrix& out) const override;
  Math::Matrix& GetParentTransform(Math::Matrix& out) const override { return parent_.ToMatrix(out); }
  void SetParentTransform(const Math::Matrix& matrix) override {
    Math::AffineMatrix::FromMatrix(parent_, matrix);
  }
  void SetTransformChanged(bool changed) override;
  bool IsTransformChanged() const override { return (flags_ & kTransformChanged) != 0; }
  bool HasTransformOverride(std::int32_t kind) const override { return GetTransformOverrideIndex(kind) >= 0; }
  std::int16_t GetTransformOverrideIndex(std::int32_t kind) const override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return (flags_ & kVisible) != 0; }
  void AddChildUnitInfo(ILayoutUnitInfo* child) override { children_.Append(child); }
  void DestroyChildUnitInfo(ILayoutUnitInfo* child) override;
  void DestroyAllChildUnitInfos() override;
  std::uint32_t GetChildUnitInfoCount() const override { return children_.GetCount(); }
  const ILayoutUnitInfo* GetChildUnitInfo(std::uint32_t index) const override {
    return children_.GetAt(index);
  }
  ILayoutUnitInfo* GetChildUnitInfo(std::uint32_t index) override { return children_.GetAt(index); }
  void AddInstanceObject(ILayoutInstanceObject* object) override;
  void RemoveInstanceObject(ILayoutInstanceObject* object) override;
  void ReleaseAllInstanceObjects() override;
  std::uint32_t GetInstanceObjectCount() const override { return objects_.GetCount(); }
  const ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) const override {
    return objects_.GetAt(index);
  }
  ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) override { return objects_.GetAt(index); }
  void CreateMemberTable() override;
  void DestroyMemberTable() override;
  const ILayoutInstanceObject* FindMember(std::uint32_t id) const override;
  ILayoutInstanceObject* FindMember(std::uint32_t id) override;
  std::uint32_t GetMemberIdOf(const ILayoutInstanceObject* object) const override;
  void RegisterMember(std::uint32_t id, ILayoutInstanceObject* object) override;
  void UnregisterMember(std::uint32_t id) override;
  const ILayoutUnitInfo* FindUnitInfoByUnitId(std::int32_t id) const override;
  ILayoutUnitInfo* FindUnitInfoByUnitId(std::int32_t id) override;
  const ILayoutInstanceObject* GetOwner() const override { return owner_; }
  ILayoutInstanceObject* GetOwner() override { return owner_; }
  const ILayoutManager* GetLayoutManager() const override;
  ILayoutManager* GetLayoutManager() override;
  const ILayoutBlock* GetBlock() const override;
  ILayoutBlock* GetBlock() override;
  ILayoutInstanceObject* FindInstanceObjectByName(const char* name, bool recursive) override;
  ILayoutInstanceObject* FindMember(std::uint32_t id, std::uint32_t) override { return FindMember(id); }
  // The unit's instance table as the clips of its schedules see it.
  ILayoutInstanceObject* FindById(std::uint32_t id) override { return FindMember(id); }
  void CollectBaseObjects(Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll) override;
  void AddListener(ILayoutUnitInfoListener* listener) override;
  void RemoveListener(ILayoutUnitInfoListener* listener) override;
  void ClearListeners() override { listeners_.Clear(); }
  std::uint32_t GetListenerCount() const override { return listeners_.GetCount(); }
  const ILayoutUnitInfoListener* GetListener(std::uint32_t index) const override {
    return listeners_.GetAt(index);
  }
  ILayoutUnitInfoListener* GetListener(std::uint32_t index) override { return listeners_.GetAt(index); }
  void NotifyDestroyed() override;
  bool NeedsUpdate() const override;
  void Update(std::uint64_t time) override;
  void ApplyVisibility(bool parentVisible) override;
  void ApplyParentTransform(const Math::Matrix& parent) override;
  void SetOwner(ILayoutManager* manager, ILayoutBlock* block) override;

  Record GetUnitRecord() const { return unit_; }
  // Empty; the name is kept for subclasses that give units names.
  const char* GetName() const { return name_; }

 protected:
  // Build's binding of a member that is not a unit tree: its base object
  // learns the member is bound. A subclass may leave the build to a later step.
  virtual void BindMember(ILayoutInstanceObject* member, const Math::Matrix& world);

 private:
  static constexpr std::uint8_t kTransformChanged = 0x01;
  static constexpr std::uint8_t kVisible = 0x02;

  const ImageView& Image() const;
  Math::Vector& GetLocal(std::int32_t kind, Math::Vector& out) const;
  void SetLocal(std::int32_t kind, const Math::Vector& value);
  bool ReadVector(std::uint32_t field, bool pointer, Math::Vector& out) const;
  void BuildMember(Record member, ILayoutManager* manager, ILayoutSetupListener* setupListener,
                   ILayoutUnitInfo* root, const Math::Matrix& world);
  void DestroyChild(ILayoutUnitInfo* child);

  Math::AffineMatrix parent_;
  std::int16_t overrides_[3] = {-1, -1, -1};
  std::uint8_t flags_ = kVisible;
  Record unit_ = nullptr;
  const char* name_ = "";
  Common::TDynamicPointerArray<ILayoutUnitInfo> children_;
  Common::TDynamicPointerArray<ILayoutInstanceObject> objects_;
  Common::TDynamicPointerArray<ILayoutUnitInfoListener> listeners_;
  ILayoutInstanceObject* owner_ = nullptr;
  UnitTreeInstanceObjectTable* members_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
