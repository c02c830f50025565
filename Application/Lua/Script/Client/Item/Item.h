#pragma once

// An item held in a package slot, the builder that stands for it until its
// sheet row and class are known, and the three concrete kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "Application/Lua/Script/Client/Item/ItemRecords.h"
#include "Application/Lua/Script/Client/Item/ItemServices.h"
#include "Application/Lua/Script/Client/Registry/RegisteredItem.h"

namespace Application::Lua::Script::Client::Item {

class ItemSlot;

enum class ItemKind : std::int32_t { kNone = -1, kNormal = 0, kImportant = 1, kMoney = 2 };

struct ItemClassInfo {
  std::string className;
  std::int32_t maxStack = 0;
  ItemKind kind = ItemKind::kNone;
  std::uint8_t rare = 0;
};

// The fields every item has.
struct ItemFields {
  std::uint64_t uniqueId = 0;
  std::uint32_t stackCount = 0;
  std::uint32_t tradeValue = 0;
  std::uint32_t nameIndex = 0;
  std::uint32_t catalogId = 0;
  ItemClassInfo classInfo;
  ItemStateRecord state;
};

class Item {
 public:
  Item(const ItemContext& context, ItemFields fields) : context_(context), fields_(std::move(fields)) {}
  virtual ~Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  // A registered copy in no slot; none for a builder.
  virtual std::unique_ptr<Item> Clone() const { return nullptr; }
  virtual bool Equals(const Item&) const { return false; }
  // A normal or important item the client did not hold before.
  virtual bool IsFirstCopy() const { return false; }
  virtual std::string GetInstanceName() const = 0;
  // The work memory the item's controls work in (a normal item's, shared by
  // its copies); none: each control its own.
  virtual Component::Lua::GameEngine::WorkOperatorInterface* GetWorkOperator() const { return nullptr; }

  // "_onInit", then the bound sheets' creation hook (nothing).
  void Init() const;
  // "_onFinalize", then the bindings of the catalog id go.
  void Finalize() const;

  const ItemFields& GetFields() const { return fields_; }
  ItemKind GetKind() const { return fields_.classInfo.kind; }
  void SetClassInfo(ItemClassInfo info) { fields_.classInfo = std::move(info); }
  ItemSlot* GetSlot() const { return slot_; }
  void SetSlot(ItemSlot* slot) { slot_ = slot; }

 protected:
  const ItemContext& context_;

 private:
  ItemFields fields_;
  ItemSlot* slot_ = nullptr;
};

// The item as the server sent it, before its kind is known.
class ItemBuilder final : public Item {
 public:
  ItemBuilder(const ItemContext& context, const ItemRecord& record);
  ItemBuilder(const ItemContext& context, ItemFields fields) : Item(context, std::move(fields)) {}
  std::string GetInstanceName() const override { return {}; }
  // The concrete item of the class info's kind; none for another kind.
  std::unique_ptr<Item> Build() const;
};

class NormalItem final : public Item, public RegisteredItem {
 public:
  NormalItem(const ItemContext& context, ItemFields fields);
  // The last copy of its unique id finalises it.
  ~NormalItem() override;
  std::unique_ptr<Item> Clone() const override;
  bool IsFirstCopy() const override;
  std::string GetInstanceName() const override;
  Component::Lua::GameEngine::WorkOperatorInterface* GetWorkOperator() const override;

  std::int64_t GetItemId() const override { return static_cast<std::int64_t>(GetFields().uniqueId); }
  void ReleaseItem(Component::Lua::GameEngine::LuaGameEngine) override { Finalize(); }
  void OnSharedWorkUpdated(Component::Lua::GameEngine::LuaGameEngine) override;
};

class ImportantItem final : public Item, public RegisteredItem {
 public:
  ImportantItem(const ItemContext& context, ItemFields fields);
  ~ImportantItem() override;
  std::unique_ptr<Item> Clone() const override;
  bool IsFirstCopy() const override;
  std::string GetInstanceName() const override;

  std::int64_t GetItemId() const override { return static_cast<std::int64_t>(GetFields().uniqueId); }
  void ReleaseItem(Component::Lua::GameEngine::LuaGameEngine) override { Finalize(); }
  void OnSharedWorkUpdated(Component::Lua::GameEngine::LuaGameEngine) override {}
};

class MoneyItem final : public Item {
 public:
  MoneyItem(const ItemContext& context, ItemFields fields) : Item(context, std::move(fields)) {}
  std::unique_ptr<Item> Clone() const override;
  // Same unique id, catalog id, kind and state.
  bool Equals(const Item& other) const override;
  // Named by its place: slot index, package id, the package owner's index.
  std::string GetInstanceName() const override;
};

}  // namespace Application::Lua::Script::Client::Item
