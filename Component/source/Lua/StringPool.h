#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

class StringPool;

// One distinct text of a pool with the number of handles that hold it.
struct StringPoolEntry {
  std::uint32_t hash = 0;
  std::uint32_t refCount = 0;
  Yorb::Misc::Utf8String text;
};

// Told when a text is interned whose hash another text of the pool already
// has. Both names stay distinct: handles compare their entries on a hash match.
class NameCollisionListener {
 public:
  virtual ~NameCollisionListener() = default;
  virtual void OnNameCollision(const Yorb::Misc::Utf8String& existing,
                               const Yorb::Misc::Utf8String& added) = 0;
};

// A handle of an interned text: cheap to copy, compared by hash first and by
// entry when the hashes match, so two texts with one hash stay two names.
class InternedString {
 public:
  static constexpr std::uint32_t kReleasedHash = 0xFFFFFFFFu;

  InternedString() = default;
  // Copies and releases are inline: call records, timer entries and value
  // lists copy names all the time.
  InternedString(const InternedString& other)
      : pool_(other.pool_), hash_(other.hash_), entry_(other.entry_), byteLength_(other.byteLength_) {
    Retain();
  }
  InternedString(InternedString&& other) noexcept;
  InternedString& operator=(const InternedString& other) {
    if (hash_ == other.hash_ && entry_ == other.entry_) return *this;
    Release();
    pool_ = other.pool_;
    hash_ = other.hash_;
    entry_ = other.entry_;
    byteLength_ = other.byteLength_;
    Retain();
    return *this;
  }
  InternedString& operator=(InternedString&& other) noexcept;
  ~InternedString() { Release(); }

  // The handle of the empty text: no entry, hash 0.
  static InternedString ZeroFilled();

  inline void Release();
  const Yorb::Misc::Utf8String& GetString() const;
  std::uint32_t GetRefCount() const { return entry_ ? entry_->refCount : 0; }
  std::uint32_t GetHash() const { return hash_; }
  std::uint32_t GetByteLength() const { return byteLength_; }
  bool IsEmpty() const { return entry_ == nullptr; }
  StringPool* GetPool() const { return pool_; }

  // Same name: the same entry, or both empty.
  bool operator==(const InternedString& other) const {
    return hash_ == other.hash_ ? entry_ == other.entry_ : !entry_ && !other.entry_;
  }
  bool operator!=(const InternedString& other) const { return !(*this == other); }

  // The key of hash maps: equal handles give equal values.
  std::size_t HashValue() const { return entry_ ? hash_ : 0u; }

 private:
  friend class StringPool;
  // Takes one reference of the entry, whose hash and byte length the pool
  // already knows.
  InternedString(StringPool* pool, StringPoolEntry* entry, std::uint32_t hash, std::uint32_t byteLength)
      : pool_(pool), hash_(hash), entry_(entry), byteLength_(byteLength) {
    Retain();
  }
  void Retain() {
    if (pool_) ++entry_->refCount;
  }

  StringPool* pool_ = nullptr;
  std::uint32_t hash_ = kReleasedHash;
  StringPoolEntry* entry_ = nullptr;
  std::uint32_t byteLength_ = 0;
};

struct InternedStringHash {
  std::size_t operator()(const InternedString& s) const { return s.HashValue(); }
};

// The engine's interned texts, one entry per distinct text, found by a
// hash of the text's words and then by text; an entry's NameHash is made
// once, with the entry. No lock: one engine thread uses it.
class StringPool {
 public:
  StringPool();
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;
  ~StringPool();

  // The handle of the text's entry (made on first use); the empty text gives
  // the zero-filled handle.
  // Inline over Find, which answers a plain pointer: the handle is built in
  // the caller's frame, not returned through memory from another call.
  inline InternedString Intern(const Yorb::Misc::Utf8String& text);
  // Drops one reference; the last one removes the entry.
  void Release(StringPoolEntry* entry) {
    if (--entry->refCount == 0) Remove(entry);
  }
  static std::uint32_t GetRefCount(const StringPoolEntry* entry) { return entry->refCount; }

  std::size_t GetEntryCount() const { return entryCount_; }
  std::uint32_t GetCollisionCount() const { return collisions_; }
  // Not owned; null stops the reports.
  void SetCollisionListener(NameCollisionListener* listener) { listener_ = listener; }

 private:
  void Remove(StringPoolEntry* entry);
  void Grow();
  // The entry of a non-empty text, or null when the pool does not hold it.
  StringPoolEntry* Find(const Yorb::Misc::Utf8String& text) const;
  // Find for texts whose bytes the probe does not compare as words.
  StringPoolEntry* FindLong(const Yorb::Misc::Utf8String& text, std::uint32_t place) const;
  // A non-empty text the table does not hold yet.
  InternedString Add(const Yorb::Misc::Utf8String& text);

  // Open addressing by the place hash of the text (see StringPool.cpp)
  // with linear probing. At most half full.
  // Each slot keeps its entry's place hash and byte length in one key, so a
  // probe reads no entry it passes by and tests both at once; a text's
  // length is never 0, so the key of an empty slot, 0, is no entry's.
  struct Slot {
    std::uint64_t key;
    StringPoolEntry* entry;
  };
  static std::uint64_t SlotKey(std::uint32_t place, std::uint32_t byteLength) {
    return place | std::uint64_t{byteLength} << 32;
  }
  static std::uint32_t SlotHash(const Slot& slot) { return static_cast<std::uint32_t>(slot.key); }
  // Per NameHash in use: how many entries have it and one of them, so a new
  // text with a hash in use is told as a collision.
  struct HashUse {
    StringPoolEntry* entry;
    std::uint32_t entries;
  };
  std::unordered_map<std::uint32_t, HashUse> hashUses_;
  // Never empty (one empty slot before the first name), so a probe needs no
  // test of the table's size.
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t entryCount_ = 0;
  std::uint32_t collisions_ = 0;
  NameCollisionListener* listener_ = nullptr;
};

inline InternedString StringPool::Intern(const Yorb::Misc::Utf8String& text) {
  if (text.IsEmpty()) return InternedString::ZeroFilled();
  StringPoolEntry* entry = Find(text);
  if (!entry) return Add(text);
  return InternedString(this, entry, entry->hash, text.GetByteLength());
}

inline void InternedString::Release() {
  if (pool_) pool_->Release(entry_);
  pool_ = nullptr;
  hash_ = kReleasedHash;
  entry_ = nullptr;
  byteLength_ = 0;
}

// Whether text ends with tail, counted in characters.
bool EndsWith(const Yorb::Misc::Utf8String& text, const Yorb::Misc::Utf8String& tail);

}  // namespace Component::Lua::GameEngine
