#pragma once

// An item held in a package slot, the builder that stands for it until its
// sheet row and class are known, and the three concrete kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "Application/Lua/Script/Client/Item/ItemRecords.h"
#include "Application/Lua/Script/Client/Item/ItemServices.h"
#include "Application/Lua/Script/Client/Registry/RegisteredItem.h"
#include "yorb/Misc/RecyclingPool.h"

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
  Item(const ItemContext& context, ItemFields fields) : context_(&context), fields_(std::move(fields)) {}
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
  // For reuse: the item is made anew in its place (in no slot).
  void Renew(const ItemContext& context, ItemFields fields) {
    context_ = &context;
    fields_ = std::move(fields);
    slot_ = nullptr;
  }

  const ItemContext* context_;

 private:
  ItemFields fields_;
  ItemSlot* slot_ = nullptr;
};

// The item as the server sent it, before its kind is known.
class ItemBuilder final : public Item {
 public:
  ItemBuilder(const ItemContext& context, const ItemRecord& record);
  ItemBuilder(const ItemContext& context, ItemFields fields) : Item(context, std::move(fields)) {}
  // The record's values and no class, as a new builder has them.
  void Reset(const ItemRecord& record);
  std::string GetInstanceName() const override { return {}; }
  // The concrete item of the class info's kind; none for another kind.
  std::unique_ptr<Item> Build() const;
};

// The concrete kinds are made and dropped per item record, so they come from
// the context's pools when it has them (see `Yorb::Misc::RecyclingPool`):
// a spare one has left its store, and a reused one holds only its new
// values.
class NormalItem final : public Item, public RegisteredItem {
 public:
  using Pool = Yorb::Misc::RecyclingPool<NormalItem>;

  NormalItem(const ItemContext& context, ItemFields fields);
  // The last copy of its unique id finalises it.
  ~NormalItem() override;
  static void operator delete(NormalItem* self, std::destroying_delete_t) { Pool::Dispose(self); }
  // A pooled item or a new one.
  static std::unique_ptr<NormalItem> Make(const ItemContext& context, ItemFields fields);
  std::unique_ptr<Item> Clone() const override;
  bool IsFirstCopy() const override;
  std::string GetInstanceName() const override;
  Component::Lua::GameEngine::WorkOperatorInterface* GetWorkOperator() const override;

  std::int64_t GetItemId() const override { return static_cast<std::int64_t>(GetFields().uniqueId); }
  void ReleaseItem(Component::Lua::GameEngine::LuaGameEngine) override { Finalize(); }
  void OnSharedWorkUpdated(Component::Lua::GameEngine::LuaGameEngine) override;

  void Reuse(const ItemContext& context, ItemFields fields);
  // Leaves the store as the destructor would.
  void Recycle();

 private:
  friend Pool;
  void Enter();

  bool registered_ = false;
  Pool::Link recycling_;
};

class ImportantItem final : public Item, public RegisteredItem {
 public:
  using Pool = Yorb::Misc::RecyclingPool<ImportantItem>;

  ImportantItem(const ItemContext& context, ItemFields fields);
  ~ImportantItem() override;
  static void operator delete(ImportantItem* self, std::destroying_delete_t) { Pool::Dispose(self); }
  static std::unique_ptr<ImportantItem> Make(const ItemContext& context, ItemFields fields);
  std::unique_ptr<Item> Clone() const override;
  bool IsFirstCopy() const override;
  std::string GetInstanceName() const override;

  std::int64_t GetItemId() const override { return static_cast<std::int64_t>(GetFields().uniqueId); }
  void ReleaseItem(Component::Lua::GameEngine::LuaGameEngine) override { Finalize(); }
  void OnSharedWorkUpdated(Component::Lua::GameEngine::LuaGameEngine) override {}

  void Reuse(const ItemContext& context, ItemFields fields);
  void Recycle();

 private:
  friend Pool;
  void Enter();

  bool registered_ = false;
  Pool::Link recycling_;
};

class MoneyItem final : public Item {
 public:
  using Pool = Yorb::Misc::RecyclingPool<MoneyItem>;

  MoneyItem(const ItemContext& context, ItemFields fields) : Item(context, std::move(fields)) {}
  static void operator delete(MoneyItem* self, std::destroying_delete_t) { Pool::Dispose(self); }
  static std::unique_ptr<MoneyItem> Make(const ItemContext& context, ItemFields fields);
  std::unique_ptr<Item> Clone() const override;
  // Same unique id, catalog id, kind and state.
  bool Equals(const Item& other) const override;
  // Named by its place: slot index, package id, the package owner's index.
  std::string GetInstanceName() const override;

  void Reuse(const ItemContext& context, ItemFields fields) { Renew(context, std::move(fields)); }
  void Recycle() {}

 private:
  friend Pool;
  Pool::Link recycling_;
};

// Spare items of each kind, for one context (owned beside it; items may
// outlive it).
struct ItemPools {
  static constexpr std::size_t kSparePerKind = 256;
  NormalItem::Pool normal{kSparePerKind};
  ImportantItem::Pool important{kSparePerKind};
  MoneyItem::Pool money{kSparePerKind};
};

}  // namespace Application::Lua::Script::Client::Item
