#include "src/Vfx/Common/Pool/BasePool.h"

#include <algorithm>
#include <cstring>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Pool {

namespace {

constexpr std::uintptr_t kInlineAlignment = 16;

std::uint32_t RoundUpToEven(std::uint32_t count) {
  return count + (count & 1u);
}

}  // namespace

std::uint32_t BasePool::GetRequiredSize(std::uint32_t count, std::uint32_t itemSize) {
  return RoundUpToEven(count) * (itemSize + 4) + kHeaderSize;
}

BasePool::BasePool(std::int32_t category, std::uint32_t count, std::uint32_t itemSize) : itemSize_(itemSize) {
  static_assert(sizeof(UsIntPool) <= kHeaderSize, "the pool object must fit the header share of its block");
  capacity_ = std::min(RoundUpToEven(count), kMaxCapacity - 1);
  // A failed allocation leaves the pool without storage (HasStorage).
  words_ = static_cast<std::uint32_t*>(Memory::VfxAllocate(GetRequiredSize(capacity_, itemSize) - kHeaderSize,
                                                           category, Memory::kVfxDefaultAlignment));
  Initialize();
}

BasePool::BasePool(std::uint32_t size, std::uint32_t itemSize) : itemSize_(itemSize) {
  const auto start = reinterpret_cast<std::uintptr_t>(this);
  const std::uintptr_t words = (start + kHeaderSize + kInlineAlignment - 1) & ~(kInlineAlignment - 1);
  // Counted from where the words really start, so that a block that does not
  // begin on a 16-byte boundary still holds every slot.
  const std::uintptr_t end = start + size;
  const std::uintptr_t room = end > words ? end - words : 0;
  const std::uintptr_t slots = room / (itemSize + 4);
  capacity_ = static_cast<std::uint32_t>(std::min<std::uintptr_t>(slots, kMaxCapacity)) & ~1u;
  flags_ |= kInlineStorage;
  words_ = capacity_ >= 2 ? reinterpret_cast<std::uint32_t*>(words) : nullptr;
  Initialize();
}

BasePool::~BasePool() {
  if ((flags_ & kInlineStorage) == 0) Memory::VfxFree(words_);
}

void BasePool::Initialize() {
  if (words_ == nullptr) return;
  words_[0] = kReserved;
  HeadWords(0)[0] = kReserved;
  HeadWords(0)[1] = 0;
}

void BasePool::RaisePeak() {
  peak_ = std::max(peak_, nodesHighWater_ + 2 * headsHighWater_);
}

std::uint32_t BasePool::TakeSlot(const SlotSet& set) {
  std::uint32_t slot;
  if (*set.freeFirst != 0) {
    slot = *set.freeFirst;
    *set.freeFirst = SlotWord(set, slot) & kIndexMask;
    if (*set.freeFirst == 0) *set.freeLast = 0;
  } else {
    slot = (*set.highWater)++;
    RaisePeak();
  }
  ++*set.used;
  return slot;
}

void BasePool::FreeSlot(const SlotSet& set, std::uint32_t i) {
  std::uint32_t& used = *set.used;
  std::uint32_t& highWater = *set.highWater;
  std::uint32_t& freeFirst = *set.freeFirst;
  std::uint32_t& freeLast = *set.freeLast;
  const bool noneFree = used == highWater;
  if (i == highWater - 1) {
    if (noneFree) {
      --highWater;
      return;
    }
    // The new mark is one above the highest slot below i still in use (the
    // reserved slot 0 counts as in use); free slots at or above it leave.
    std::uint32_t mark = i;
    while (mark > 0 && (SlotWord(set, mark - 1) & (set.inUseFlag | kReserved)) == 0) --mark;
    if (mark <= 1 || mark <= freeFirst) {
      freeFirst = 0;
      freeLast = 0;
    } else if (mark <= freeLast) {
      std::uint32_t last = freeFirst;
      while (true) {
        const std::uint32_t next = SlotWord(set, last) & kIndexMask;
        if (next == 0 || next >= mark) break;
        last = next;
      }
      SlotWord(set, last) &= ~kIndexMask;
      freeLast = last;
    }
    highWater = mark;
    return;
  }
  std::uint32_t& word = SlotWord(set, i);
  if (noneFree) {
    word = 0;
    freeFirst = i;
    freeLast = i;
  } else if (i < freeFirst) {
    word = freeFirst;
    freeFirst = i;
  } else {
    std::uint32_t previous = freeFirst;
    while (true) {
      const std::uint32_t next = SlotWord(set, previous) & kIndexMask;
      if (next == 0 || next > i) break;
      previous = next;
    }
    word = SlotWord(set, previous) & kIndexMask;
    SlotWord(set, previous) = i;
    if (previous == freeLast) freeLast = i;
  }
}

BasePool::ListHandle BasePool::CreateList() {
  const std::uint32_t head = TakeSlot(Heads());
  HeadWords(head)[0] = kHeadInUse;
  HeadWords(head)[1] = 0;
  return head | kHandleBit;
}

std::uint32_t BasePool::AddNode(ListHandle list) {
  const std::uint32_t head = list & ~kHandleBit;
  const std::uint32_t node = TakeSlot(Nodes());
  words_[node] = kNodeInUse;
  std::uint32_t* record = HeadWords(head);
  if ((record[0] & kIndexMask) == 0) {
    record[0] = (record[0] & ~kIndexMask) | node;
  } else {
    std::uint32_t& lastWord = words_[record[1]];
    lastWord = (lastWord & ~kIndexMask) | node;
  }
  record[1] = node;
  return node;
}

std::uint32_t BasePool::AddNode(ListHandle list, const void* item) {
  const std::uint32_t node = AddNode(list);
  std::memcpy(GetItem(node), item, itemSize_);
  return node;
}

std::uint32_t BasePool::RemoveNode(ListHandle list, std::uint32_t node) {
  const std::uint32_t head = list & ~kHandleBit;
  std::uint32_t* record = HeadWords(head);
  const std::uint32_t next = words_[node] & kIndexMask;
  if ((record[0] & kIndexMask) == node) {
    record[0] = (record[0] & ~kIndexMask) | next;
    if (next == 0) record[1] = 0;
  } else {
    std::uint32_t previous = record[0] & kIndexMask;
    while (previous != 0 && (words_[previous] & kIndexMask) != node) previous = words_[previous] & kIndexMask;
    if (previous == 0) return 0;  // not a node of this list: nothing changes
    words_[previous] = (words_[previous] & ~kIndexMask) | next;
    if (next == 0) record[1] = previous;
  }
  words_[node] = 0;
  FreeSlot(Nodes(), node);
  --nodesUsed_;
  return next;
}

std::uint32_t BasePool::GetNode(ListHandle list, std::uint32_t position) const {
  std::uint32_t node = GetFirstNode(list);
  for (; node != 0 && position > 0; --position) node = GetNextNode(node);
  return node;
}

std::uint32_t BasePool::FindNode(ListHandle list, const void* item) const {
  for (std::uint32_t node = GetFirstNode(list); node != 0; node = GetNextNode(node))
    if (std::memcmp(GetItem(node), item, itemSize_) == 0) return node;
  return 0;
}

void BasePool::ClearList(ListHandle list) {
  while (GetFirstNode(list) != 0) RemoveNode(list, GetFirstNode(list));
}

void BasePool::DestroyList(ListHandle list) {
  const std::uint32_t head = list & ~kHandleBit;
  ClearList(list);
  HeadWords(head)[0] = 0;
  HeadWords(head)[1] = 0;
  FreeSlot(Heads(), head);
  --headsUsed_;
}

bool BasePool::HasRoom() const {
  return headsFreeFirst_ != 0 || nodesFreeFirst_ != 0 ||
         nodesHighWater_ + 2 * headsHighWater_ + 3 < capacity_;
}

bool BasePool::Check() const {
  if (words_ == nullptr) return true;
  std::uint32_t nodesSeen = 1;
  std::uint32_t headsSeen = 1;
  for (std::uint32_t head = 1; head < headsHighWater_; ++head) {
    const std::uint32_t first = HeadFirst(head);
    if ((first & kHeadInUse) == 0) continue;
    ++headsSeen;
    std::uint32_t last = 0;
    for (std::uint32_t node = first & kIndexMask; node != 0; node = GetNextNode(node)) {
      if (node >= nodesHighWater_ || (words_[node] & kNodeInUse) == 0 || nodesSeen > nodesUsed_) return false;
      ++nodesSeen;
      last = node;
    }
    if (HeadWords(head)[1] != last) return false;
  }
  auto freeCount = [this](std::uint32_t first, bool heads, std::uint32_t highWater) -> std::int64_t {
    std::int64_t count = 0;
    for (std::uint32_t slot = first; slot != 0;) {
      if (slot >= highWater || count > highWater) return -1;
      const std::uint32_t word = heads ? HeadFirst(slot) : words_[slot];
      if ((word & (kHeadInUse | kNodeInUse | kReserved)) != 0) return -1;
      ++count;
      const std::uint32_t next = word & kIndexMask;
      if (next != 0 && next <= slot) return -1;
      slot = next;
    }
    return count;
  };
  return headsSeen == headsUsed_ && nodesSeen == nodesUsed_ &&
         freeCount(headsFreeFirst_, true, headsHighWater_) == headsHighWater_ - headsUsed_ &&
         freeCount(nodesFreeFirst_, false, nodesHighWater_) == nodesHighWater_ - nodesUsed_;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Pool
