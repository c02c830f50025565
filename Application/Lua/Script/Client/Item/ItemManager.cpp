#include "Application/Lua/Script/Client/Item/ItemManager.h"

#include <algorithm>
#include <optional>

#include "Application/Lua/Script/Client/Item/ItemCommands.h"

namespace Application::Lua::Script::Client::Item {

void UpdateTradePartner(const ItemContext& context, const ItemPackage& package) {
  if (context.tradePartner == nullptr) return;
  context.tradePartner->Advance(
      package.IsAllEmpty() ? std::nullopt : std::optional<IndividualIndex>(package.GetOwnerIndex()));
}

ItemManager::ItemManager(const ItemContext& context, IndividualIndex owner)
    : context_(context), owner_(owner), loads_(context) {}

ItemManager::~ItemManager() {
  loads_.Clear();
  pending_.reset();
  DropPackages(std::nullopt);
}

bool ItemManager::Update() {
  bool commandsDone = true;
  if (pending_) {
    if (!pending_->IsEmpty()) {
      pending_->Run(*this);
      commandsDone = false;
    } else {
      pending_.reset();
    }
  }
  loads_.Step(*this);
  return commandsDone && ready_;
}

bool ItemManager::IsIdle() const {
  return ready_ && (!pending_ || pending_->IsEmpty());
}

void ItemManager::SetPendingCommands(std::unique_ptr<ItemCommandBatch> batch) {
  pending_ = std::move(batch);
  ready_ = false;
}

void ItemManager::BeginUpdate(std::uint8_t mode) {
  loadsPending_ = false;
  current_ = nullptr;
  mode_ = mode;
}

void ItemManager::BeginPackageUpdate(const PackageRecord& record) {
  const std::int32_t id = record.packageId;
  auto working = working_.find(id);
  if (working == working_.end()) {
    std::unique_ptr<ItemPackage> package;
    const auto committed = committed_.find(id);
    if (committed == committed_.end() || mode_ == kRebuildMode) {
      package = std::make_unique<ItemPackage>(owner_, id, record.capacity, record.ownerIndex);
      if (committed != committed_.end()) {
        std::vector<std::uint32_t>& changed = changed_[id];
        for (std::uint32_t slot = 0; slot < committed->second->GetCapacity(); ++slot)
          if (committed->second->GetSlot(slot) != nullptr) changed.push_back(slot);
      }
    } else {
      // Slots the batch replaces before reading them are never cloned.
      package = ItemPackage::CopyOnUse(*committed->second);
    }
    working = working_.emplace(id, std::move(package)).first;
  }
  current_ = working->second.get();
  if (record.capacity != current_->GetCapacity()) current_->Resize(record.capacity);
}

void ItemManager::ApplyItemUpdates(const std::vector<ItemRecord>& records) {
  if (current_ == nullptr) return;
  const std::int32_t id = current_->GetId();
  std::vector<std::uint32_t>& changed = changed_[id];
  changed.reserve(changed.size() + records.size());
  for (const ItemRecord& record : records) {
    // A slot outside the package would address no slot at placing time.
    if (!current_->Contains(record.slot)) continue;
    loads_.Append(requests_.Make(*this, record, id, record.slot));
    changed.push_back(record.slot);
  }
  loadsPending_ = true;
}

void ItemManager::ApplyLinkUpdates(const std::vector<ItemLinkRecord>& records) {
  if (current_ == nullptr) return;
  const std::int32_t id = current_->GetId();
  if (id != kTradePackage && id != kEquipmentPackage) return;
  for (const ItemLinkRecord& record : records) {
    if (!current_->Contains(record.slot)) continue;
    // A target known to be outside its package is refused; an unknown
    // package may still arrive and is checked when the link is followed.
    const ItemPackage* target = FindPackage(record.targetPackage);
    if (const auto working = working_.find(record.targetPackage); working != working_.end())
      target = working->second.get();
    if (target != nullptr && !target->Contains(record.targetSlot)) continue;
    current_->PlaceLink(record.slot, record.targetPackage, record.targetSlot);
    if (id == kTradePackage) changed_[id].push_back(record.slot);
  }
}

void ItemManager::ApplyClears(const std::vector<std::uint16_t>& slots) {
  if (current_ == nullptr) return;
  const std::int32_t id = current_->GetId();
  for (const std::uint16_t slot : slots) {
    if (!current_->Contains(slot)) continue;
    current_->Clear(slot);
    if (id != kEquipmentPackage) changed_[id].push_back(slot);
  }
}

void ItemManager::EndUpdate() {
  if (loadsPending_) {
    loads_.Append(std::make_unique<ItemSheetLoadRequestTerminator>());
    return;
  }
  FinishUpdate();
  ready_ = true;
}

void ItemManager::OnLoadFinished() {
  FinishUpdate();
  ready_ = true;
}

void ItemManager::FinishUpdate() {
  Commit();
  FireCallbacks();
}

void ItemManager::Commit() {
  for (auto& [id, package] : working_) {
    // What the batch left untouched is copied before its source goes.
    package->Materialize();
    const auto old = committed_.find(id);
    if (old != committed_.end()) {
      const ItemPackage& previous = *old->second;
      for (std::uint32_t slot = 0; slot < previous.GetCapacity(); ++slot) {
        const Item* item = previous.GetItem(slot);
        if (item != nullptr && item->GetKind() == ItemKind::kMoney && package->GetItem(slot) == nullptr)
          item->Finalize();
      }
      committed_.erase(old);
    }
    committed_[id] = std::move(package);
  }
  working_.clear();
  current_ = nullptr;
}

void ItemManager::FireCallbacks() {
  ItemScriptHost* host = context_.host;
  std::map<std::int32_t, std::vector<std::uint32_t>> changed;
  changed.swap(changed_);
  if (host == nullptr) return;
  for (auto& [id, slots] : changed) {
    // Reported once each, in ascending order.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    const ItemPackage* package = FindPackage(id);
    if (package == nullptr) continue;
    if (id == kTradePackage) {
      for (const std::uint32_t slot : slots)
        host->CallTradingItem(package->GetOwner(), std::int64_t{slot} + 1);
    } else if (id == kPartnerPackage) {
      UpdateTradePartner(context_, *package);
      IndividualIndex partner = Component::Lua::GameEngine::kInvalidIndividualIndex;
      if (context_.tradePartner != nullptr) {
        partner = context_.tradePartner->GetCurrent();
        if (partner == Component::Lua::GameEngine::kInvalidIndividualIndex)
          partner = context_.tradePartner->GetPrevious();
      }
      if (partner == Component::Lua::GameEngine::kInvalidIndividualIndex || slots.empty()) continue;
      if (!host->HasControl(partner)) continue;
      for (const std::uint32_t slot : slots) host->CallTradingItem(partner, std::int64_t{slot} + 1);
    } else if (!slots.empty()) {
      std::vector<std::int64_t> numbers;
      numbers.reserve(slots.size());
      for (const std::uint32_t slot : slots) numbers.push_back(std::int64_t{slot} + 1);
      host->CallPackageUpdate(package->GetOwner(), std::int64_t{id} + 1, numbers);
    }
  }
}

void ItemManager::DropPackages(std::optional<std::int32_t> only) {
  const auto selected = [only](const auto& entry) { return !only || *only == entry.first; };
  std::vector<const Item*> vanished;
  for (const auto& entry : committed_) {
    if (!selected(entry)) continue;
    const ItemPackage& previous = *entry.second;
    const ItemPackage* working = FindWorkingPackage(entry.first);
    for (std::uint32_t slot = 0; slot < previous.GetCapacity(); ++slot) {
      const Item* item = previous.PeekItem(slot);
      if (item != nullptr && item->GetKind() == ItemKind::kMoney &&
          (working == nullptr || working->PeekItem(slot) == nullptr))
        vanished.push_back(item);
    }
  }
  for (const auto& entry : working_) {
    if (!selected(entry)) continue;
    if (current_ == entry.second.get()) current_ = nullptr;
    entry.second->FinalizeMoneyItems();
  }
  std::erase_if(working_, selected);
  for (const Item* item : vanished) item->Finalize();
  std::erase_if(committed_, selected);
}

void ItemManager::OnOwnerFinalize(IndividualIndex ownerIndex) {
  ItemPackageCursor* partner = context_.tradePartner;
  if (partner != nullptr && partner->GetCurrent() == ownerIndex) {
    // The partner's offer lives in the local player's manager and goes
    // with the partner.
    ItemManager* local = context_.localPlayerManager ? context_.localPlayerManager() : nullptr;
    if (local != nullptr) local->DropPartnerOffer();
    partner->Advance(std::nullopt);
    partner->Advance(std::nullopt);
  }
  loads_.Clear();
  ready_ = false;
  pending_.reset();
  current_ = nullptr;
  DropPackages(std::nullopt);
}

void ItemManager::DropPartnerOffer() {
  DropPackages(kPartnerPackage);
}

void ItemManager::InitPlacedItem(Item& item, const Item* previous) const {
  if (item.GetKind() == ItemKind::kMoney) {
    if (previous == nullptr) {
      item.Init();
      return;
    }
    if (item.Equals(*previous)) return;
    item.Init();
  } else {
    if (item.IsFirstCopy()) item.Init();
    if (previous == nullptr) return;
  }
  if (previous->GetKind() == ItemKind::kMoney) previous->Finalize();
}

ItemPackage* ItemManager::FindPackage(std::int32_t id) const {
  const auto found = committed_.find(id);
  return found != committed_.end() ? found->second.get() : nullptr;
}

Item* ItemManager::Resolve(const PackageMap& packages, std::int32_t package, std::int32_t slot) {
  std::set<std::pair<std::int32_t, std::int32_t>> visited;
  while (visited.insert({package, slot}).second) {
    const auto found = packages.find(package);
    if (found == packages.end() || slot < 0) return nullptr;
    const ItemSlot* held = found->second->GetSlot(static_cast<std::uint32_t>(slot));
    if (held == nullptr) return nullptr;
    if (held->GetItem() != nullptr) return held->GetItem();
    if (!held->IsLink()) return nullptr;
    package = held->GetLinkPackage();
    slot = held->GetLinkSlot();
  }
  return nullptr;
}

Item* ItemManager::GetItem(std::int32_t package, std::int32_t slot) const {
  return Resolve(committed_, package, slot);
}

Item* ItemManager::GetWorkingItem(std::int32_t package, std::int32_t slot) const {
  return Resolve(working_, package, slot);
}

ItemPackage* ItemManager::FindWorkingPackage(std::int32_t id) const {
  const auto found = working_.find(id);
  return found != working_.end() ? found->second.get() : nullptr;
}

void ItemManager::AddPackage(std::unique_ptr<ItemPackage> package) {
  if (package) committed_[package->GetId()] = std::move(package);
}

void ItemManager::CollectPackages(std::vector<ItemPackage*>& out) const {
  for (const auto& [id, package] : committed_)
    if (id < kOrdinaryPackageLimit) out.push_back(package.get());
}

}  // namespace Application::Lua::Script::Client::Item
