#pragma once

// One placement of a base object in a layout, as far as the layout core and
// the cut clips use it: its image record, name, transform, visibility, its
// block and, for a light, its light property. A wind object (kind 19) is
// also a wind source: cut clips clear it and feed it the 16-byte items of a
// draw-environment object, each with the object that owns it. Reference
// counted; the last release tells the layout and goes back through the
// object factory.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {
class LightInstanceObjectProperty;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutBaseObject;

class LayoutInstanceObject : public LayoutMemoryObject, public ILayoutInstanceObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.InstObj";
  using Item = std::array<std::uint8_t, kItemSize>;
  struct FedItem {
    Item item{};
    const void* owner = nullptr;
  };

  // Reference count 1 (the creation reference).
  LayoutInstanceObject();
  ~LayoutInstanceObject() override;
  LayoutInstanceObject(const LayoutInstanceObject&) = delete;
  LayoutInstanceObject& operator=(const LayoutInstanceObject&) = delete;

  // Takes record, base object, transform, layout and block; the name comes
  // from the record (text at +8). False without a base object.
  bool Setup(const LayoutInstanceObjectSetupParams& params) override;
  void BindToBlock(ILayoutBlock* block, ILayoutManager* manager) override;
  ILayoutBlock* GetBlock() const override { return block_; }
  LayoutRecord GetRecord() const override { return record_; }
  ILayoutBaseObject* GetBaseObject() const override { return base_; }
  ILayoutInstanceObjectProperty* GetProperty() const override { return nullptr; }
  const char* GetName() const override { return name_.c_str(); }
  std::int32_t GetNameCode() const override { return nameCode_; }
  std::int32_t GetType() const override;
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  bool NeedsUpdate() const override { return needsUpdate_; }
  void Update(const std::int32_t* step) override;
  void Refresh(bool force) override;
  std::int32_t GetRefCount() const override { return references_; }
  void AddRef() override { ++references_; }
  void Release() override;

  ILayoutManager* GetManager() const { return manager_; }
  void SetNeedsUpdate(bool value) { needsUpdate_ = value; }
  std::int32_t GetUpdateCount() const { return updates_; }
  std::int32_t GetRefreshCount() const { return refreshes_; }

  const Math::Vector& GetTranslation() const { return translation_; }
  const Math::Vector& GetRotation() const { return rotation_; }
  const Math::Vector& GetScale() const { return scale_; }
  void SetTranslation(const Math::Vector& v) { translation_ = v; }
  void SetRotation(const Math::Vector& v) { rotation_ = v; }
  void SetScale(const Math::Vector& v) { scale_ = v; }

  // The key of the resource this instance shows (zero when none).
  const std::uint8_t* GetResourceKey() const { return resourceKey_.data(); }
  void SetResourceKey(const char* text);

  // Null unless the object is a light.
  LightInstanceObjectProperty* GetLightProperty() const { return light_.get(); }

  // Wind source: ready when every resource of the wind is bound (the
  // wind's items); Clear and AddItem replace what it was fed.
  std::int32_t GetItemCount() const;
  bool IsItemReady(std::int32_t index) const;
  bool IsReady() const;
  void Clear() { fed_.clear(); }
  void AddItem(const std::uint8_t* item, const void* owner);
  const std::vector<FedItem>& GetFedItems() const { return fed_; }

 private:
  LayoutBaseObject* Base() const;

  std::int32_t references_ = 1;
  LayoutRecord record_ = nullptr;
  ILayoutBaseObject* base_ = nullptr;
  ILayoutBlock* block_ = nullptr;
  ILayoutManager* manager_ = nullptr;
  std::string name_;
  std::int32_t nameCode_ = 0;
  Math::Vector translation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale_{1.0f, 1.0f, 1.0f, 1.0f};
  bool visible_ = true;
  bool needsUpdate_ = false;
  std::int32_t updates_ = 0;
  std::int32_t refreshes_ = 0;
  std::array<std::uint8_t, kResourceKeySize> resourceKey_{};
  std::unique_ptr<LightInstanceObjectProperty> light_;
  std::vector<FedItem> fed_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutInstanceObject;
}
