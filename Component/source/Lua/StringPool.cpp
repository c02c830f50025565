#include "Component/source/Lua/StringPool.h"

#include <cstring>
#include <utility>

#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/SameBytes.h"

namespace Component::Lua::GameEngine {

namespace {

constexpr std::size_t kInitialSlots = 64;

std::uint64_t Word(const char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint32_t HalfWord(const char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Two words folded through their full 128-bit product, each first mixed
// with a constant of its own so that no word of zeros empties the product.
[[gnu::always_inline]] inline std::uint64_t Fold(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kA = 0xa0761d6478bd642fu;
  constexpr std::uint64_t kB = 0xe7037ed1a0b428dbu;
  const unsigned __int128 product = static_cast<unsigned __int128>(a ^ kA) * (b ^ kB);
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Where a text sits in the table. Not its NameHash, which a name met again
// does not need (its entry keeps it): the text's whole words, read inside
// it, folded once for up to 16 bytes, once more per 16 bytes past them.
[[gnu::always_inline]] inline std::uint32_t PlaceHash(const char* bytes, std::uint32_t length) {
  constexpr std::uint32_t kWord = sizeof(std::uint64_t);
  constexpr std::uint32_t kHalf = sizeof(std::uint32_t);
  std::uint64_t a;
  std::uint64_t b;
  if (length > 2 * kWord) {
    std::uint64_t state = length;
    for (std::uint32_t at = 0; length - at > 2 * kWord; at += 2 * kWord)
      state = Fold(Word(bytes + at) ^ state, Word(bytes + at + kWord));
    a = Word(bytes + length - 2 * kWord) ^ state;
    b = Word(bytes + length - kWord);
  } else if (length >= kWord) {
    a = Word(bytes) ^ length;
    b = Word(bytes + length - kWord);
  } else if (length >= kHalf) {
    a = (std::uint64_t{HalfWord(bytes)} << 32 | HalfWord(bytes + length - kHalf)) ^ length;
    b = 0;
  } else {
    const auto byte = [bytes](std::uint32_t at) {
      return std::uint64_t{static_cast<std::uint8_t>(bytes[at])};
    };
    a = (length == 0 ? 0 : byte(0) << 16 | byte(length / 2) << 8 | byte(length - 1)) ^ length;
    b = 0;
  }
  return static_cast<std::uint32_t>(Fold(a, b));
}

std::uint32_t PlaceHash(const Yorb::Misc::Utf8String& text) {
  return PlaceHash(text.GetBuffer(), text.GetByteLength());
}

}  // namespace

InternedString::InternedString(InternedString&& other) noexcept
    : pool_(other.pool_), hash_(other.hash_), entry_(other.entry_), byteLength_(other.byteLength_) {
  other.pool_ = nullptr;
  other.hash_ = kReleasedHash;
  other.entry_ = nullptr;
  other.byteLength_ = 0;
}

InternedString& InternedString::operator=(InternedString&& other) noexcept {
  if (this == &other) return *this;
  Release();
  pool_ = std::exchange(other.pool_, nullptr);
  hash_ = std::exchange(other.hash_, kReleasedHash);
  entry_ = std::exchange(other.entry_, nullptr);
  byteLength_ = std::exchange(other.byteLength_, 0u);
  return *this;
}

InternedString InternedString::ZeroFilled() {
  InternedString s;
  s.hash_ = 0;
  return s;
}

const Yorb::Misc::Utf8String& InternedString::GetString() const {
  static const Yorb::Misc::Utf8String empty;
  return entry_ ? entry_->text : empty;
}

StringPool::StringPool() : slots_(1, Slot{0, nullptr}) {}

StringPool::~StringPool() {
  for (const Slot& slot : slots_) delete slot.entry;
}

void StringPool::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.size() < kInitialSlots ? kInitialSlots : old.size() * 2, Slot{0, nullptr});
  mask_ = slots_.size() - 1;
  const std::size_t mask = mask_;
  for (const Slot& slot : old) {
    if (!slot.entry) continue;
    std::size_t i = SlotHash(slot) & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

StringPoolEntry* StringPool::Find(const Yorb::Misc::Utf8String& text) const {
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  const std::uint32_t place = PlaceHash(bytes, length);
  if (length - kSameWordBytesMin > kSameWordBytesMax - kSameWordBytesMin) return FindLong(text, place);
  // A name met again, the engine's common case, is found without a look at
  // the table's fill or any bookkeeping for a new entry, and without a call.
  const std::uint64_t key = SlotKey(place, length);
  const Slot* const slots = slots_.data();
  const std::size_t mask = mask_;
  for (std::size_t i = place & mask;; i = (i + 1) & mask) {
    const std::uint64_t slotKey = slots[i].key;
    if (slotKey == key) {
      if (SameWordBytes(slots[i].entry->text.GetBuffer(), bytes, length)) return slots[i].entry;
    } else if (slotKey == 0) {
      return nullptr;
    }
  }
}

StringPoolEntry* StringPool::FindLong(const Yorb::Misc::Utf8String& text, std::uint32_t place) const {
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  const std::uint64_t key = SlotKey(place, length);
  for (std::size_t i = place & mask_; slots_[i].key != 0; i = (i + 1) & mask_) {
    if (slots_[i].key == key && SameBytes(slots_[i].entry->text.GetBuffer(), bytes, length))
      return slots_[i].entry;
  }
  return nullptr;
}

InternedString StringPool::Add(const Yorb::Misc::Utf8String& text) {
  const std::uint32_t hash = NameHash(text);
  const std::uint32_t length = text.GetByteLength();
  if ((entryCount_ + 1) * 2 > slots_.size()) Grow();
  const std::uint32_t place = PlaceHash(text);
  std::size_t i = place & mask_;
  while (slots_[i].entry) i = (i + 1) & mask_;
  auto* entry = new StringPoolEntry{hash, 0, text};
  slots_[i] = Slot{SlotKey(place, length), entry};
  ++entryCount_;
  const auto [use, first] = hashUses_.try_emplace(hash, HashUse{entry, 0});
  ++use->second.entries;
  if (!first) {
    ++collisions_;
    if (listener_) listener_->OnNameCollision(use->second.entry->text, text);
  }
  return InternedString(this, entry, hash, length);
}

void StringPool::Remove(StringPoolEntry* entry) {
  const auto use = hashUses_.find(entry->hash);
  if (--use->second.entries == 0) {
    hashUses_.erase(use);
  } else if (use->second.entry == entry) {
    // Another text has this hash: it answers for the hash from now on.
    for (const Slot& slot : slots_) {
      if (slot.entry && slot.entry != entry && slot.entry->hash == entry->hash) {
        use->second.entry = slot.entry;
        break;
      }
    }
  }
  const std::size_t mask = mask_;
  std::size_t i = PlaceHash(entry->text) & mask;
  while (slots_[i].entry != entry) i = (i + 1) & mask;
  // Backward shift: move later entries of the probe run into the hole.
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & mask; slots_[j].entry; j = (j + 1) & mask) {
    const std::size_t home = SlotHash(slots_[j]) & mask;
    const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = Slot{0, nullptr};
  --entryCount_;
  delete entry;
}

bool EndsWith(const Yorb::Misc::Utf8String& text, const Yorb::Misc::Utf8String& tail) {
  const int textLength = text.GetLength();
  const int tailLength = tail.GetLength();
  if (textLength < tailLength) return false;
  if (textLength == tailLength) return text.Equals(tail);
  return text.CompareSubString(textLength - tailLength, tailLength, tail) == 0;
}

}  // namespace Component::Lua::GameEngine
