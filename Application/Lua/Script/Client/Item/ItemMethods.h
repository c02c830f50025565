#pragma once

// The bodies of the item controls' and the characters' item methods: an
// item is named by its owner's manager, package and slot and looked up at
// every call, so a committed batch changes what a control sees. Answers
// that a script receives as nil are empty optionals.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "Application/Lua/Script/Client/Item/ClientItemBindingSets.h"
#include "Application/Lua/Script/Client/Item/ItemManager.h"
#include "Application/Lua/Script/Client/Registry/ClientItemIdPool.h"

namespace Application::Lua::Script::Client::Item {

// Where an item control points: the owner's manager (none once released).
struct ItemLocation {
  ItemManager* owner = nullptr;
  std::int32_t package = 0;
  std::int32_t slot = 0;
};

// The item now at the location, links followed; none for a released control
// or a slot emptied since.
const Item* ResolveItem(const ItemLocation& location);
// Valid while an owner is set; in package 252 also while the trade partner
// is known and has a control.
bool IsItemControlValid(const ItemLocation& location);

std::optional<std::uint32_t> GetCatalogId(const ItemLocation& location);
std::optional<std::int32_t> GetMaxStack(const ItemLocation& location);
std::optional<bool> IsStackable(const ItemLocation& location);
std::optional<std::uint32_t> CountStack(const ItemLocation& location);
std::optional<bool> IsRare(const ItemLocation& location);
std::optional<std::uint32_t> GetNameIndex(const ItemLocation& location);
// Package number (id + 1); none for client items.
std::optional<std::int64_t> GetPackageNumber(const ItemLocation& location);
// The owner's index; package 252: the trade partner; none for client items.
std::optional<IndividualIndex> GetOwnerIndex(const ItemLocation& location);
std::optional<bool> IsLocking(const ItemLocation& location);
std::optional<std::int64_t> GetLockingInfo(const ItemLocation& location, std::int64_t code);
std::optional<bool> IsDealing(const ItemLocation& location);
std::optional<bool> IsAttached(const ItemLocation& location);
std::optional<std::int64_t> GetDealingInfo(const ItemLocation& location);

// What `_getDealingAttached` answers: the item the dealing refers to, or its
// three numbers, or nothing.
struct DealingAttached {
  std::optional<ItemLocation> item;
  std::optional<std::array<std::int64_t, 3>> numbers;
};
DealingAttached GetDealingAttached(const ItemLocation& location);
// Slots 0 to 3 of 253, then of 252, links followed: whether one holds the
// item, and its trade value.
std::pair<bool, std::uint32_t> IsTrading(const ItemLocation& location);
// The catalog id `_bindSpreadSheetData` binds: of the committed item for a
// client item, else of the working item (its `_onInit` runs before the
// commit). None without an item.
std::optional<std::uint32_t> BindingCatalogId(const ItemLocation& location);
// After the sheet accepted the id: the client item's binding set, or the
// owner's bound ids that the sheet loads wait for.
void RecordBinding(const ItemLocation& location, std::uint32_t catalogId, ClientItemBindingSets& sets);

// Character methods; numbers are 1-based.
std::optional<ItemLocation> FindItem(ItemManager& manager, std::int64_t packageNumber,
                                     std::int64_t slotNumber);
std::optional<ItemLocation> FindEquippingItem(ItemManager& manager, std::int64_t slotNumber);
// The local player's own offer (253), or for another character the local
// player's package 252.
std::optional<ItemLocation> FindTradingItem(ItemManager& manager, bool isLocalPlayer,
                                            ItemManager* localPlayer, std::int64_t slotNumber);
// None for a package the character does not have.
std::optional<std::uint32_t> GetPackageCapacity(const ItemManager& manager, std::int64_t packageNumber);
std::optional<std::uint32_t> GetPackageFreeSpace(const ItemManager& manager, std::int64_t packageNumber);
bool HasPackage(const ItemManager& manager, std::int64_t packageNumber);

// A client item on its way: its class loads through one loader, then it is
// placed in package 255 and told `_onInit`; the creating script waits until
// the spreadsheets its scripts bound have loaded.
class ClientItemCreation {
 public:
  // kPlaced comes once, when the item has just been placed: the caller makes
  // the item's control (which keeps the item), then `InitPlaced` tells the
  // item's script.
  enum class Step : std::uint8_t { kWaiting, kPlaced, kResume, kFailed };

  // None when package 255 is full or the 32 client item ids are in use.
  static std::unique_ptr<ClientItemCreation> Start(ItemManager& manager, ClientItemIdPool& pool,
                                                   ClientItemBindingSets& sets, std::uint32_t catalogId,
                                                   std::uint32_t stackCount, std::uint32_t nameIndex);
  ~ClientItemCreation();
  ClientItemCreation(const ClientItemCreation&) = delete;
  ClientItemCreation& operator=(const ClientItemCreation&) = delete;

  Step Check();
  // "_onInit" of the placed item.
  void InitPlaced() const;
  ItemLocation GetResult() const { return {&manager_, kClientPackage, static_cast<std::int32_t>(slot_)}; }
  std::int64_t GetUniqueId() const { return id_; }

 private:
  ClientItemCreation(ItemManager& manager, ClientItemIdPool& pool, ClientItemBindingSets& sets,
                     std::unique_ptr<ItemBuilder> builder, std::uint32_t slot);

  ItemManager& manager_;
  ClientItemIdPool& pool_;
  ClientItemBindingSets& sets_;
  std::unique_ptr<ItemBuilder> builder_;
  ItemSheetLoader* loader_;
  std::uint32_t slot_;
  std::int64_t id_;
  bool built_ = false;
  bool placed_ = false;
};

// The release of a client item's control: a money item finalises, the slot
// empties (normal and important items leave their stores) and the id goes
// back to the pool.
void ReleaseClientItem(const ItemLocation& location, ClientItemIdPool& pool);

}  // namespace Application::Lua::Script::Client::Item
