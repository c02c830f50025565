#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// The process-wide pool of the toolkit's string values: equal texts share
// one counted copy. The widget styles bring the shared pool of the whole
// client; the small pool below serves until then.
class SharedStringPool {
 public:
  SharedStringPool() = default;
  SharedStringPool(const SharedStringPool&) = delete;
  SharedStringPool& operator=(const SharedStringPool&) = delete;
  virtual ~SharedStringPool() = default;

  // The pooled copy of `text` with its use count raised (made with count 1
  // when missing); the empty text answers the one shared empty string.
  virtual const Yorb::Misc::Utf8String* Acquire(std::string_view text) = 0;
  // Lowers the use count of a pooled copy and frees it at 0; null, the
  // shared empty string and a string the pool does not hold are ignored.
  virtual void Release(const Yorb::Misc::Utf8String* pooled) = 0;
};

// A map of counted copies under one lock. While the toolkit shuts down
// (the query, IsShuttingDown by default) releases change nothing.
class SmallSharedStringPool final : public SharedStringPool {
 public:
  using ShutdownQuery = std::function<bool()>;
  SmallSharedStringPool();
  explicit SmallSharedStringPool(ShutdownQuery shuttingDown);

  const Yorb::Misc::Utf8String* Acquire(std::string_view text) override;
  void Release(const Yorb::Misc::Utf8String* pooled) override;

  std::size_t GetCount() const;
  std::uint32_t GetUseCount(std::string_view text) const;

 private:
  struct Entry {
    std::unique_ptr<Yorb::Misc::Utf8String> copy;
    std::uint32_t uses = 0;
  };
  // Looked up by a view of the text without a copy.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  ShutdownQuery shuttingDown_;
  mutable std::mutex mutex_;
  // Every changed string value passes here twice (the new text acquired,
  // the old released): a hashed look-up is one comparison.
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;
};

// The pool of the process.
SharedStringPool& GetSharedStringPool();
// The one shared empty string.
const Yorb::Misc::Utf8String& GetSharedEmptyString();

// The process pool's copy of `text`, its use count raised.
inline const Yorb::Misc::Utf8String* AcquireSharedString(std::string_view text) {
  return GetSharedStringPool().Acquire(text);
}
// Lowers the use count of a copy of the process pool.
inline void ReleaseSharedString(const Yorb::Misc::Utf8String* pooled) {
  GetSharedStringPool().Release(pooled);
}

// One counted use of a pooled text: copies acquire, destruction releases.
// Equal texts share one pooled copy, so equality is the copy's address.
class SharedString {
 public:
  // Built through the pool, so the pool outlives every shared string.
  SharedString() : pooled_(GetSharedStringPool().Acquire({})) {}
  // Implicit: a string value is written from its text.
  SharedString(const Yorb::Misc::Utf8String& text)  // NOLINT(google-explicit-constructor)
      : pooled_(GetSharedStringPool().Acquire({text.GetBuffer(), text.GetByteLength()})) {}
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
  ~SharedString() { GetSharedStringPool().Release(pooled_); }

  const Yorb::Misc::Utf8String& Get() const { return *pooled_; }
  operator const Yorb::Misc::Utf8String&() const { return *pooled_; }  // NOLINT(google-explicit-constructor)

  friend bool operator==(const SharedString& a, const SharedString& b) { return a.pooled_ == b.pooled_; }
  friend bool operator==(const SharedString& a, const Yorb::Misc::Utf8String& b) {
    return std::string_view(a.pooled_->GetBuffer(), a.pooled_->GetByteLength()) ==
           std::string_view(b.GetBuffer(), b.GetByteLength());
  }

 private:
  const Yorb::Misc::Utf8String* pooled_;
};

}  // namespace Tovi
