#include "Application/Lua/Script/Client/Item/ItemPackage.h"

#include <algorithm>

namespace Application::Lua::Script::Client::Item {

ItemSlot::ItemSlot(ItemSlot&& other) noexcept
    : package_(other.package_),
      index_(other.index_),
      item_(std::move(other.item_)),
      linkPackage_(other.linkPackage_),
      linkSlot_(other.linkSlot_),
      present_(other.present_) {
  if (item_) item_->SetSlot(this);
  other.present_ = false;
}

void ItemSlot::SetItem(std::unique_ptr<Item> item) {
  item_ = std::move(item);
  if (item_) item_->SetSlot(this);
}

void ItemSlot::Reset() {
  std::unique_ptr<Item> old = std::move(item_);
  present_ = false;
  linkPackage_ = linkSlot_ = -1;
  old.reset();
}

ItemPackage::ItemPackage(IndividualIndex owner, std::int32_t id, std::uint32_t capacity,
                         IndividualIndex ownerIndex)
    : owner_(owner), id_(id), ownerIndex_(ownerIndex) {
  Resize(capacity);
}

std::unique_ptr<ItemPackage> ItemPackage::DeepCopy() const {
  auto copy = std::make_unique<ItemPackage>(owner_, id_, GetCapacity(), ownerIndex_);
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    const ItemSlot& slot = slots_[index];
    if (!slot.present_) continue;
    ItemSlot& copied = copy->slots_[index];
    copied.present_ = true;
    copied.SetLink(slot.GetLinkPackage(), slot.GetLinkSlot());
    if (slot.GetItem() != nullptr) copied.SetItem(slot.GetItem()->Clone());
  }
  return copy;
}

std::unique_ptr<ItemPackage> ItemPackage::CopyOnUse(const ItemPackage& source) {
  auto copy =
      std::make_unique<ItemPackage>(source.owner_, source.id_, source.GetCapacity(), source.ownerIndex_);
  copy->source_ = &source;
  copy->fromSource_.assign(source.slots_.size(), true);
  return copy;
}

void ItemPackage::CopySlot(std::uint32_t index) {
  if (source_ == nullptr || index >= fromSource_.size() || !fromSource_[index]) return;
  fromSource_[index] = false;
  const ItemSlot& slot = source_->slots_[index];
  if (!slot.present_) return;
  ItemSlot& copied = slots_[index];
  copied.present_ = true;
  copied.SetLink(slot.GetLinkPackage(), slot.GetLinkSlot());
  if (slot.GetItem() != nullptr) copied.SetItem(slot.GetItem()->Clone());
}

void ItemPackage::Materialize() {
  if (source_ == nullptr) return;
  for (std::uint32_t index = 0; index < fromSource_.size(); ++index) CopySlot(index);
  source_ = nullptr;
  fromSource_.clear();
}

Item* ItemPackage::GetItem(std::uint32_t index) const {
  const ItemSlot* slot = GetSlot(index);
  return slot != nullptr ? slot->GetItem() : nullptr;
}

std::uint32_t ItemPackage::CountEmpty() const {
  const_cast<ItemPackage*>(this)->Materialize();
  return static_cast<std::uint32_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const ItemSlot& slot) { return !slot.present_; }));
}

bool ItemPackage::Resize(std::uint32_t capacity) {
  Materialize();
  if (capacity < slots_.size() && std::any_of(slots_.begin() + capacity, slots_.end(),
                                              [](const ItemSlot& slot) { return slot.present_; }))
    return false;
  while (slots_.size() > capacity) slots_.pop_back();
  // Growing may move the slots; each item follows its slot.
  slots_.reserve(capacity);
  while (slots_.size() < capacity) slots_.emplace_back(*this, static_cast<std::uint32_t>(slots_.size()));
  return true;
}

void ItemPackage::PlaceItem(std::uint32_t index, std::unique_ptr<Item> item) {
  if (!Contains(index)) return;
  Disown(index);
  ItemSlot& slot = slots_[index];
  // The old item goes once the new one is in place.
  std::unique_ptr<Item> old = std::move(slot.item_);
  slot.present_ = true;
  slot.SetLink(-1, -1);
  slot.SetItem(std::move(item));
  old.reset();
}

void ItemPackage::PlaceLink(std::uint32_t index, std::int32_t package, std::int32_t slot) {
  if (!Contains(index)) return;
  Disown(index);
  ItemSlot& link = slots_[index];
  std::unique_ptr<Item> old = std::move(link.item_);
  link.present_ = true;
  link.SetLink(package, slot);
  old.reset();
}

void ItemPackage::Clear(std::uint32_t index) {
  if (!Contains(index)) return;
  Disown(index);
  slots_[index].Reset();
}

void ItemPackage::CollectItems(std::vector<Item*>& out) const {
  const_cast<ItemPackage*>(this)->Materialize();
  for (const ItemSlot& slot : slots_)
    if (slot.present_ && slot.GetItem() != nullptr) out.push_back(slot.GetItem());
}

const Item* ItemPackage::PeekItem(std::uint32_t index) const {
  if (!Contains(index)) return nullptr;
  const bool fromSource = source_ != nullptr && index < fromSource_.size() && fromSource_[index];
  const ItemSlot& slot = fromSource ? source_->slots_[index] : slots_[index];
  return slot.present_ ? slot.GetItem() : nullptr;
}

void ItemPackage::FinalizeMoneyItems() const {
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    // A slot not copied yet finalises the money item its copy would hold.
    const Item* item = PeekItem(index);
    if (item != nullptr && item->GetKind() == ItemKind::kMoney) item->Finalize();
  }
}

}  // namespace Application::Lua::Script::Client::Item
