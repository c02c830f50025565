#include "Component/source/Lua/StringPool.h"

#include <cstring>
#include <utility>

#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/SameBytes.h"

namespace Component::Lua::GameEngine {

namespace {
constexpr std::size_t kInitialSlots = 64;
}  // namespace

InternedString::InternedString(StringPool* pool, StringPoolEntry* entry)
    : pool_(pool), hash_(entry->hash), entry_(entry), byteLength_(entry->text.GetByteLength()) {
  Retain();
}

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

StringPool::~StringPool() {
  for (const Slot& slot : slots_) delete slot.entry;
}

void StringPool::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, Slot{0, nullptr});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.entry) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

InternedString StringPool::Intern(const Yorb::Misc::Utf8String& text) {
  if (text.IsEmpty()) return InternedString::ZeroFilled();
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  const std::uint32_t hash = NameHash(bytes, length, 0);
  // A name met again, the engine's common case, is found without a look at
  // the table's fill or any bookkeeping for a new entry.
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].entry; i = (i + 1) & mask) {
      StringPoolEntry* e = slots_[i].entry;
      if (slots_[i].hash == hash && e->text.GetByteLength() == length &&
          SameBytes(e->text.GetBuffer(), bytes, length))
        return InternedString(this, e);
    }
  }
  return Add(text, hash);
}

InternedString StringPool::Add(const Yorb::Misc::Utf8String& text, std::uint32_t hash) {
  if ((entryCount_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  const StringPoolEntry* sameHash = nullptr;
  for (; slots_[i].entry; i = (i + 1) & mask) {
    if (slots_[i].hash == hash) sameHash = slots_[i].entry;
  }
  auto* entry = new StringPoolEntry{hash, 0, text};
  slots_[i] = Slot{hash, entry};
  ++entryCount_;
  if (sameHash) {
    ++collisions_;
    if (listener_) listener_->OnNameCollision(sameHash->text, text);
  }
  return InternedString(this, entry);
}

void StringPool::Remove(StringPoolEntry* entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = entry->hash & mask;
  while (slots_[i].entry != entry) i = (i + 1) & mask;
  // Backward shift: move later entries of the probe run into the hole.
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & mask; slots_[j].entry; j = (j + 1) & mask) {
    const std::size_t home = slots_[j].hash & mask;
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
