#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "Component/source/Tovi/AddressHash.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Counted copies of texts under one lock, so that equal texts held through
// the pool share one string object. Any thread may acquire and release; a
// returned copy stays valid, without the lock, while its holder keeps its
// count, and its text never changes. Texts compare byte for byte.
class SharedStringPool {
 public:
  // While it answers true (the toolkit shuts down) releases change nothing.
  using ShutdownQuery = std::function<bool()>;

  // Asks the toolkit's shutdown flag.
  SharedStringPool();
  explicit SharedStringPool(ShutdownQuery shuttingDown);
  SharedStringPool(const SharedStringPool&) = delete;
  SharedStringPool& operator=(const SharedStringPool&) = delete;
  ~SharedStringPool();

  // The pooled copy of `text` with its count raised, made with count 1 when
  // the pool has none; the empty text answers the shared empty string
  // without taking the lock.
  const Yorb::Misc::Utf8String* Acquire(std::string_view text);
  // Lowers the count of exactly this copy and frees it at 0. Null, the
  // shared empty string, a string without bytes and a string the pool did
  // not hand out are ignored; so is every release while shutting down.
  void Release(const Yorb::Misc::Utf8String* pooled);
  // Forgets every pooled text whatever its count: later acquisitions make
  // new copies. Copies still held stay readable; their holders' releases
  // free them, and whatever is left goes with the pool.
  void Clear();

  // Pooled texts (those forgotten by `Clear` not included).
  std::size_t GetCount() const;
  // The count of the pooled copy of `text`; 0 when there is none.
  std::int32_t GetUseCount(std::string_view text) const;

 private:
  // A pooled copy and its count; the pool hands out the text's address.
  struct Node {
    explicit Node(std::string_view bytes) : text(bytes.data(), static_cast<int>(bytes.size())) {}
    Yorb::Misc::Utf8String text;
    std::int32_t count = 1;
    // Forgotten by `Clear`: no longer found by its text.
    bool forgotten = false;
  };

  static std::string_view BytesOf(const Yorb::Misc::Utf8String& text) {
    return {text.GetBuffer(), text.GetByteLength()};
  }

  // The lock is held for one look-up: a thread that finds it taken tries a
  // few more times before it sleeps.
  class Lock {
   public:
    void lock();
    void unlock() { mutex_.unlock(); }

   private:
    std::mutex mutex_;
  };

  ShutdownQuery shuttingDown_;
  mutable Lock mutex_;
  // Every copy handed out and still counted, by its address: a release
  // finds its entry without reading the string it was handed, so releasing
  // a string the pool never had (or no longer has) touches nothing.
  std::unordered_map<const Yorb::Misc::Utf8String*, std::unique_ptr<Node>, AddressHash> nodes_;
  // The copies acquisitions find, by a view of their own text.
  std::unordered_map<std::string_view, Node*> index_;
};

// The pool of the process, made on first use.
SharedStringPool& GetSharedStringPool();
// The one shared empty string: never counted, never freed.
const Yorb::Misc::Utf8String& GetSharedEmptyString();

inline const Yorb::Misc::Utf8String* AcquireSharedString(std::string_view text) {
  return GetSharedStringPool().Acquire(text);
}
inline void ReleaseSharedString(const Yorb::Misc::Utf8String* pooled) {
  GetSharedStringPool().Release(pooled);
}
// The desktop window calls it when it goes, at the end of the toolkit's life.
inline void ClearSharedStringPool() {
  GetSharedStringPool().Clear();
}

// A holder: one counted use of a pooled text (or of the shared empty
// string). Copies acquire the same text again, destruction releases.
class SharedString {
 public:
  // Built through the pool, so the pool outlives every holder.
  SharedString() : pooled_(&GetSharedEmptyString()) { GetSharedStringPool(); }
  explicit SharedString(std::string_view text) : pooled_(AcquireSharedString(text)) {}
  // Implicit: a string value is written from its text.
  SharedString(const Yorb::Misc::Utf8String& text)  // NOLINT(google-explicit-constructor)
      : SharedString(std::string_view(text.GetBuffer(), text.GetByteLength())) {}
  SharedString(const SharedString& other) : SharedString(other.Get()) {}
  SharedString& operator=(const SharedString& other) {
    SharedString copy(other);
    std::swap(pooled_, copy.pooled_);
    return *this;
  }
  // A written temporary hands its copy over: the old one goes with the
  // temporary, one pool visit instead of two.
  SharedString& operator=(SharedString&& other) noexcept {
    std::swap(pooled_, other.pooled_);
    return *this;
  }
  ~SharedString() { ReleaseSharedString(pooled_); }

  const Yorb::Misc::Utf8String& Get() const { return *pooled_; }
  operator const Yorb::Misc::Utf8String&() const { return *pooled_; }  // NOLINT(google-explicit-constructor)
  std::string_view GetBytes() const { return {pooled_->GetBuffer(), pooled_->GetByteLength()}; }

  // Equal texts byte for byte; holders of one pooled copy without looking.
  friend bool operator==(const SharedString& a, const SharedString& b) {
    return a.pooled_ == b.pooled_ || a.GetBytes() == b.GetBytes();
  }
  friend bool operator==(const SharedString& a, const Yorb::Misc::Utf8String& b) {
    return a.GetBytes() == std::string_view(b.GetBuffer(), b.GetByteLength());
  }

 private:
  const Yorb::Misc::Utf8String* pooled_;
};

// The holder takes `text`'s pooled copy and lets go of its previous one.
inline void AssignSharedString(SharedString& holder, std::string_view text) {
  holder = SharedString(text);
}
// The holder takes another count of `other`'s text.
inline void CopySharedStringHolder(SharedString& holder, const SharedString& other) {
  holder = other;
}
// The holder lets go of its text and holds the empty string, so a second
// release (its destruction) finds nothing to count down.
inline void ReleaseSharedStringHolder(SharedString& holder) {
  holder = SharedString();
}

}  // namespace Tovi
