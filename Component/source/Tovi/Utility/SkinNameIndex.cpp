#include "Component/source/Tovi/Utility/SkinNameIndex.h"

#include <functional>

namespace Tovi::Utility {

namespace {

// Slots stay at most half full, so probe runs stay short.
constexpr std::size_t kSlotsPerName = 2;
constexpr std::size_t kFewestSlots = 16;

}  // namespace

std::size_t SkinNameIndex::Hash(std::string_view name) {
  return std::hash<std::string_view>{}(name);
}

void SkinNameIndex::Reserve(std::size_t count) {
  std::size_t wanted = kFewestSlots;
  while (wanted < count * kSlotsPerName) {
    wanted *= 2;
  }
  if (wanted > slots_.size()) {
    Rebuild(wanted);
  }
}

void SkinNameIndex::Rebuild(std::size_t slotCount) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slotCount, Slot{});
  for (const Slot& slot : old) {
    if (slot.skin != nullptr) {
      Place(slot);
    }
  }
}

void SkinNameIndex::Place(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = slot.hash & mask;
  while (slots_[at].skin != nullptr) {
    at = (at + 1) & mask;
  }
  slots_[at] = slot;
}

bool SkinNameIndex::Insert(std::string_view name, const Skin* skin) {
  const std::size_t hash = Hash(name);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].skin != nullptr; at = (at + 1) & mask) {
      if (slots_[at].hash == hash && slots_[at].name == name) {
        return false;
      }
    }
  }
  if ((size_ + 1) * kSlotsPerName > slots_.size()) {
    Reserve(size_ + 1);
  }
  Place(Slot{name, skin, hash});
  ++size_;
  return true;
}

const Skin* SkinNameIndex::Find(std::string_view name) const {
  if (slots_.empty()) {
    return nullptr;
  }
  const std::size_t hash = Hash(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask; slots_[at].skin != nullptr; at = (at + 1) & mask) {
    if (slots_[at].hash == hash && slots_[at].name == name) {
      return slots_[at].skin;
    }
  }
  return nullptr;
}

}  // namespace Tovi::Utility
