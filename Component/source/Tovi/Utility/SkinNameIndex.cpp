#include "Component/source/Tovi/Utility/SkinNameIndex.h"

#include <cstdint>
#include <cstring>

namespace Tovi::Utility {

namespace {

// Slots stay at most half full, so probe runs stay short.
constexpr std::size_t kSlotsPerName = 2;
constexpr std::size_t kFewestSlots = 16;
constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kWordMultiplier = 0xFF51AFD7ED558CCDull;
constexpr std::uint64_t kFinalMultiplier = 0xC4CEB9FE1A85EC53ull;
constexpr int kHashFold = 33;

// Takes in one word of the name.
std::uint64_t Combine(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kWordMultiplier;
  return hash ^ (hash >> kHashFold);
}

// Spreads every bit over the low ones, which pick the slot: names that
// differ only in their last bytes ("Skin.1", "Skin.2") differ in the high
// bits of a word.
std::uint64_t Finish(std::uint64_t hash) {
  hash *= kFinalMultiplier;
  return hash ^ (hash >> kHashFold);
}

}  // namespace

std::size_t SkinNameIndex::Hash(std::string_view name) {
  // Names are short: eight bytes at a time, each mixed in by a
  // multiplication. Inline, it costs a third of the library's string hash.
  std::uint64_t hash = kHashSeed ^ name.size();
  const char* at = name.data();
  std::size_t left = name.size();
  for (; left >= sizeof(std::uint64_t); at += sizeof(std::uint64_t), left -= sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    hash = Combine(hash, word);
  }
  if (left > 0) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < left; ++k) {
      word |= std::uint64_t{static_cast<unsigned char>(at[k])} << (8 * k);
    }
    hash = Combine(hash, word);
  }
  return static_cast<std::size_t>(Finish(hash));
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
