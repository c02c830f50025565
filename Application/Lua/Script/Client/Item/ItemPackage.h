#pragma once

// A package of numbered slots: each slot holds an item, links to another
// package's slot, or is empty. The slots live in the package's own vector
// (no allocation per slot); an empty one answers as no slot.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Item/Item.h"

namespace Application::Lua::Script::Client::Item {

class ItemPackage;

class ItemSlot {
 public:
  ItemSlot(ItemPackage& package, std::uint32_t index) : package_(&package), index_(index) {}
  ItemSlot(const ItemSlot&) = delete;
  ItemSlot& operator=(const ItemSlot&) = delete;
  // For the package's vector only: the item follows to its new place.
  ItemSlot(ItemSlot&& other) noexcept;
  ItemSlot& operator=(ItemSlot&&) = delete;

  ItemPackage& GetPackage() const { return *package_; }
  std::uint32_t GetIndex() const { return index_; }
  Item* GetItem() const { return item_.get(); }
  void SetItem(std::unique_ptr<Item> item);
  bool IsLink() const { return !item_ && linkPackage_ != -1 && linkSlot_ != -1; }
  std::int32_t GetLinkPackage() const { return linkPackage_; }
  std::int32_t GetLinkSlot() const { return linkSlot_; }
  void SetLink(std::int32_t package, std::int32_t slot) {
    linkPackage_ = package;
    linkSlot_ = slot;
  }

 private:
  friend class ItemPackage;
  // Empties the slot; the item goes only after the slot no longer holds it.
  void Reset();

  ItemPackage* package_;
  std::uint32_t index_;
  std::unique_ptr<Item> item_;
  std::int32_t linkPackage_ = -1;
  std::int32_t linkSlot_ = -1;
  // An item or link was placed (an empty slot answers as no slot).
  bool present_ = false;
};

class ItemPackage {
 public:
  // The control whose manager holds the package, the id, the slot count and
  // the index the server sent with it (package 252: the trade partner).
  ItemPackage(IndividualIndex owner, std::int32_t id, std::uint32_t capacity, IndividualIndex ownerIndex);
  ItemPackage(const ItemPackage&) = delete;
  ItemPackage& operator=(const ItemPackage&) = delete;

  // Every slot copied, every item cloned.
  std::unique_ptr<ItemPackage> DeepCopy() const;
  // The same, slot by slot when a slot is first used: a slot that is
  // replaced or cleared before anything read it never clones its item. The
  // source must stay until `Materialize` (or the copy's end).
  static std::unique_ptr<ItemPackage> CopyOnUse(const ItemPackage& source);
  // Copies every slot still the source's.
  void Materialize();

  IndividualIndex GetOwner() const { return owner_; }
  std::int32_t GetId() const { return id_; }
  std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(slots_.size()); }
  IndividualIndex GetOwnerIndex() const { return ownerIndex_; }
  bool Contains(std::uint32_t index) const { return index < slots_.size(); }
  // Null for an empty slot and for an index outside the package.
  ItemSlot* GetSlot(std::uint32_t index) const {
    if (!Contains(index)) return nullptr;
    // Slots are the package's parts; a const package hands them out as the
    // owning pointers did (and a copy-on-use slot is copied when read).
    auto* self = const_cast<ItemPackage*>(this);
    if (source_ != nullptr) self->CopySlot(index);
    return slots_[index].present_ ? &self->slots_[index] : nullptr;
  }
  Item* GetItem(std::uint32_t index) const;
  // The item the slot holds or, not copied yet, would hold; copies nothing.
  const Item* PeekItem(std::uint32_t index) const;
  std::uint32_t CountEmpty() const;
  bool IsAllEmpty() const { return CountEmpty() == GetCapacity(); }
  // Grows with empty slots; shrinks only when the dropped slots are empty.
  bool Resize(std::uint32_t capacity);

  // Replaces the slot by one holding the item (the old slot and item go).
  void PlaceItem(std::uint32_t index, std::unique_ptr<Item> item);
  void PlaceLink(std::uint32_t index, std::int32_t package, std::int32_t slot);
  void Clear(std::uint32_t index);
  // Every item slot's item in slot order.
  void CollectItems(std::vector<Item*>& out) const;
  // Finalises every money item held in an item slot.
  void FinalizeMoneyItems() const;

 private:
  // The source's slot at the index, once; the slot is this package's then.
  void CopySlot(std::uint32_t index);
  // The slot is about to be overwritten: the source's is not copied.
  void Disown(std::uint32_t index) {
    if (source_ != nullptr && index < fromSource_.size()) fromSource_[index] = false;
  }

  IndividualIndex owner_;
  std::int32_t id_;
  IndividualIndex ownerIndex_;
  std::vector<ItemSlot> slots_;
  // Copy on use: the package copied and which slots are still its.
  const ItemPackage* source_ = nullptr;
  std::vector<bool> fromSource_;
};

}  // namespace Application::Lua::Script::Client::Item
