#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Vfx::Common::Pool {

// Many short singly linked lists of fixed-size items in one block of fixed
// size. List heads and list nodes share one array of 32-bit words: node link
// words grow upward from word 0, head records (two words) downward from the
// top. A word holds a 24-bit index (0 = none) and 8 flag bits. Freed heads and
// nodes are reused lowest index first, and freeing the topmost slot lowers
// the high-water mark, which keeps the used part compact.
//
// A list is named by a handle (its head index with bit 31 set, never 0), a
// node by its index. The pool checks neither its capacity nor handles:
// owners size it for their worst case and may ask HasRoom. Owners serialise
// all operations.
class BasePool : public Object, private NonCopyable {
 public:
  using ListHandle = std::uint32_t;
  static constexpr std::uint32_t kHandleBit = 0x80000000u;
  static constexpr std::uint32_t kIndexMask = 0x00FFFFFFu;
  static constexpr std::uint32_t kMaxCapacity = 0x00FFFFFFu;
  // The pool object's share of a block that holds it and its storage.
  static constexpr std::uint32_t kHeaderSize = 64;

  // The bytes of one block holding a pool object and the storage for
  // `count` slots (rounded up to even) of itemSize-byte items.
  static std::uint32_t GetRequiredSize(std::uint32_t count, std::uint32_t itemSize);

  // Heap storage for count slots, in the given category (alignment 16).
  BasePool(std::int32_t category, std::uint32_t count, std::uint32_t itemSize);
  // Inline storage: this object is the start of a block of `size` bytes.
  BasePool(std::uint32_t size, std::uint32_t itemSize);
  ~BasePool() override;

  // Walks every list in use and both free lists; true when they are
  // consistent with the counters (nothing else is changed).
  virtual bool Check() const;

  ListHandle CreateList();
  // A new node at the end of the list; its item is left as it was (the
  // second form copies itemSize bytes from item).
  std::uint32_t AddNode(ListHandle list);
  std::uint32_t AddNode(ListHandle list, const void* item);
  // The node that followed the removed one (0 at the end).
  std::uint32_t RemoveNode(ListHandle list, std::uint32_t node);
  // The node at the 0-based position, or 0.
  std::uint32_t GetNode(ListHandle list, std::uint32_t position) const;
  // The first node whose item equals the itemSize bytes at item, or 0.
  std::uint32_t FindNode(ListHandle list, const void* item) const;
  void ClearList(ListHandle list);
  void DestroyList(ListHandle list);
  // The forms that do nothing (and answer 0) for a null handle.
  std::uint32_t AddNodeChecked(ListHandle list) { return list != 0 ? AddNode(list) : 0; }
  std::uint32_t RemoveNodeChecked(ListHandle list, std::uint32_t node) {
    return list != 0 ? RemoveNode(list, node) : 0;
  }
  void ClearListChecked(ListHandle list) {
    if (list != 0) ClearList(list);
  }
  void DestroyListChecked(ListHandle list) {
    if (list != 0) DestroyList(list);
  }

  bool HasRoom() const;
  bool HasStorage() const { return words_ != nullptr; }

  std::uint32_t GetFirstNode(ListHandle list) const { return HeadFirst(list & ~kHandleBit) & kIndexMask; }
  std::uint32_t GetLastNode(ListHandle list) const { return HeadWords(list & ~kHandleBit)[1]; }
  std::uint32_t GetNextNode(std::uint32_t node) const { return words_[node] & kIndexMask; }
  void* GetItem(std::uint32_t node) const { return Items() + static_cast<std::size_t>(node) * itemSize_; }

  std::uint32_t GetCapacity() const { return capacity_; }
  std::uint32_t GetPeak() const { return peak_; }
  std::uint32_t GetItemSize() const { return itemSize_; }
  std::uint32_t GetHeadsUsed() const { return headsUsed_; }
  std::uint32_t GetHeadsHighWater() const { return headsHighWater_; }
  std::uint32_t GetHeadsFreeFirst() const { return headsFreeFirst_; }
  std::uint32_t GetHeadsFreeLast() const { return headsFreeLast_; }
  std::uint32_t GetNodesUsed() const { return nodesUsed_; }
  std::uint32_t GetNodesHighWater() const { return nodesHighWater_; }
  std::uint32_t GetNodesFreeFirst() const { return nodesFreeFirst_; }
  std::uint32_t GetNodesFreeLast() const { return nodesFreeLast_; }

 private:
  // Free-list bookkeeping shared by heads and nodes.
  struct SlotSet {
    std::uint32_t* used;
    std::uint32_t* highWater;
    std::uint32_t* freeFirst;
    std::uint32_t* freeLast;
    std::uint32_t inUseFlag;
  };
  SlotSet Heads() { return {&headsUsed_, &headsHighWater_, &headsFreeFirst_, &headsFreeLast_, kHeadInUse}; }
  SlotSet Nodes() { return {&nodesUsed_, &nodesHighWater_, &nodesFreeFirst_, &nodesFreeLast_, kNodeInUse}; }
  // The word that holds slot i's link (node link word or head word 0).
  std::uint32_t& SlotWord(const SlotSet& set, std::uint32_t i) {
    return set.inUseFlag == kHeadInUse ? HeadWords(i)[0] : words_[i];
  }
  std::uint32_t TakeSlot(const SlotSet& set);
  void FreeSlot(const SlotSet& set, std::uint32_t i);
  void RaisePeak();
  void Initialize();

  std::uint32_t* HeadWords(std::uint32_t head) const { return words_ + capacity_ - 2 - 2 * head; }
  std::uint32_t& HeadFirst(std::uint32_t head) const { return HeadWords(head)[0]; }
  std::uint8_t* Items() const { return reinterpret_cast<std::uint8_t*>(words_ + capacity_); }

  static constexpr std::uint32_t kHeadInUse = 0x02000000u;
  static constexpr std::uint32_t kNodeInUse = 0x04000000u;
  static constexpr std::uint32_t kReserved = 0x08000000u;
  static constexpr std::uint8_t kInlineStorage = 0x01;

  std::uint32_t headsUsed_ = 1;
  std::uint32_t headsHighWater_ = 1;
  std::uint32_t headsFreeFirst_ = 0;
  std::uint32_t headsFreeLast_ = 0;
  std::uint32_t nodesUsed_ = 1;
  std::uint32_t nodesHighWater_ = 1;
  std::uint32_t nodesFreeFirst_ = 0;
  std::uint32_t nodesFreeLast_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t peak_ = 3;
  std::uint32_t itemSize_;
  std::uint8_t flags_ = 0;
  std::uint32_t* words_ = nullptr;
};

// The pool of address-wide items (pointers or integers).
class UsIntPool : public BasePool {
 public:
  using Item = std::uintptr_t;

  UsIntPool(std::int32_t category, std::uint32_t count) : BasePool(category, count, sizeof(Item)) {}
  explicit UsIntPool(std::uint32_t size) : BasePool(size, sizeof(Item)) {}
  ~UsIntPool() override = default;

  std::uint32_t Add(ListHandle list, Item value) { return AddNode(list, &value); }
  std::uint32_t Find(ListHandle list, Item value) const { return FindNode(list, &value); }
  Item GetValue(std::uint32_t node) const { return *static_cast<const Item*>(GetItem(node)); }
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Pool
