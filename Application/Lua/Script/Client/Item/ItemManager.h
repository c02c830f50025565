#pragma once

// A character's items as the server last described them, in packages of
// numbered slots. A batch of item commands edits working copies of the
// packages; once every new item's sheet row and class script are loaded,
// the batch is committed in one step and the character's script is told
// which slots changed.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Application/Lua/Script/Client/Item/ItemPackage.h"
#include "Application/Lua/Script/Client/Item/ItemRecords.h"
#include "Application/Lua/Script/Client/Item/ItemSheetLoad.h"

namespace Application::Lua::Script::Client::Item {

class ItemCommandBatch;

inline constexpr std::int32_t kOrdinaryPackageLimit = 200;
inline constexpr std::int32_t kPartnerPackage = 252;
inline constexpr std::int32_t kTradePackage = 253;
inline constexpr std::int32_t kEquipmentPackage = 254;
inline constexpr std::int32_t kClientPackage = 255;
inline constexpr std::uint32_t kClientPackageCapacity = 32;
inline constexpr std::uint8_t kRebuildMode = 2;

// The trade partner tracker follows package 252: its owner, or none when
// every slot is empty.
void UpdateTradePartner(const ItemContext& context, const ItemPackage& package);

class ItemManager final : public LoadFinishedListenerInterface {
 public:
  ItemManager(const ItemContext& context, IndividualIndex owner);
  ~ItemManager() override;
  ItemManager(const ItemManager&) = delete;
  ItemManager& operator=(const ItemManager&) = delete;

  // Runs up to 16 pending commands, steps the loads; true when nothing is
  // left and no batch runs (the owner stops its per-frame updates then).
  bool Update();
  bool IsIdle() const;
  void SetPendingCommands(std::unique_ptr<ItemCommandBatch> batch);

  void BeginUpdate(std::uint8_t mode);
  void BeginPackageUpdate(const PackageRecord& record);
  void ApplyItemUpdates(const std::vector<ItemRecord>& records);
  void ApplyLinkUpdates(const std::vector<ItemLinkRecord>& records);
  void ApplyClears(const std::vector<std::uint16_t>& slots);
  void EndUpdate();
  void OnLoadFinished() override;
  void OnOwnerFinalize(IndividualIndex ownerIndex);
  // Package 252 leaves the working and the committed packages.
  void DropPartnerOffer();

  // Run when a loaded item was placed in a working slot.
  void InitPlacedItem(Item& item, const Item* previous) const;

  ItemPackage* FindPackage(std::int32_t id) const;
  // Committed item; links followed, a link back to a visited slot ends in none.
  Item* GetItem(std::int32_t package, std::int32_t slot) const;
  Item* GetWorkingItem(std::int32_t package, std::int32_t slot) const;
  ItemPackage* FindWorkingPackage(std::int32_t id) const;
  void AddPackage(std::unique_ptr<ItemPackage> package);
  void CollectPackages(std::vector<ItemPackage*>& out) const;

  const ItemContext& GetContext() const { return context_; }
  IndividualIndex GetOwner() const { return owner_; }
  ItemSheetLoadQueue& GetLoadQueue() { return loads_; }
  bool IsReady() const { return ready_; }

 private:
  using PackageMap = std::map<std::int32_t, std::unique_ptr<ItemPackage>>;

  static Item* Resolve(const PackageMap& packages, std::int32_t package, std::int32_t slot);
  void FinishUpdate();
  void Commit();
  void FireCallbacks();
  // Deletes the working and then the committed packages (all of them, or
  // those of one id). Each money item is finalised once: a working copy's
  // slot and the committed slot it came from hold one item as the scripts
  // see it, and a committed money item the batch replaced was finalised
  // when its successor was placed; so a committed one is finalised only
  // where the working copy holds no item, as a commit would.
  void DropPackages(std::optional<std::int32_t> only);

  static constexpr std::size_t kSpareRequests = 64;

  const ItemContext& context_;
  IndividualIndex owner_;
  // Before the queue: requests a waiting loader still holds may outlive it.
  ItemSheetLoadRequest::Pool requests_{kSpareRequests};
  PackageMap committed_;
  PackageMap working_;
  std::unique_ptr<ItemCommandBatch> pending_;
  ItemSheetLoadQueue loads_;
  bool ready_ = true;
  bool loadsPending_ = false;
  ItemPackage* current_ = nullptr;
  std::uint8_t mode_ = 0;
  // Slots in the order they changed, repeats included (sorted at the report).
  std::map<std::int32_t, std::vector<std::uint32_t>> changed_;
};

}  // namespace Application::Lua::Script::Client::Item
