#pragma once

// One placement of a base object in a layout: its name, transform,
// visibility and, by kind, its per-instance part. A wind object (kind 19) is
// also a wind source: cut clips clear it and feed it the 16-byte items of a
// draw-environment object, each with the object that owns it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutBaseObject;
class LayoutBlock;
class LightInstanceObjectProperty;

class LayoutInstanceObject : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.InstObj";
  using Item = std::array<std::uint8_t, kItemSize>;
  struct FedItem {
    Item item{};
    const void* owner = nullptr;
  };

  // Registers with the base object; a light gets its light property.
  LayoutInstanceObject(LayoutBaseObject* base, LayoutBlock* block, const char* name);
  ~LayoutInstanceObject() override;
  LayoutInstanceObject(const LayoutInstanceObject&) = delete;
  LayoutInstanceObject& operator=(const LayoutInstanceObject&) = delete;

  LayoutBaseObject* GetBaseObject() const { return base_; }
  LayoutBlock* GetBlock() const { return block_; }
  // The base object's kind; -1 without one.
  std::int32_t GetType() const;
  const char* GetName() const { return name_.c_str(); }
  std::int32_t GetNameCode() const { return nameCode_; }

  const Math::Vector& GetTranslation() const { return translation_; }
  const Math::Vector& GetRotation() const { return rotation_; }
  const Math::Vector& GetScale() const { return scale_; }
  void SetTranslation(const Math::Vector& v) { translation_ = v; }
  void SetRotation(const Math::Vector& v) { rotation_ = v; }
  void SetScale(const Math::Vector& v) { scale_ = v; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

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
  LayoutBaseObject* base_;
  LayoutBlock* block_;
  std::string name_;
  std::int32_t nameCode_;
  Math::Vector translation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale_{1.0f, 1.0f, 1.0f, 1.0f};
  bool visible_ = true;
  std::array<std::uint8_t, kResourceKeySize> resourceKey_{};
  std::unique_ptr<LightInstanceObjectProperty> light_;
  std::vector<FedItem> fed_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
