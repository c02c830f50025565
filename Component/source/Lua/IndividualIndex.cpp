#include "Component/source/Lua/IndividualIndex.h"

namespace Component::Lua::GameEngine {

IndividualIndexTable::IndividualIndexTable() {
  kindCodes_[0] = KindCode(0);
}

Yorb::Misc::BitIndexAllocator& IndividualIndexTable::AllocatorOf(std::uint8_t kind) {
  auto& allocator = allocators_[kind];
  if (!allocator) {
    allocator = std::make_unique<Yorb::Misc::BitIndexAllocator>(kIndexSerialCapacity);
    kindCodes_.emplace(kind, KindCode(kind));
  }
  return *allocator;
}

IndividualIndex IndividualIndexTable::Allocate(std::uint8_t kind) {
  kind &= 0xF;
  const std::uint32_t position = AllocatorOf(kind).Allocate();
  if (position >= kIndexSerialCapacity) {
    if (listener_) listener_->OnSerialsExhausted(kind);
    return kInvalidIndividualIndex;
  }
  const IndividualIndex index = KindCode(kind) + position + 1;
  if (!IsClient(index)) references_[index] = 1;
  return index;
}

IndividualIndex IndividualIndexTable::AllocateClient(std::uint32_t serial) {
  if (serial == 0 || serial > kIndexSerialCapacity || !AllocatorOf(kClientIndexKind).TryMark(serial - 1)) {
    if (listener_) listener_->OnClientSerialInUse(serial);
    return kInvalidIndividualIndex;
  }
  return KindCode(kClientIndexKind) + serial;
}

void IndividualIndexTable::Retain(IndividualIndex index) {
  if (!counting_ && IsClient(index)) return;
  ++references_[index];
}

void IndividualIndexTable::Release(IndividualIndex index) {
  auto it = references_.find(index);
  if (it == references_.end()) return;
  if (--it->second > 0) return;
  references_.erase(it);
  FreeSerial(index);
}

bool IndividualIndexTable::ReleaseKeepSerial(IndividualIndex index) {
  if (!counting_) return false;
  auto it = references_.find(index);
  if (it == references_.end()) return true;
  if (--it->second > 0) return false;
  references_.erase(it);
  return true;
}

void IndividualIndexTable::FreeSerial(IndividualIndex index) {
  const std::uint32_t serial = index & kIndexSerialMask;
  auto it = allocators_.find(KindOf(index));
  if (serial == 0 || it == allocators_.end()) return;
  it->second->Free(serial - 1);
}

bool IndividualIndexTable::IsValid(IndividualIndex index) const {
  auto it = kindCodes_.find(KindOf(index));
  return it != kindCodes_.end() && (index & kIndexTagAndKindMask) == it->second;
}

std::uint32_t IndividualIndexTable::KindCodeOf(IndividualIndex index) const {
  auto it = kindCodes_.find(KindOf(index));
  return it == kindCodes_.end() ? kInvalidIndividualIndex : it->second;
}

std::uint32_t IndividualIndexTable::ReferenceCount(IndividualIndex index) const {
  auto it = references_.find(index);
  return it == references_.end() ? 0 : it->second;
}

}  // namespace Component::Lua::GameEngine
