#include "src/Vfx/Vek/Graph/GenesisBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Vek/Graph/CurveHeader.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

namespace {

constexpr std::int32_t kTableCategory = 11;
constexpr std::int32_t kResizeCategory = 0;
constexpr std::uint32_t kTableAlignment = 16;
// The bound control node follows the owner word of the emitting curve.
constexpr std::size_t kTargetPosition = 4 + kOwnerWordSize;

GenesisEntry* AllocateTable(std::uint32_t capacity, std::int32_t category) {
  if (capacity == 0) return nullptr;
  void* block = Common::Memory::VfxAllocate(sizeof(GenesisEntry) * capacity, category, kTableAlignment);
  if (block == nullptr) return nullptr;
  // Unused slots belong to no chain.
  std::memset(block, 0, sizeof(GenesisEntry) * capacity);
  return static_cast<GenesisEntry*>(block);
}

}  // namespace

BaseGenesisBuffer::BaseGenesisBuffer(void* owner, std::uint32_t capacity, std::uint8_t flag)
    : owner_(owner), flag_(flag) {
  capacity = std::min(capacity, kMaxCapacity);
  table_ = AllocateTable(capacity, kTableCategory);
  capacity_ = table_ != nullptr ? capacity : 0;
}

BaseGenesisBuffer::~BaseGenesisBuffer() {
  if (table_ != nullptr) Common::Memory::VfxFree(table_);
}

void BaseGenesisBuffer::ForgetChains(std::uint32_t first) {
  // first < capacity_ whenever there are entries; the walk wraps once at most.
  std::uint32_t i = first;
  for (std::uint32_t k = 0; k < count_; ++k) {
    table_[i].list = nullptr;
    if (++i == capacity_) i = 0;
  }
}

void BaseGenesisBuffer::EndFrame() {
  ForgetChains(0);
  lastCount_ = count_;
  peak_ = std::max(peak_, count_);
  count_ = 0;
}

std::uint16_t BaseGenesisBuffer::IndexOf(const GenesisEntry* entry) const {
  if (table_ == nullptr || entry < table_ || entry >= table_ + capacity_) return kNoIndex;
  return static_cast<std::uint16_t>(entry - table_);
}

void BaseGenesisBuffer::Unlink(std::uint32_t index) {
  GenesisEntry& e = table_[index];
  if (e.list == nullptr) return;
  if (e.previous >= 0) {
    table_[e.previous].next = e.next;
  } else {
    e.list->head = e.next;
  }
  if (e.next >= 0) {
    table_[e.next].previous = e.previous;
  } else {
    e.list->tail = e.previous;
  }
  e.list = nullptr;
  e.previous = e.next = -1;
}

void BaseGenesisBuffer::Detach(GenesisList& list) {
  for (std::int16_t i = list.head; i >= 0 && static_cast<std::uint32_t>(i) < capacity_;) {
    const std::int16_t next = table_[i].next;
    table_[i].list = nullptr;
    i = next;
  }
  list.head = list.tail = -1;
}

void BaseGenesisBuffer::Link(GenesisList& list, std::uint32_t index, std::int32_t value, void* source) {
  // A reused slot leaves the chain it was in first (a ring overwrite).
  Unlink(index);
  GenesisEntry& e = table_[index];
  e.source = source;
  e.value = value;
  IGenesisTarget* target = nullptr;
  if (source != nullptr)
    std::memcpy(&target, static_cast<std::byte*>(source) + kTargetPosition, sizeof target);
  e.target = target;
  const auto i = static_cast<std::int16_t>(index);
  if (list.head < 0) {
    list.head = i;
    e.previous = -1;
  } else {
    table_[list.tail].next = i;
    e.previous = list.tail;
  }
  e.next = -1;
  list.tail = i;
  e.list = &list;
  if (target != nullptr) target->RequestDeferredBirths();
}

bool BaseGenesisBuffer::Move(std::uint32_t capacity, std::uint32_t first, std::uint32_t keep,
                             std::int32_t category) {
  capacity = std::min(capacity, kMaxCapacity);
  GenesisEntry* table = AllocateTable(capacity, category);
  if (table == nullptr && capacity != 0) return false;
  // Entries that do not move leave their chains.
  for (std::uint32_t k = keep; k < count_; ++k) Unlink((first + k) % capacity_);
  std::int16_t* renumber = nullptr;
  std::int16_t stackMap[1];
  renumber = capacity_ != 0 ? static_cast<std::int16_t*>(Common::Memory::VfxAllocate(
                                  sizeof(std::int16_t) * capacity_, kResizeCategory, kTableAlignment))
                            : stackMap;
  if (renumber == nullptr) {
    if (table != nullptr) Common::Memory::VfxFree(table);
    return false;
  }
  for (std::uint32_t k = 0; k < capacity_; ++k) renumber[k] = -1;
  for (std::uint32_t k = 0; k < keep; ++k) {
    const std::uint32_t old = (first + k) % capacity_;
    table[k] = table_[old];
    renumber[old] = static_cast<std::int16_t>(k);
  }
  // Relink: neighbour indices and chain ends follow their entries.
  auto map = [&](std::int16_t i) { return i < 0 ? i : renumber[i]; };
  for (std::uint32_t k = 0; k < keep; ++k) {
    GenesisEntry& e = table[k];
    e.previous = map(e.previous);
    e.next = map(e.next);
    if (e.list != nullptr) {
      if (e.previous < 0) e.list->head = static_cast<std::int16_t>(k);
      if (e.next < 0) e.list->tail = static_cast<std::int16_t>(k);
    }
  }
  if (renumber != stackMap) Common::Memory::VfxFree(renumber);
  if (table_ != nullptr) Common::Memory::VfxFree(table_);
  table_ = table;
  capacity_ = capacity;
  count_ = keep;
  return true;
}

void SureGenesisBuffer::Resize(std::uint32_t capacity) {
  const std::uint32_t target = capacity >= capacity_ ? capacity : count_;
  if (target == capacity_) return;
  Move(target, 0, count_, kResizeCategory);
}

bool SureGenesisBuffer::AddEntry(GenesisList& list, std::int32_t value, void* source) {
  if (capacity_ == 0 || count_ >= capacity_ - 1) return false;
  Link(list, count_, value, source);
  ++count_;
  return true;
}

void RingGenesisBuffer::EndFrame() {
  ForgetChains(start_);
  start_ = 0;
  count_ = 0;
}

GenesisEntry* RingGenesisBuffer::GetEntry(std::uint32_t index) {
  if (capacity_ == 0 || index >= capacity_) return nullptr;
  const std::uint32_t distance = (index + capacity_ - start_) % capacity_;
  return distance < count_ ? &table_[index] : nullptr;
}

void RingGenesisBuffer::Resize(std::uint32_t capacity) {
  capacity = std::min(capacity, kMaxCapacity);
  if (capacity == capacity_) return;
  const std::uint32_t keep = std::min(count_, capacity);
  const std::uint32_t first = count_ > capacity ? (start_ + count_ - capacity) % capacity_ : start_;
  if (Move(capacity, first, keep, kResizeCategory)) start_ = 0;
}

bool RingGenesisBuffer::AddEntry(GenesisList& list, std::int32_t value, void* source) {
  if (capacity_ == 0) return false;  // a ring without entries has nowhere to write
  // start_ < capacity_ and count_ <= capacity_: one subtraction wraps.
  std::uint32_t at = start_ + count_;
  if (at >= capacity_) at -= capacity_;
  Link(list, at, value, source);
  if (count_ < capacity_) {
    ++count_;
  } else if (++start_ == capacity_) {
    start_ = 0;
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
