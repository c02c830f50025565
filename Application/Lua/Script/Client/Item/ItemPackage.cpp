#include "Application/Lua/Script/Client/Item/ItemPackage.h"

#include <algorithm>

namespace Application::Lua::Script::Client::Item {

void ItemSlot::SetItem(std::unique_ptr<Item> item) {
  item_ = std::move(item);
  if (item_) item_->SetSlot(this);
}

ItemPackage::ItemPackage(IndividualIndex owner, std::int32_t id, std::uint32_t capacity,
                         IndividualIndex ownerIndex)
    : owner_(owner), id_(id), ownerIndex_(ownerIndex) {
  slots_.resize(capacity);
}

std::unique_ptr<ItemPackage> ItemPackage::DeepCopy() const {
  auto copy = std::make_unique<ItemPackage>(owner_, id_, GetCapacity(), ownerIndex_);
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    const ItemSlot* slot = slots_[index].get();
    if (slot == nullptr) continue;
    auto copied = std::make_unique<ItemSlot>(*copy, index);
    copied->SetLink(slot->GetLinkPackage(), slot->GetLinkSlot());
    if (slot->GetItem() != nullptr) copied->SetItem(slot->GetItem()->Clone());
    copy->slots_[index] = std::move(copied);
  }
  return copy;
}

Item* ItemPackage::GetItem(std::uint32_t index) const {
  const ItemSlot* slot = GetSlot(index);
  return slot != nullptr ? slot->GetItem() : nullptr;
}

std::uint32_t ItemPackage::CountEmpty() const {
  return static_cast<std::uint32_t>(std::count(slots_.begin(), slots_.end(), nullptr));
}

bool ItemPackage::Resize(std::uint32_t capacity) {
  if (capacity < slots_.size() &&
      std::any_of(slots_.begin() + capacity, slots_.end(), [](const auto& slot) { return slot != nullptr; }))
    return false;
  slots_.resize(capacity);
  return true;
}

void ItemPackage::PlaceItem(std::uint32_t index, std::unique_ptr<Item> item) {
  if (!Contains(index)) return;
  auto slot = std::make_unique<ItemSlot>(*this, index);
  slot->SetItem(std::move(item));
  slots_[index] = std::move(slot);
}

void ItemPackage::PlaceLink(std::uint32_t index, std::int32_t package, std::int32_t slot) {
  if (!Contains(index)) return;
  auto link = std::make_unique<ItemSlot>(*this, index);
  link->SetLink(package, slot);
  slots_[index] = std::move(link);
}

void ItemPackage::Clear(std::uint32_t index) {
  if (Contains(index)) slots_[index].reset();
}

void ItemPackage::CollectItems(std::vector<Item*>& out) const {
  for (const auto& slot : slots_)
    if (slot != nullptr && slot->GetItem() != nullptr) out.push_back(slot->GetItem());
}

void ItemPackage::FinalizeMoneyItems() const {
  for (const auto& slot : slots_)
    if (slot != nullptr && slot->GetItem() != nullptr && slot->GetItem()->GetKind() == ItemKind::kMoney)
      slot->GetItem()->Finalize();
}

}  // namespace Application::Lua::Script::Client::Item
