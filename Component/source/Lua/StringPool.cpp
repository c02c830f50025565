#include "Component/source/Lua/StringPool.h"

#include <utility>

#include "Component/source/Lua/NameHash.h"

namespace Component::Lua::GameEngine {

InternedString::InternedString(StringPool* pool, StringPoolEntry* entry)
    : pool_(pool), hash_(entry->hash), entry_(entry), byteLength_(entry->text.GetByteLength()) {
  Retain();
}

InternedString::InternedString(const InternedString& other)
    : pool_(other.pool_), hash_(other.hash_), entry_(other.entry_), byteLength_(other.byteLength_) {
  Retain();
}

InternedString::InternedString(InternedString&& other) noexcept
    : pool_(other.pool_), hash_(other.hash_), entry_(other.entry_), byteLength_(other.byteLength_) {
  other.pool_ = nullptr;
  other.hash_ = kReleasedHash;
  other.entry_ = nullptr;
  other.byteLength_ = 0;
}

InternedString& InternedString::operator=(const InternedString& other) {
  if (hash_ == other.hash_ && entry_ == other.entry_) return *this;
  Release();
  pool_ = other.pool_;
  hash_ = other.hash_;
  entry_ = other.entry_;
  byteLength_ = other.byteLength_;
  Retain();
  return *this;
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

void InternedString::Retain() {
  if (pool_) ++entry_->refCount;
}

void InternedString::Release() {
  if (pool_) pool_->Release(entry_);
  pool_ = nullptr;
  hash_ = kReleasedHash;
  entry_ = nullptr;
  byteLength_ = 0;
}

const Yorb::Misc::Utf8String& InternedString::GetString() const {
  static const Yorb::Misc::Utf8String empty;
  return entry_ ? entry_->text : empty;
}

StringPool::~StringPool() {
  for (auto& [hash, head] : byHash_) {
    while (head) delete std::exchange(head, head->sameHash);
  }
}

InternedString StringPool::Intern(const Yorb::Misc::Utf8String& text) {
  if (text.IsEmpty()) return InternedString::ZeroFilled();
  const std::uint32_t hash = NameHash(text);
  StringPoolEntry*& head = byHash_[hash];
  for (StringPoolEntry* e = head; e; e = e->sameHash) {
    if (e->text.Equals(text)) return InternedString(this, e);
  }
  auto* entry = new StringPoolEntry{text, hash, 0, head};
  if (head) {
    ++collisions_;
    if (listener_) listener_->OnNameCollision(head->text, text);
  }
  head = entry;
  ++entryCount_;
  return InternedString(this, entry);
}

void StringPool::Release(StringPoolEntry* entry) {
  if (--entry->refCount != 0) return;
  auto it = byHash_.find(entry->hash);
  StringPoolEntry** link = &it->second;
  while (*link != entry) link = &(*link)->sameHash;
  *link = entry->sameHash;
  if (!it->second) byHash_.erase(it);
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
